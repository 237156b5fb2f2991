/*
 * Fills and edits the include and exclude path lists and walks them with a PathPosition.
 * AddPathsToList splits text on tab, LF and CR, drops blanks only at the start of an entry, takes
 * a quoted segment verbatim, and skips empty entries and exact duplicates. Adding always marks the
 * options changed; removing one entry does not. A PathPosition holds a list pointer and an index
 * and becomes empty once its last entry is read.
 */
#include <algorithm>
#include <cassert>

#include "index/fileindex.h"

namespace {

// Only these three split entries; space, vertical tab and form feed stay part of an entry.
bool IsSeparator(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Skips spaces only, and only at an entry's start, so blanks before a separator stay, as in "/a  "
// from "/a  \t/b".
const char* SkipBlanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

void AppendNew(std::vector<std::string>& list, const char* begin, const char* end) {
    // Empty spans, as from "\r\n" or "\"\"", add nothing.
    if (begin == end) return;
    std::string entry(begin, end);
    // The comparison is exact and case-sensitive, so "/docs/" and "/Docs/" are both kept, and a
    // repeat keeps the first one's place.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(std::move(entry));
}

// Removes only the first equal entry; an entry not in the list is ignored.
void RemoveFirst(std::vector<std::string>& list, const std::string& entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void CFileIndex::AddPathsToList(const char* text, std::vector<std::string>& list) {
    assert(text);
    // Set before parsing, so even empty text, or text whose entries are all present already, marks
    // the options changed.
    m_tLastBuild = kOptionsChanged;
    const char* p = SkipBlanks(text);
    const char* start = p;
    while (*p) {
        if (IsSeparator(*p)) {
            AppendNew(list, start, p);
            p = SkipBlanks(p + 1);
            start = p;
        } else if (*p == '"') {
            // What the entry gathered before the quote is dropped.
            const char* open = p + 1;
            // An unterminated quote stops at the terminating NUL, so "\"/open\tend\n" yields
            // "/open\tend\n" with its separators inside.
            const char* close = open;
            while (*close && *close != '"') ++close;
            AppendNew(list, open, close);
            p = SkipBlanks(*close ? close + 1 : close);
            start = p;
        } else {
            ++p;
        }
    }
    // Adds whatever follows the last separator; if the text ended on a separator this span is
    // empty and is dropped.
    AppendNew(list, start, p);
}

void CFileIndex::RemoveInclude(const std::string& entry) { RemoveFirst(m_include, entry); }

void CFileIndex::RemoveExclude(const std::string& entry) { RemoveFirst(m_exclude, entry); }

PathPosition CFileIndex::GetIncludeHeadPosition() const {
    // An empty list gives a default position, which tests false, so a walk loop never starts.
    return m_include.empty() ? PathPosition{} : PathPosition{&m_include, 0};
}

PathPosition CFileIndex::GetExcludeHeadPosition() const {
    return m_exclude.empty() ? PathPosition{} : PathPosition{&m_exclude, 0};
}

std::string CFileIndex::GetNextPath(PathPosition& pos) const {
    // pos must come from a head position and not be exhausted.
    assert(pos && pos.m_nIndex < pos.m_pList->size());
    std::string entry = (*pos.m_pList)[pos.m_nIndex];
    // The entry is copied before the reset; after the last entry pos becomes empty, which ends a
    // "for (pos = head; pos;)" loop.
    if (++pos.m_nIndex >= pos.m_pList->size()) pos = PathPosition{};
    return entry;
}
