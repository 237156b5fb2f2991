// The launcher's one dialog, its main window: caption and heading from the
// media's settings file, "Search Now" (start the main program on the media's
// index, then close), "Read Me First!", "Install Tovrin" (after a Yes/No
// question) and "QUIT". QUIT, Esc and closing the window write nothing and
// start nothing. The dialog uses the core it is given, which must outlive
// it; user-interface thread.
#pragma once

#include <QDialog>
#include <functional>

class CLauncherCore;
class QLabel;
class QPushButton;

class CLauncherDlg : public QDialog {
    Q_OBJECT
public:
    explicit CLauncherDlg(const CLauncherCore& core, QWidget* parent = nullptr);

    // Tests answer here instead of in message boxes.
    using Teller = std::function<void(QWidget* parent, const QString& text)>;
    using Asker = std::function<bool(QWidget* parent, const QString& text)>;
    void SetPrompts(Teller tell, Asker ask);

    QLabel* Heading() const { return m_heading; }
    QPushButton* SearchButton() const { return m_search; }

    void accept() override;

private slots:
    void OnReadMe();
    void OnInstall();

private:
    const CLauncherCore& m_core;
    QLabel* m_heading = nullptr;
    QPushButton* m_search = nullptr;
    Teller m_tell;
    Asker m_ask;
};
