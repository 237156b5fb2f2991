// Search panes without windows, for benchmarks that search as the program
// does: the search driver reads the candidates' display texts through the
// contents pane's core, which the panes own. One thread at a time.
#pragma once

#include "contentscore.h"
#include "searchdriver.h"

class TextCheckPanes : public CSearchPanes {
public:
    CResultsList* GetList() override { return nullptr; }
    void ListChanged() override {}
    int GetFocusedItem() const override { return 0; }
    void SelectItem(int) override {}
    CContentsCore* GetContents() override { return &m_contents; }
    void ReloadContents() override {}
    void MoveCaretToEnd() override {}
    bool FindNext(const std::string&, bool, bool) override { return false; }
    void RepaintAll() override {}
    bool RunSearchDialog(SearchDialogRequest&) override { return false; }
    void ChangeIndex(const std::string&, const std::string&) override {}

private:
    CContentsCore m_contents;
};
