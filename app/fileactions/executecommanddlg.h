// CExecuteCommandDlg: "Execute Command" — the command template typed or
// picked from the saved history, the three options (pause and preview are
// on each time it opens), and the buttons that save or delete the current
// command in the history. User-interface thread only.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/runcommand.h"

class QCheckBox;
class QComboBox;

class CExecuteCommandDlg : public QDialog {
    Q_OBJECT
public:
    explicit CExecuteCommandDlg(QWidget* parent);
    RunCommandOptions GetOptions() const;

    QComboBox* Combo() const { return m_pCombo; }
    QCheckBox* SingleBox() const { return m_pSingle; }
    QCheckBox* PauseBox() const { return m_pPause; }
    QCheckBox* PreviewBox() const { return m_pPreview; }
    void OnSaveCurrentCommand();
    void OnDeleteCurrentCommand();

private:
    void FillCombo();
    std::string CommandText() const;

    std::vector<std::string> m_history;
    QComboBox* m_pCombo;
    QCheckBox* m_pSingle;
    QCheckBox* m_pPause;
    QCheckBox* m_pPreview;
};
