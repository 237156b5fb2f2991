// The search driver: runs an interactive search and presents its result.
// The window-free functions check a phrase's syntax and evaluate it over an
// index (also what the automation searches call, SearchIndexForHits); the
// CSearchDriver runs the whole interactive search for the document: the
// Search dialog, the history, the near filter over the files' display
// texts, filling and sorting the results list, showing the first file with
// its first hit and the status line, and stepping through hits and files
// (Find Next, Find Previous). What it needs of windows is behind
// CSearchPanes, which the Qt panes implement and tests replace.
// The driver does not own the document, the criteria or the panes; they
// outlive it. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "query/hitmap.h"

class CContentsCore;
class CFileIndex;
class CResultsList;
class CSearchCriteria;
class CTovrinDoc;

// Checks parentheses and near operators; shows 40055 to 40058 (40057 is a
// warning, after which the phrase is still accepted). An empty phrase is
// acceptable.
bool CheckQuerySyntax(std::string_view phrase);

// A phrase that begins with ',', TAB, '&', '|', '<' or '^' (when that is no
// word character of the index) works on the previous results.
bool IsRefiningPhrase(std::string_view phrase, const CFileIndex& index);

// Before a search of phrase: lets the threads of its text check (quoted
// phrases and near operators) start while the index is searched.
void PrepareTextCheck(std::string_view phrase);

// The automation search: the syntax check, lower-casing and the query
// evaluation into map (no near filter). False when the phrase was refused;
// errors of the evaluation pass on (CUserException on a stop).
bool SearchIndexForHits(CFileIndex& index, const std::string& phrase,
                        const CSearchCriteria& criteria, CHitMap& map);

// Why a phrase with characters that have no single-byte form finds nothing.
constexpr char kPhraseOutsideCharacterSet[] = "The phrase has characters outside the index's character set";

// What the Search dialog is given and gives back.
struct SearchDialogRequest {
    std::string phrase;         // in: preset; out: the phrase to search
    std::string indexSummary;   // in
    std::string changeToIndex;  // out: another index to search in, or empty
    // out: the typed phrase had characters without a single-byte form,
    // which became blanks; no file can hold what was typed.
    bool phraseLost = false;
};

class CSearchPanes {
public:
    virtual ~CSearchPanes() = default;
    // The results list's core; null without a list pane.
    virtual CResultsList* GetList() = 0;
    // The rows changed (filled, sorted, cleared): the view shows them anew.
    virtual void ListChanged() = 0;
    virtual int GetFocusedItem() const = 0;
    // Focuses and selects a row and shows it; the list's focus change then
    // shows the row's file (CSearchDriver::ShowFile), not before the
    // results are shown.
    virtual void SelectItem(int row) = 0;
    // The contents pane's core; null without a contents pane.
    virtual CContentsCore* GetContents() = 0;
    // The contents pane loads the document's current file.
    virtual void ReloadContents() = 0;
    virtual void MoveCaretToEnd() = 0;
    // Selects and shows the next (or previous) hit; false when none.
    virtual bool FindNext(const std::string& phrase, bool soundex, bool reverse) = 0;
    virtual void RepaintAll() = 0;
    // The modal Search dialog; false when cancelled. It edits the criteria
    // in place on OK.
    virtual bool RunSearchDialog(SearchDialogRequest& request) = 0;
    // Opens another index and searches the phrase there without the dialog.
    virtual void ChangeIndex(const std::string& index, const std::string& phrase) = 0;
    // A long operation begins or ends: wait cursor and the stop query.
    virtual void BeginLongOperation() {}
    virtual void EndLongOperation() {}
    virtual void Beep() {}
};

class CSearchDriver {
public:
    CSearchDriver(CTovrinDoc& doc, CSearchCriteria& criteria, CSearchPanes& panes);

    // The whole interactive search; nothing while a worker runs.
    void DoSearch(bool showDialog);
    // Searches, filters, fills the list and shows the first (or, reverse,
    // the last) file. phraseLost: some of the phrase's characters have no
    // single-byte form, so no file can hold it: nothing is searched.
    void RunSearch(const std::string& phrase, const CSearchCriteria& criteria,
                   bool phraseLost = false);
    // Removes the files whose display text fails the near operators and
    // quoted phrases of q (lower-cased); true when q holds any.
    bool FilterNearMatches(const std::string& q, CHitMap& map);
    // Makes path the current file, shows it with its first (or last) hit and
    // the status line; nothing while no results are shown.
    void ShowFile(const std::string& path, bool fromEnd);
    // F3 and Shift+F3: the next or previous hit, going on into the next or
    // previous result file.
    void FindInContents(bool backward);
    bool NextFile();
    bool PreviousFile();

    // The status line of a shown file: its name, and when it exists its
    // date, size, attributes and place in the list.
    std::string FileStatusText(const std::string& path) const;
    // Writes the current file's status line again, when a row of the list
    // shows it: after a sort moved it, or a step to it that did not show it.
    void ShowFileStatus();

private:
    bool Soundex() const;

    CTovrinDoc& m_doc;
    CSearchCriteria& m_criteria;
    CSearchPanes& m_panes;
};
