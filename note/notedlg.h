// The note dialog: a plain-text box in which the user types a note, saved as
// a new dated file in the notes folder by OK or File > Save (Ctrl+S). A save
// that fails tells the user why and keeps the dialog open with the text as it
// was typed; Cancel, Esc and closing the window save nothing, and neither
// does OK on an empty text. The dialog owns its widgets; user-interface
// thread.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;

class CNoteDlg : public QDialog {
    Q_OBJECT
public:
    // folder: the notes folder, already made absolute.
    explicit CNoteDlg(std::string folder, QWidget* parent = nullptr);

    QPlainTextEdit* Editor() const { return m_edit; }
    // The file of the saved note; empty while none is saved.
    const std::string& SavedPath() const { return m_savedPath; }

    // Tests see the failure message here instead of in a message box.
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }

    void accept() override;

private slots:
    void OnAbout();

private:
    std::string m_folder;
    std::string m_savedPath;
    QPlainTextEdit* m_edit = nullptr;
    MessageShower m_showMessage;
};
