// CCopyToDlg: where Copy To copies: a path field that completes folder and
// file names as they are typed, and "Browse folder..." to pick a folder. A
// relative path is taken from the folder the dialog started in. The result
// is raw path bytes. User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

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

    std::string m_strStart;
    QLineEdit* m_pPath;
};
