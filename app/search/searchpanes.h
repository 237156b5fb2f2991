// CQtSearchPanes: what the search driver needs of the main window, done
// with the Qt panes: the results list, the contents pane, the Search dialog,
// the wait cursor with the stop query around long operations, and the beep.
// Does not own the panes or the frame; the application object makes one
// with the main window and drops it before the window goes.
// User-interface thread only.
#pragma once

#include <functional>

#include "core/searchdriver.h"

class CContentsView;
class CFileListView;
class CMainFrame;
class CSearchCriteria;
class CTovrinDoc;
class CStopQuery;

class CQtSearchPanes : public CSearchPanes {
public:
    CQtSearchPanes(CMainFrame& frame, CFileListView* list, CContentsView* contents,
                   CTovrinDoc& doc, CSearchCriteria& criteria, CStopQuery* stopQuery);

    // The Search dialog as the driver runs it; tests replace it.
    using DialogRunner = std::function<bool(SearchDialogRequest&)>;
    void SetDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // Opening another index from the dialog's "Change to Index:".
    void SetIndexChanger(std::function<void(const std::string&, const std::string&)> changer) {
        m_changer = std::move(changer);
    }
    // The installed templates' folder and the recent indexes for the dialog.
    void SetDialogSources(std::function<std::vector<std::string>()> indexChoices,
                          std::string programFolder);

    CResultsList* GetList() override;
    void ListChanged() override;
    int GetFocusedItem() const override;
    void SelectItem(int row) override;
    CContentsCore* GetContents() override;
    void ReloadContents() override;
    void MoveCaretToEnd() override;
    bool FindNext(const std::string& phrase, bool soundex, bool reverse) override;
    void RepaintAll() override;
    bool RunSearchDialog(SearchDialogRequest& request) override;
    void ChangeIndex(const std::string& index, const std::string& phrase) override;
    void BeginLongOperation() override;
    void EndLongOperation() override;
    void Beep() override;

private:
    bool RunQtDialog(SearchDialogRequest& request);

    CMainFrame& m_frame;
    CFileListView* m_pList;
    CContentsView* m_pContents;
    CTovrinDoc& m_doc;
    CSearchCriteria& m_criteria;
    CStopQuery* m_pStopQuery;
    DialogRunner m_runner;
    std::function<void(const std::string&, const std::string&)> m_changer;
    std::function<std::vector<std::string>()> m_indexChoices;
    std::string m_strProgramFolder;
    int m_nDepth = 0;
};
