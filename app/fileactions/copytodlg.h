// CCopyToDlg: where Copy To copies: a path field that completes folder and
// file names as they are typed, and "Browse folder..." to pick a folder. A
// relative path is taken from the folder the dialog started in. The result
// is raw path bytes. User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QStringListModel;

class CCopyToDlg : public QDialog {
    Q_OBJECT
public:
    // start: the folder shown at first (raw bytes).
    CCopyToDlg(const std::string& start, QWidget* parent);
    // The absolute destination; empty when the field is empty.
    std::string GetDestination() const;
    QLineEdit* PathField() const { return m_pPath; }

private:
    void OnBrowse();
    void OnEdited(const QString& text);

    std::string m_strStart;
    std::string m_strListed;  // the folder whose entries are the completions
    QStringListModel* m_pNames;
    QLineEdit* m_pPath;
};
