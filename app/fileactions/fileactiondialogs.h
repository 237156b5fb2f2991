// The questions the file commands ask, behind one interface so that tests
// answer them without a user: the Copy To destination, the overwrite
// question, the Execute Command dialog, the export file's name and the
// confirmation before files go to the trash. CQtFileActionDialogs shows the
// real dialogs. User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/copyto.h"
#include "core/runcommand.h"
#include "fileactions/overwritedlg.h"

class QWidget;

class CFileActionDialogs {
public:
    virtual ~CFileActionDialogs() = default;
    // start: the folder the destination field shows first.
    virtual std::optional<std::string> AskCopyDestination(QWidget* parent,
                                                          const std::string& start) = 0;
    virtual COverwriteQuestion& OverwriteQuestion(QWidget* parent) = 0;
    virtual std::optional<RunCommandOptions> AskRunCommand(QWidget* parent) = 0;
    // proposed: the folder and "FileList.txt".
    virtual std::optional<std::string> AskExportFile(QWidget* parent, const std::string& proposed) = 0;
    virtual bool ConfirmTrash(QWidget* parent, const std::vector<std::string>& paths) = 0;
};

class CQtFileActionDialogs : public CFileActionDialogs {
public:
    std::optional<std::string> AskCopyDestination(QWidget* parent, const std::string& start) override;
    COverwriteQuestion& OverwriteQuestion(QWidget* parent) override;
    std::optional<RunCommandOptions> AskRunCommand(QWidget* parent) override;
    std::optional<std::string> AskExportFile(QWidget* parent, const std::string& proposed) override;
    bool ConfirmTrash(QWidget* parent, const std::vector<std::string>& paths) override;

private:
    std::optional<CDialogOverwriteQuestion> m_question;
};
