// CAboutDlg: the About Tovrin dialog: the version and the counters of the
// open index (empty without one). Modal, user-interface thread.
#pragma once

#include <QDialog>

#include "aboutinfo.h"

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const CAboutInfo& info, QWidget* parent = nullptr);

    QLabel* BytesLabel() const { return m_pBytes; }
    QLabel* FilesLabel() const { return m_pFiles; }
    QLabel* WordsLabel() const { return m_pWords; }
    QLabel* VersionLabel() const { return m_pVersion; }

private:
    QLabel* m_pBytes;
    QLabel* m_pFiles;
    QLabel* m_pWords;
    QLabel* m_pVersion;
};
