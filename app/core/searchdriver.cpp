/*
 * Runs the interactive search for the document and presents what it finds. DoSearch takes a phrase
 * from the document or from the Search dialog, records it in the history and hands it to
 * RunSearch. RunSearch checks the syntax and evaluates the lower-cased phrase over the document's
 * index into m_doc.m_results. It then narrows those hits with FilterNearMatches, refills and sorts
 * the results list, and shows the first or last file through ShowFile. m_doc.m_bResultsShown stays
 * 0 while the results are rebuilt, so row selections do not load files, and is set again just
 * before the first file is shown. FindInContents, NextFile and PreviousFile then step through hits
 * and rows, and FileStatusText builds the status line for each shown file.
 */
#include "searchdriver.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "base/exceptions.h"
#include "build/fileattributes.h"
#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "index/lowercase.h"
#include "messagefill.h"
#include "os/currentfolder.h"
#include "os/dirlist.h"
#include "os/localtime.h"
#include "parallelcheck.h"
#include "resultslist.h"
#include "searchhistory.h"
#include "store/filestorage.h"
#include "tovrindoc.h"

namespace {

// Ids given to AppMessageBoxId or LoadAppString; each name tells which message it selects.
constexpr unsigned kNotUnderstood = 40055;
constexpr unsigned kUnexpectedRight = 40056;
constexpr unsigned kNearInParentheses = 40057;
constexpr unsigned kMissingRight = 40058;
constexpr unsigned kSearchInterrupted = 40059;
constexpr unsigned kCheckingNear = 40073;
constexpr unsigned kFileOfCount = 40074;
constexpr unsigned kModified = 40075;
constexpr unsigned kSize = 40076;
constexpr unsigned kGigantic = 40077;
constexpr unsigned kAttributes = 40078;

// The binary operators, which may not directly follow '(' or directly precede ')'.
bool IsOperator(char c) { return c == '&' || c == '|' || c == '^'; }

// Pairs BeginLongOperation with EndLongOperation in its destructor, so a throw out of a search or
// a file load still ends the long operation on the panes.
class LongOperation {
public:
    explicit LongOperation(CSearchPanes& panes) : m_panes(panes) { m_panes.BeginLongOperation(); }
    ~LongOperation() { m_panes.EndLongOperation(); }
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

private:
    CSearchPanes& m_panes;
};

void Status(const std::string& text) { GetTovrinApp()->SetStatusMessage(text); }

}  // namespace

// One pass that tracks the parenthesis depth and the previous non-blank character. For example,
// "(a & b" ends at depth 1 and shows kMissingRight, "a )" drops to -1 and shows kUnexpectedRight,
// and "(& a)" is refused at '('.
bool CheckQuerySyntax(std::string_view phrase) {
    int depth = 0;
    char prev = 0;  // the previous non-blank character
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const char c = phrase[i];
        const char next = i + 1 < phrase.size() ? phrase[i + 1] : 0;
        switch (c) {
            case '(':
                if (IsOperator(next)) {
                    AppMessageBoxId(kNotUnderstood);
                    return false;
                }
                ++depth;
                break;
            case ')':
                // The depth is decremented before the test, so a ')' with no open '(' refuses the
                // phrase at once.
                if (--depth < 0) {
                    AppMessageBoxId(kUnexpectedRight);
                    return false;
                }
                if (IsOperator(prev)) {
                    AppMessageBoxId(kNotUnderstood);
                    return false;
                }
                break;
            case '<':
            case '>':
            case ':':
                // A near operator right beside a parenthesis, as in "a<(b)", only warns; the loop
                // goes on and the phrase can still be accepted.
                if (next == '(' || prev == ')') AppMessageBoxId(kNearInParentheses);
                // A near operator directly inside a parenthesis, as in "(<a)" or "a<)", has no
                // operand on that side and is refused.
                if (next == ')' || prev == '(') {
                    AppMessageBoxId(kNotUnderstood);
                    return false;
                }
                break;
            default: break;
        }
        // Blanks leave prev unchanged, so in "a & )" the ')' still sees the '&'.
        if (c != ' ') prev = c;
    }
    // Only a positive depth can remain here, since a negative one returned inside the loop.
    if (depth != 0) {
        AppMessageBoxId(kMissingRight);
        return false;
    }
    return true;
}

// The first byte is widened to unsigned char before it indexes m_wordStart, so bytes above 127
// give no negative index. When the index counts that character as a word start, it belongs to a
// word and the phrase is a new search.
bool IsRefiningPhrase(std::string_view phrase, const CFileIndex& index) {
    if (phrase.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(phrase.front());
    const bool op = c == ',' || c == '\t' || c == '&' || c == '|' || c == '<' || c == '^';
    return op && !index.m_wordStart[c];
}

// The caller's map is not cleared here, and neither PrepareTextCheck nor the near filter runs.
bool SearchIndexForHits(CFileIndex& index, const std::string& phrase,
                        const CSearchCriteria& criteria, CHitMap& map) {
    if (!CheckQuerySyntax(phrase)) return false;
    index.Search(LowerCaseCopy(phrase), criteria, map);
    return true;
}

void PrepareTextCheck(std::string_view phrase) {
    // Only quotes and the near operators (a typed '{' is read as one) make
    // the text check read files.
    if (phrase.find_first_of("\"<>:{") != std::string_view::npos) PrepareChecks();
}

CSearchDriver::CSearchDriver(CTovrinDoc& doc, CSearchCriteria& criteria, CSearchPanes& panes)
    : m_doc(doc), m_criteria(criteria), m_panes(panes) {}

// Only the value 1 counts as Soundex matching.
bool CSearchDriver::Soundex() const { return m_criteria.Soundex == 1; }

// Does nothing while the app is busy. Without the dialog, the document's current phrase is
// searched as it stands.
void CSearchDriver::DoSearch(bool showDialog) {
    if (GetTovrinApp()->IsBusy()) return;
    if (!showDialog) {
        AddToSearchHistory(m_doc.GetSearchPhrase());
        RunSearch(m_doc.GetSearchPhrase(), m_criteria);
        m_panes.RepaintAll();
        return;
    }
    SearchDialogRequest request;
    request.phrase = m_doc.GetSearchPhrase();
    // An empty phrase is preset with the newest history entry, the front of the loaded list.
    if (request.phrase.empty()) {
        const auto history = LoadSearchHistory();
        if (!history.empty()) request.phrase = history.front();
    }
    request.indexSummary = m_doc.GetIndexSummary();
    // A cancelled dialog only repaints; nothing is searched or stored.
    if (!m_panes.RunSearchDialog(request)) {
        m_panes.RepaintAll();
        return;
    }
    // ChangeIndex does the search in the other index, so this document's phrase and history stay
    // unchanged here.
    if (!request.changeToIndex.empty()) {
        m_panes.ChangeIndex(request.changeToIndex, request.phrase);
        return;
    }
    // The phrase is stored before the search because ShowFile looks for the document's phrase, not
    // the argument, when it shows the first file.
    m_doc.SetSearchPhrase(request.phrase);
    AddToSearchHistory(request.phrase);
    RunSearch(request.phrase, m_criteria, request.phraseLost);
    m_panes.RepaintAll();
}

void CSearchDriver::RunSearch(const std::string& phrase, const CSearchCriteria& criteria,
                              bool phraseLost) {
    CTovrinApp* app = GetTovrinApp();
    if (app->IsBusy()) return;
    LongOperation busy(m_panes);
    // Kept 0 while the list is rebuilt, so SelectItem calls during the fill do not load files; it
    // is set back to 1 just before ShowFile.
    m_doc.m_bResultsShown = 0;
    std::string status = "Searching for ( " + phrase + " )";
    Status(status);
    CFileIndex& index = m_doc.m_index;
    CHitMap& results = m_doc.m_results;
    // A refining phrase works on the previous results, so they are kept. Otherwise they are
    // emptied and the hash table is sized for the number of files in the index.
    if (!IsRefiningPhrase(phrase, index)) {
        results.RemoveAll();
        results.InitHashTable(CHitMap::BucketsFor(index.m_nFiles));
    }
    try {
        if (phraseLost) {
            // The words that are left would find files that do not hold
            // what was typed; blanks alone would list every file.
            status += std::string("  No files found!  ") + kPhraseOutsideCharacterSet;
            // Nothing is searched, so results stay empty unless a refining phrase kept the earlier
            // ones.
            Status(status);
            m_panes.Beep();
        } else if (CheckQuerySyntax(phrase)) {
            // PrepareTextCheck comes before index.Search so the text-check threads can start while
            // the index is searched.
            const std::string q = LowerCaseCopy(phrase);
            PrepareTextCheck(q);
            index.Search(q, criteria, results);
            FilterNearMatches(q, results);
            const std::string skipped = index.GetSkippedWords();
            if (!skipped.empty()) {
                status += "  Skipped ( " + skipped + " )";
                Status(status);
            }
            if (results.IsEmpty()) {
                status += "  No files found!";
                Status(status);
                m_panes.Beep();
            }
        }
    } catch (const CArchiveException& e) {
        // What was found in a damaged store cannot be trusted.
        results.RemoveAll();
        // The message names the damaged file, taken from the exception.
        AppMessageBox(DamagedIndexText(e.m_strFileName), MB_OK | MB_ICONEXCLAMATION);
    } catch (const CUserException&) {
        // A store found cut short was told already; a stop keeps what was found.
        if (index.HasStoreCutShort())
            results.RemoveAll();
        else
            AppMessageBoxId(kSearchInterrupted);
    } catch (...) {
        // Any other failure keeps whatever results were gathered.
        AppMessageBoxId(kSearchInterrupted);
    }
    // With no list pane, path stays empty and ShowFile loads no file.
    CResultsList* list = m_panes.GetList();
    std::string path;
    try {
        if (list) {
            list->Clear();
            // The count is given first, entries are added and committed, and they are sorted
            // before the view is told of the change.
            list->ResetEntries(results.GetCount());
            for (const auto& entry : results) list->AddEntry(entry.second);
            list->CommitEntries();
            list->SortEntries();
            m_panes.ListChanged();
            if (list->GetCount() > 0) {
                // A reverse search selects the last row (row 4 of 5 rows) so that ShowFile can
                // search back from its end.
                const int row = criteria.Reverse == 1 ? list->GetCount() - 1 : 0;
                m_panes.SelectItem(row);
                path = list->GetFilePath(row);
            }
        }
    } catch (...) {
        // What was filled stays shown.
        if (list) m_panes.ListChanged();
    }
    // ShowFile returns early unless this flag is set, so it must be set before the call.
    m_doc.m_bResultsShown = 1;
    ShowFile(path, criteria.Reverse == 1);
}

// Works on a rewritten copy of q. When the copy holds none of '<', '>' or ':', the map is left as
// it was and false is returned.
bool CSearchDriver::FilterNearMatches(const std::string& q, CHitMap& map) {
    CContentsCore* contents = m_panes.GetContents();
    if (!contents) return false;
    std::string r = q;
    contents->RewritePhrase(r);
    if (r.find_first_of("<>:") == std::string::npos) return false;
    CTovrinApp* app = GetTovrinApp();
    // Progress text and the stop query are used only when a main frame exists.
    const bool shown = app->GetMainFrame() != nullptr;
    const std::size_t total = map.GetCount();
    const bool soundex = Soundex();
    struct Candidate {
        CHitMap::iterator hit;
        std::string name;
        std::string path;
        DWORD size = 0;  // as the index last saw it
        bool plain = false;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(total);
    CFileStorage* files = m_doc.m_index.m_pFiles.get();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const SearchHit hit = it->second;
        std::string path;
        // The full path is the folder text followed by the file name, made absolute. A hit with no
        // file name gets an empty name and path, stays non-plain, and is erased in the second
        // loop.
        if (hit.pFolder) {
            const char* folder = files ? files->GetText(hit.pFolder) : nullptr;
            if (folder) path = folder;
        }
        const char* name = files ? files->GetText(hit.pFile) : nullptr;
        if (name) path += name;
        Candidate c{it, name ? name : "", name ? os::AbsolutePath(path) : std::string()};
        if (name) {
            // The size stays 0 when there is no header, which sorts that file last.
            if (const FileRecordHeader header = files->GetFileHeader(hit.pFile)) c.size = header.GetSize();
            // Folders and archive members need the pane and its archive
            // link: this thread checks them after the others.
            c.plain = !CContentsCore::NeedsPaneToCheck(c.path);
        }
        candidates.push_back(std::move(c));
    }
    // number counts from 1 out of total. A stop request throws CUserException, which leaves
    // through the catch below after dropping the failures found so far.
    auto showChecking = [&](const Candidate& c, std::size_t number) {
        if (!shown) return;
        Status(FillMessage(LoadAppString(kCheckingNear),
                           {c.name, static_cast<long long>(number), static_cast<long long>(total)}));
        if (app->IsStopRequested()) throw CUserException();
    };
    // Plain files are read and checked on several threads, the largest
    // first, so that the longest read never starts last.
    std::vector<std::size_t> plain;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].plain) plain.push_back(i);
    // Files are sorted by size, largest first; stable, so equal sizes keep their map order. For
    // example, sizes 10, 50, 50 give the order 50, 50, 10.
    std::stable_sort(plain.begin(), plain.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].size > candidates[b].size;
    });
    const int nearCount = contents->GetNearCount();
    ParallelCheck work;
    // Check k runs the k-th plain file, in sorted order, against the rewritten phrase.
    work.check = [&](std::size_t k, const std::atomic<bool>& stopped) {
        return contents->CheckPlainFileMatches(candidates[plain[k]].path, r, soundex, nearCount,
                                               stopped);
    };
    work.progress = [&](std::size_t done, std::size_t last) {
        // The count shown is done + 1, capped at the number of plain files.
        showChecking(candidates[plain[last]], std::min(done + 1, plain.size()));
    };
    // The destructor releases the contents core's spare texts on every exit, including a throw.
    struct ReleaseTexts {
        CContentsCore* contents;
        ~ReleaseTexts() { contents->ReleaseSpareTexts(); }
    } releaseTexts{contents};
    // A stop keeps every candidate not yet found to fail.
    std::vector<CheckAnswer> answers;
    // answers[k] belongs to candidates[plain[k]]; only a definite kNo erases a hit.
    auto dropFailed = [&] {
        for (std::size_t k = 0; k < answers.size(); ++k)
            if (answers[k] == CheckAnswer::kNo) map.erase(candidates[plain[k]].hit);
    };
    try {
        RunChecks(plain.size(), work, answers);
        // The one-thread checks are numbered on from the last plain file, so the status counts the
        // whole set.
        std::size_t number = plain.size();
        for (const Candidate& c : candidates) {
            if (c.plain) continue;
            if (c.name.empty()) {
                map.erase(c.hit);
                continue;
            }
            showChecking(c, ++number);
            if (!contents->CheckFileMatches(c.path, r, soundex)) map.erase(c.hit);
        }
    } catch (...) {
        dropFailed();
        throw;
    }
    dropFailed();
    return true;
}

// Returns only the name when the path is empty or GetPathInfo fails.
std::string CSearchDriver::FileStatusText(const std::string& path) const {
    // The name after the last '/': a ':' or '\\' is part of a Linux name.
    const std::size_t slash = path.rfind('/');
    std::string text = slash == std::string::npos ? path : path.substr(slash + 1);
    DirEntry entry;
    if (path.empty() || GetPathInfo(path, entry, true) != 0) return text;
    const DWORD attributes = AttributesOf(text, entry);
    text += LoadAppString(kModified) + os::FormatLocalTime(entry.mtime, "%b %d, %Y, %H:%M");
    text += LoadAppString(kSize);
    // Sizes of 2^32 (4294967296) and above show the kGigantic text instead of a number.
    text += entry.size >= (std::uint64_t(1) << 32) ? LoadAppString(kGigantic)
                                                   : std::to_string(entry.size);
    text += LoadAppString(kAttributes);
    // Attribute letters are appended in the fixed order h, s, r, a.
    if (attributes & kAttrHidden) text += 'h';
    if (attributes & kAttrSystem) text += 's';
    if (attributes & kAttrReadOnly) text += 'r';
    if (attributes & kAttrArchive) text += 'a';
    // GetList is not const, hence the cast; the list is only read.
    const CResultsList* list = const_cast<CSearchPanes&>(m_panes).GetList();
    const long long count = list ? list->GetCount() : 0;
    // The focused row is shown 1-based: focus 0 of 5 rows gives 1 and 5.
    text += FillMessage(LoadAppString(kFileOfCount),
                        {static_cast<long long>(m_panes.GetFocusedItem()) + 1, count});
    return text;
}

void CSearchDriver::ShowFileStatus() {
    // Needs shown results, a current file and a focused row.
    if (!m_doc.m_bResultsShown || m_doc.GetCurrentFile().empty() || m_panes.GetFocusedItem() < 0) return;
    Status(FileStatusText(m_doc.GetCurrentFile()));
}

void CSearchDriver::ShowFile(const std::string& path, bool fromEnd) {
    if (!m_doc.m_bResultsShown) return;
    LongOperation busy(m_panes);
    m_doc.SetCurrentFile(path);
    m_panes.ReloadContents();
    // The caret is moved to the end first so that the reverse FindNext finds the file's last hit.
    if (fromEnd) m_panes.MoveCaretToEnd();
    std::string notFound;
    if (!path.empty() && !m_panes.FindNext(m_doc.GetSearchPhrase(), Soundex(), fromEnd))
        notFound = " - Text not found - press F3 to continue in next file";
    const std::string text = FileStatusText(path);
    // The text is empty only for an empty path, and then no status is written.
    if (!text.empty() || !notFound.empty()) Status(text + notFound);
}

// Loops until a hit is found, a stop is requested, or no next or previous row remains; stepping
// backward puts the caret at the end of each newly loaded file.
void CSearchDriver::FindInContents(bool backward) {
    LongOperation busy(m_panes);
    Status("Searching - click in either pane to stop");
    const std::string phrase = m_doc.GetSearchPhrase();
    for (;;) {
        if (m_panes.FindNext(phrase, Soundex(), backward)) {
            Status(phrase + " found - press F3 for next occurrence");
            return;
        }
        if (GetTovrinApp()->IsStopRequested()) break;
        if (backward) {
            if (!PreviousFile()) break;
            m_panes.MoveCaretToEnd();
        } else if (!NextFile()) {
            break;
        }
        m_panes.RepaintAll();
    }
    Status("Text not found");
    m_panes.Beep();
}

// row is the focused row + 1. No focus (-1) gives 0, which is refused, and so is the row after the
// last.
bool CSearchDriver::NextFile() {
    CResultsList* list = m_panes.GetList();
    if (!list) return false;
    const int row = m_panes.GetFocusedItem() + 1;
    if (row < 1 || row >= list->GetCount()) return false;
    // The row is selected without showing it: it is loaded once, below.
    const int shown = m_doc.m_bResultsShown;
    const int autoQuickView = m_doc.m_bAutoQuickView;
    // Both flags are cleared around SelectItem so selecting the row does not load the file; it is
    // loaded once, below.
    m_doc.m_bResultsShown = 0;
    m_doc.m_bAutoQuickView = 0;
    m_panes.SelectItem(row);
    m_doc.m_bResultsShown = shown;
    m_doc.m_bAutoQuickView = autoQuickView;
    m_doc.SetCurrentFile(list->GetFilePath(row));
    m_panes.ReloadContents();
    return true;
}

// row is the focused row - 1. Focus 0 or no focus gives a negative row, which is refused.
bool CSearchDriver::PreviousFile() {
    CResultsList* list = m_panes.GetList();
    if (!list) return false;
    const int row = m_panes.GetFocusedItem() - 1;
    if (row < 0 || row >= list->GetCount()) return false;
    // The flag is cleared around SelectItem so the selection does not load the file; it is loaded
    // once, below.
    const int shown = m_doc.m_bResultsShown;
    m_doc.m_bResultsShown = 0;
    m_panes.SelectItem(row);
    m_doc.m_bResultsShown = shown;
    m_doc.SetCurrentFile(list->GetFilePath(row));
    m_panes.ReloadContents();
    return true;
}
