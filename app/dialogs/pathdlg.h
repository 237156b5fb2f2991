// CPathDlg: the small dialog in which an include or exclude entry is typed
// (a path, possibly with wildcards, or several entries on separate lines).
// Browse picks a folder and puts the folder followed by "/*" into the field
// for the user to refine. Paths are raw file-system bytes. Modal, on the
// user-interface thread.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

class CPathDlg : public QDialog {
    Q_OBJECT
public:
    enum class Kind { kInclude, kExclude };
    CPathDlg(Kind kind, QWidget* parent = nullptr);

    void SetPath(const std::string& path);
    std::string GetPath() const;
    QLineEdit* PathField() const { return m_pPath; }

private slots:
    void OnBrowse();

private:
    QLineEdit* m_pPath;
};
