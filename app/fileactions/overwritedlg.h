// COverwriteDlg: "Overwrite files?" — the target's name and the question,
// answered Yes (the default), No, All or Cancel. CDialogOverwriteQuestion
// asks Copy To's question through it. User-interface thread only.
#pragma once

#include <QDialog>

#include "core/copyto.h"

class QLabel;

class COverwriteDlg : public QDialog {
    Q_OBJECT
public:
    // Results of exec(): the designed button values.
    enum Result { kAll = 1, kCancel = 2, kYes = 6, kNo = 7 };
    COverwriteDlg(const QString& message, QWidget* parent);

    static OverwriteAnswer AnswerOf(int result);

private:
    QLabel* m_pMessage;
};

class CDialogOverwriteQuestion : public COverwriteQuestion {
public:
    explicit CDialogOverwriteQuestion(QWidget* parent) : m_pParent(parent) {}
    OverwriteAnswer Ask(const std::string& message) override;

private:
    QWidget* m_pParent;
};
