// CFileIndex: query evaluation. A phrase is a row of items (terms, wildcard
// terms, parenthesised groups) combined strictly from left to right with the
// result so far: '|' OR, '^' AND NOT, anything else between two items AND
// (quoted phrases and the near operators count as AND here; the search driver
// tests them on the text afterwards).
#include <cstdint>
#include <cstring>

#include "base/exceptions.h"
#include "criteria/searchcriteria.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "query/hitmap.h"
#include "query/soundex.h"
#include "query/wordwildcard.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

namespace {

// Groups nested deeper than this are skipped (and reported), so that no
// phrase can exhaust the stack.
constexpr int kMaxGroupDepth = 32;

constexpr unsigned kNumberMismatch = 40037;

using TermResult = CFileIndex::TermResult;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Characters a term may hold besides word characters: the quotes of a
// phrase, the wildcards and the '+' of "+word".
bool IsTermExtra(char c) { return c == '"' || c == '*' || c == '?' || c == '+'; }

// A phrase that begins with one of these works on the previous results (the
// search driver then leaves them in the map); a leading tab is dropped as
// white space.
bool IsRefiningOperator(char c) { return c == '|' || c == '^' || c == '&' || c == ',' || c == '<'; }

// Whether any criterion can fail a record; most searches have none, and
// then the test per hit is spared.
bool HasFileCriteria(const CSearchCriteria& c) {
    return !c.FileName.empty() || !c.FolderName.empty() || c.MinSize != 0 || c.MaxSize != 0 ||
           c.OnOrBefore != 0 || c.OnOrAfter != 0 || c.Attributes != 0;
}

// A file offset kept by the word store or the postings (those call damaged,
// which throws) must be exactly a file record's: an update works on copies,
// so no saved store names records it does not hold. An offset that is no
// record, or a sound record of a folder or volume, is damage where it is
// kept; a record whose own fields do not fit together is damage of the file
// store, which refuses it itself. Returns the file's folder record.
template <class Damaged>
DWORD RequireFileNamed(const CFileStorage& files, DWORD file, Damaged damaged) {
    if (!files.IsRecordStart(file)) damaged();
    const DWORD folder = files.CheckFileShape(file);
    if (folder == 0) damaged();
    return folder;
}

// Calls f(offset, text) for every word record in store order. Reads the
// records in place: the stores do not grow during a search.
template <class F>
void ForEachWord(const CTextStorage& words, F f) {
    words.ForEachRecord([&](DWORD w, const char* text, DWORD length) {
        if (!CTextStorage::IsDeleted(text))
            f(w, std::string_view(text, length));
        // Words are never deleted; only the placeholder of an index without
        // words bears the mark, and it has no file.
        else if (WordRecordHeader(words.GetHeader(w)).GetLatestFile() != 0)
            words.Damaged();
    });
}

}  // namespace

void CFileIndex::Search(const std::string& phrase, const CSearchCriteria& criteria, CHitMap& map) {
    CheckStoreFiles();
    m_strIgnored.clear();
    const std::string_view q = TrimBlanks(phrase);
    try {
        if (q.empty()) {
            // An empty phrase stands for every file that passes the criteria.
            CStopPoll().Check();
            if (m_pWords) AddAllFiles(criteria, map);
        } else {
            EvaluatePhrase(q, criteria, map, 0);
        }
    } catch (const CArchiveException&) {
        // Zeros read where a file was cut short look like damage of their
        // own: the file that was cut is the one to name.
        CheckStoreFiles();
        throw;
    }
    // A file cut short while the search read it gave zeros, not the index.
    CheckStoreFiles();
}

std::size_t CFileIndex::ScanTerm(std::string_view text, std::size_t start) const {
    // One rule for every term of the phrase: a word character first, then
    // word characters and the characters allowed after a word's first one.
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        const BYTE c = BYTE(text[i]);
        bool ok = m_wordStart[c] || (i > start && m_wordInner[c]) || IsTermExtra(char(c));
        // The phrase's last character belongs to its last term when it is a
        // digit, so that the number check sees "ab5".
        if (!ok && i + 1 == text.size() && IsDigit(char(c))) ok = true;
        if (!ok) break;
    }
    return i;
}

std::string_view CFileIndex::GetParenthesized(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '(') return text;
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            const std::string_view inner = text.substr(pos + 1, i - pos - 1);
            pos = i + 1;
            return inner;
        }
    }
    // Nothing closes the group: it runs to the end.
    const std::string_view inner = text.substr(pos + 1);
    pos = text.size();
    return inner;
}

TermResult CFileIndex::EvaluatePhrase(std::string_view phrase, const CSearchCriteria& criteria,
                                      CHitMap& map, int depth) {
    const std::string_view q = TrimBlanks(phrase);
    if (q.empty()) return TermResult::kEmpty;
    const std::size_t n = q.size() - 1;

    // A phrase that is one term all through goes straight into the map.
    const std::size_t firstEnd = ScanTerm(q, 0);
    if (firstEnd == q.size()) return SearchTerm(q, criteria, map);

    auto evaluateGroup = [&](std::string_view group, CHitMap& into) {
        if (depth + 1 > kMaxGroupDepth) {
            m_strIgnored += " (";
            m_strIgnored += group;
            m_strIgnored += ')';
            return TermResult::kNeutral;
        }
        return EvaluatePhrase(group, criteria, into, depth + 1);
    };

    // Neutral (or empty) until an item counts; a result so far that is not
    // kFiles stands for every file in an AND or AND NOT and for nothing in an
    // OR or at the end.
    TermResult state;
    std::size_t pos = 0;
    if (q[0] == '(') {
        state = evaluateGroup(GetParenthesized(q, pos), map);
    } else {
        pos = firstEnd;
        if (firstEnd != 0)
            state = SearchTerm(q.substr(0, firstEnd), criteria, map);
        else if (depth == 0 && IsRefiningOperator(q[0]))
            // The phrase refines the results that the map holds.
            state = TermResult::kFiles;
        else
            // An empty first term like any other: a group has no results
            // to refine, and a phrase that begins with a digit or another
            // separator starts afresh.
            state = TermResult::kEmpty;
    }

    // Every file that passes, standing in for a neutral left side.
    auto makeConcrete = [&] {
        if (state != TermResult::kFiles) AddAllFiles(criteria, map);
        state = TermResult::kFiles;
    };

    while (pos < n) {
        // Separators; each leaves the operator AND. A stray ')' is one too.
        while (pos <= n) {
            const char c = q[pos];
            if (m_wordStart[BYTE(c)] || IsTermExtra(c) || c == '|' || c == '(' || c == '^') break;
            ++pos;
            if (c == '<' || c == '>' || c == ':')
                while (pos <= n && IsDigit(q[pos])) ++pos;
        }
        // An item that is only the phrase's last character is not evaluated.
        if (pos >= n) break;

        const char op = q[pos];
        if (op == '|' || op == '^') {
            ++pos;
            if (pos >= n) break;
        }
        while (pos <= n && IsBlank(q[pos])) ++pos;
        if (pos > n) break;

        if (op == '|' && q[pos] != '(') {
            // An OR term goes straight into the map: a file met again gets
            // twice its new count plus one.
            const std::size_t end = ScanTerm(q, pos);
            if (SearchTerm(q.substr(pos, end - pos), criteria, map) == TermResult::kFiles)
                state = TermResult::kFiles;
            pos = end;
            continue;
        }

        // Sized by what it holds, not by the index: a table sized for every
        // file costs a fresh process a page fault per 512 files before the
        // term has found one.
        CHitMap item;
        TermResult itemResult;
        if (q[pos] == '(') {
            itemResult = evaluateGroup(GetParenthesized(q, pos), item);
        } else {
            const std::size_t end = ScanTerm(q, pos);
            itemResult = SearchTerm(q.substr(pos, end - pos), criteria, item);
            pos = end;
        }

        // An empty item ("cat ^^dog", "cat ()") asks for nothing: it neither
        // removes every file, as a skipped word would after '^', nor changes
        // a rank.
        if (itemResult == TermResult::kEmpty) continue;
        if (op == '|') {
            if (itemResult == TermResult::kFiles) {
                UniteHits(map, item);
                state = TermResult::kFiles;
            }
        } else if (op == '^') {
            // A neutral item removes every file here, as a skipped word
            // stands for one that may be anywhere.
            makeConcrete();
            if (itemResult == TermResult::kNeutral)
                IntersectAllFiles(criteria, map, /*keep=*/false);
            else
                SubtractHits(map, item);
        } else if (itemResult == TermResult::kNeutral) {
            if (state == TermResult::kFiles)
                IntersectAllFiles(criteria, map, /*keep=*/true);
            else
                state = TermResult::kNeutral;
        } else if (state == TermResult::kEmpty) {
            // Nothing came before ("2000 cat" with digits as separators): this
            // is the first item, and its ranks stay as they are.
            UniteHits(map, item);
            state = TermResult::kFiles;
        } else {
            makeConcrete();
            IntersectHits(map, item);
        }
    }
    return state;
}

CFileIndex::TermResult CFileIndex::SearchTerm(std::string_view term,
                                              const CSearchCriteria& criteria, CHitMap& map) {
    CStopPoll().Check();
    if (!m_pWords) return TermResult::kFiles;

    // "+word" and a phrase's opening quote lose their mark, the closing quote
    // ends the word.
    while (!term.empty() && (term.front() == '+' || term.front() == '"')) term.remove_prefix(1);
    if (const std::size_t quote = term.find('"'); quote != std::string_view::npos)
        term = term.substr(0, quote);
    if (term.empty()) return TermResult::kEmpty;

    const std::string word(term);
    const bool holdsWildcardChar = word.find_first_of("*?") != std::string::npos;
    if ((m_pSkipWords && m_pSkipWords->Find(word.c_str()) != 0) ||
        (word.size() < m_nMinWordLen && !holdsWildcardChar)) {
        m_strIgnored += ' ';
        m_strIgnored += word;
        return TermResult::kNeutral;
    }

    if (m_nNumbers != 2) {
        const std::size_t digit = word.find_first_of("0123456789");
        if (digit != std::string::npos && (m_nNumbers == 0 || digit == 0)) {
            AppMessageBoxId(kNumberMismatch, MB_OK);
            return TermResult::kFiles;
        }
    }

    CStopPoll poll;
    if (criteria.IsSoundex()) {
        BYTE code[4];
        SoundexCode(word, code);
        ForEachWord(*m_pWords, [&](DWORD w, std::string_view text) {
            poll.Visit();
            BYTE other[4];
            SoundexCode(text, other);
            if (std::memcmp(code, other, 4) == 0) AddWordHits(w, criteria, map);
        });
        return TermResult::kFiles;
    }

    const WildcardRules rules{!m_wordStart[BYTE('*')] && !m_wordInner[BYTE('*')],
                              !m_wordStart[BYTE('?')] && !m_wordInner[BYTE('?')]};
    if (!HasWildcard(word, rules)) {
        if (const DWORD w = m_pWords->Find(word.c_str())) AddWordHits(w, criteria, map);
        return TermResult::kFiles;
    }
    CWordWildcard pattern(word, rules);
    ForEachWord(*m_pWords, [&](DWORD w, std::string_view text) {
        poll.Visit();
        if (pattern.Matches(text)) AddWordHits(w, criteria, map);
    });
    return TermResult::kFiles;
}

bool CFileIndex::WildcardMatch(std::string_view word, std::string_view pattern) const {
    const WildcardRules rules{!m_wordStart[BYTE('*')] && !m_wordInner[BYTE('*')],
                              !m_wordStart[BYTE('?')] && !m_wordInner[BYTE('?')]};
    return MatchWordWildcard(word, pattern, rules);
}

void CFileIndex::AddAllFiles(const CSearchCriteria& criteria, CHitMap& map) {
    if (!m_pFiles) return;
    const bool filter = HasFileCriteria(criteria);
    CStopPoll poll;
    for (DWORD r = m_pFiles->GetFirst(); r != 0; r = m_pFiles->GetNext(r)) {
        poll.Visit();
        const FileRecordHeader header = m_pFiles->GetFileHeader(r);
        if (!header) continue;
        const DWORD parent = header.GetParent();
        // Volume records have no parent and are never results.
        if (parent == 0) continue;
        // Damage that turns one kind of record into another would list
        // files as folders, or lose them among the volumes.
        m_pFiles->CheckShape(r);
        if (!filter || MatchesCriteria(r, criteria)) map.SetAt({r, parent, 0});
    }
}

void CFileIndex::IntersectAllFiles(const CSearchCriteria& criteria, CHitMap& map, bool keep) {
    // What AddAllFiles into a fresh map and IntersectHits (keep) or
    // SubtractHits (not keep) would leave, without walking the file store.
    const bool filter = HasFileCriteria(criteria);
    CStopPoll poll;
    for (auto it = map.begin(); it != map.end();) {
        poll.Visit();
        const FileRecordHeader header =
            m_pFiles ? m_pFiles->GetFileHeader(it->first) : FileRecordHeader(nullptr);
        const bool inAll =
            header && header.GetParent() != 0 && (!filter || MatchesCriteria(it->first, criteria));
        if (inAll == keep) {
            if (keep) it->second.nHits = CombinedHits(it->second.nHits, 0);
            ++it;
        } else {
            it = map.erase(it);
        }
    }
}

void CFileIndex::AddWordHits(DWORD word, const CSearchCriteria& criteria, CHitMap& map) {
    const WordRecordHeader header(m_pWords->GetHeader(word));
    if (!header) return;
    const DWORD latest = header.GetLatestFile();
    const DWORD block = header.GetNewestBlock();
    // Every word was met in a file, but the placeholder of an index without
    // words; and no count exceeds the stop. Anything else is damage.
    if (latest == 0) {
        if (!CTextStorage::IsDeleted(m_pWords->GetText(word))) m_pWords->Damaged();
        return;
    }
    if (header.GetLatestCount() > WordRecordHeader::kMaxCount) m_pWords->Damaged();
    const DWORD folder =
        m_pFiles ? RequireFileNamed(*m_pFiles, latest, [this] { m_pWords->Damaged(); }) : 0;
    AddHit(latest, folder, criteria, header.GetLatestCount(), map);
    if (block == 0) return;
    if (!m_pLinks) m_pWords->Damaged();
    AddLinkHits(block, criteria, map);
}

void CFileIndex::AddLinkHits(DWORD block, const CSearchCriteria& criteria, CHitMap& map) {
    // Postings of an index without counts read back as 255; each stands for
    // one occurrence.
    const bool withCounts = m_pLinks->IsWithCounts();
    CPostingsReader reader(*m_pLinks, block);
    DWORD file;
    BYTE count;
    auto damaged = [this] {
        throw CArchiveException(CArchiveException::genericException, m_pLinks->GetSourceName());
    };
    while (reader.Next(file, count)) {
        const DWORD folder = m_pFiles ? RequireFileNamed(*m_pFiles, file, damaged) : 0;
        AddHit(file, folder, criteria, withCounts ? count : 0, map);
    }
}

void CFileIndex::AddHit(DWORD file, DWORD folder, const CSearchCriteria& criteria, DWORD count,
                        CHitMap& map) {
    if (!m_pFiles) {
        if (m_pWords) m_pWords->Damaged();
        return;
    }
    if (HasFileCriteria(criteria) && !MatchesCriteria(file, criteria)) return;
    map.MeetFile(file, folder, count);
}
