// CPreferencesDlg: the Preferences dialog (editor command, temporary folder,
// near distance, contents tab size and wrap, index folder, outline at start,
// recent-file count, contents buffer). OK checks every number and the
// temporary folder and stays open on the first refused field; the caller
// applies Values() (ApplyPreferences). User-interface thread.
#pragma once

#include <QDialog>
#include <string>

#include "preferences.h"

class QCheckBox;
class QLineEdit;

class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreferencesDlg(const CPreferences& values, QWidget* parent = nullptr);

    const CPreferences& Values() const { return m_values; }
    // The private folder for the chosen temporary folder, found at OK.
    const std::string& TempFolder() const { return m_strTempFolder; }

    QLineEdit* EditorField() const { return m_pEditor; }
    QLineEdit* TempField() const { return m_pTemp; }
    QLineEdit* NearField() const { return m_pNear; }
    QLineEdit* TabWidthField() const { return m_pTabWidth; }
    QLineEdit* WordWrapField() const { return m_pWordWrap; }
    QLineEdit* IndexFolderField() const { return m_pIndexFolder; }
    QCheckBox* OutlineBox() const { return m_pOutline; }
    QLineEdit* FileHistoryField() const { return m_pFileHistory; }
    QLineEdit* MaxBufferField() const { return m_pMaxBuffer; }

public slots:
    void accept() override;

private slots:
    void OnBrowse();

private:
    CPreferences m_values;
    std::string m_strTempFolder;
    QLineEdit* m_pEditor;
    QLineEdit* m_pTemp;
    QLineEdit* m_pNear;
    QLineEdit* m_pTabWidth;
    QLineEdit* m_pWordWrap;
    QLineEdit* m_pIndexFolder;
    QCheckBox* m_pOutline;
    QLineEdit* m_pFileHistory;
    QLineEdit* m_pMaxBuffer;
};
