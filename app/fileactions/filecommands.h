// CFileCommands: the file commands in the main window. It gives the file
// actions the results list's rows (CResultRows over CFileListView), puts
// Launch, Print and Edit into the command table for the document and Copy
// To, Run Command With, Export File List and Copy to Clipboard for the list
// pane, opens the focused file on a double click or Enter and shows the
// context menu on a right click. At start it sweeps the copies of archive
// members an earlier run left behind.
// Created by the application object once its main window exists and
// destroyed before it; user-interface thread only.
#pragma once

#include <memory>

#include "fileactions/fileactions.h"

class CFileActionDialogs;
class CTovrinApplication;

class CFileCommands : public CResultRows {
public:
    explicit CFileCommands(CTovrinApplication& app);
    ~CFileCommands() override;
    CFileCommands(const CFileCommands&) = delete;
    CFileCommands& operator=(const CFileCommands&) = delete;

    CFileActions& Actions() { return *m_pActions; }
    // Tests answer the questions themselves.
    void SetDialogs(std::unique_ptr<CFileActionDialogs> dialogs);

    int GetCount() const override;
    std::vector<int> GetSelectedRows() const override;
    int GetFocusedRow() const override;
    SelectedFile GetRow(int row) const override;
    std::vector<std::string> RowCells(int row) const override;
    void RerunSearch() override;

private:
    void RegisterCommands();

    CTovrinApplication& m_app;
    std::unique_ptr<CFileActionDialogs> m_pDialogs;
    std::unique_ptr<CFileActionDialogs> m_pForwarding;  // to m_pDialogs, whichever it is
    std::unique_ptr<CFileActions> m_pActions;
};
