// CFileActions: the commands that act on the files of the results list —
// Launch, Print, Edit and Quick View of the focused file, Copy To, Run
// Command With, Export File List, Copy to Clipboard — and the list's context
// menu (Open, Edit, Print, Quick View, Open Containing Folder, Copy, Copy
// Path, Move to Trash, Properties), after which selected files that no
// longer exist leave the index and the search runs again.
// The list is reached through CResultRows, the questions through
// CFileActionDialogs; both and the document outlive this object, which owns
// the copies of archive members it handed to other programs (deleted when
// it is destroyed, at the program's end). User-interface thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "core/extractedcopies.h"
#include "core/fileactions.h"
#include "core/selectedfile.h"

class CFileActionDialogs;
class CTovrinDoc;
class QMenu;
class QWidget;

// What the file commands need of the results list.
class CResultRows {
public:
    virtual ~CResultRows() = default;
    virtual int GetCount() const = 0;
    // In ascending order.
    virtual std::vector<int> GetSelectedRows() const = 0;
    // -1 when no row has the focus.
    virtual int GetFocusedRow() const = 0;
    virtual SelectedFile GetRow(int row) const = 0;
    // The texts of the row's shown columns in display order.
    virtual std::vector<std::string> RowCells(int row) const = 0;
    // Files left the index: clear the list and run the current search again.
    virtual void RerunSearch() = 0;
};

class CFileActions : public QObject {
    Q_OBJECT
public:
    CFileActions(CResultRows& rows, CTovrinDoc& doc, CFileActionDialogs& dialogs, QWidget* window);
    ~CFileActions() override;

    // Launch needs the focused row to be selected too; Print and Edit only
    // the focus; Edit never takes an archive member.
    void OpenFocusedFile();
    void PrintFocusedFile();
    void EditFocusedFile();
    void QuickViewFocusedFile();
    bool CanLaunch() const;
    bool CanPrint() const;
    bool CanEdit() const;
    bool HasSelection() const;

    void CopyTo();
    void RunCommand();
    void ExportFileList();
    void CopyListToClipboard();

    // The menu at the click, then the removal of vanished files.
    void ShowContextMenu(const QPoint& globalPos);
    // The menu for the selected rows, owned by the caller; null (after
    // 40041) when they lie in different folders or none is selected.
    QMenu* CreateContextMenu(QWidget* parent);
    // Selected files whose path is gone leave the index; the search reruns.
    void RemoveVanishedFiles();

    void OpenSelected(FileAction action);
    void OpenContainingFolder();
    void CopySelection();
    void CopySelectedPaths();
    void MoveSelectionToTrash();
    void ShowProperties();

    CExtractedCopies& Copies() { return m_copies; }

private:
    // A row of the list with its paths made absolute.
    SelectedFile Row(int row) const;
    std::vector<SelectedFile> Selected() const;
    std::vector<std::string> SelectedPathsList() const;
    bool RunFocused(FileAction action, bool needSelected);

    CResultRows& m_rows;
    CTovrinDoc& m_doc;
    CFileActionDialogs& m_dialogs;
    QWidget* m_pWindow;
    CExtractedCopies m_copies;
};
