// The About box of the note taker: its icon, name and version. Modal, opened
// by the note dialog; user-interface thread.
#pragma once

#include <QDialog>

class CNoteAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNoteAboutDlg(QWidget* parent = nullptr);
};
