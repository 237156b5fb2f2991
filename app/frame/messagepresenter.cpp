/*
 * Puts messages and password prompts in front of the user in three ways. A modal QMessageBox turns
 * the MB_ flags into an icon, buttons and a default button, and turns the button pressed back into
 * an ID answer. A standard-error presenter prints and gives the default answer. A count of live
 * CUserActionScope objects lets the unattended presenter choose, on each call, between its window
 * presenter and its log presenter.
 */
#include "frame/messagepresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "core/messagefill.h"
#include "dialogs/checkpassworddlg.h"
#include "host/headlessapp.h"
#include "host/tovrinapp.h"
#include "qttext.h"

namespace {

// Prefers the active modal widget, so a box raised while a dialog is open stacks over that dialog.
// If none is active the active window is used; when that is null the box has no parent.
QWidget* ActiveParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

int CQtMessagePresenter::ShowMessageBox(const std::string& text, unsigned type, unsigned) {
    QMessageBox box(ActiveParent());
    box.setWindowTitle(QStringLiteral("Tovrin"));
    box.setText(FromMessage(ShortenLongLines(text)));
    // The 0xF0 bits choose the icon and the 0xF bits choose the buttons. An icon value not listed
    // gives a box with no icon.
    switch (type & 0xF0) {
        case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    switch (type & 0xF) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        // Any other button value, MB_OK included, gives a single OK button.
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // MB_DEFBUTTON2 makes Cancel the default of OK/Cancel and No the default of Yes/No and
    // Yes/No/Cancel. For a plain OK box there is no second button, so the flag is ignored.
    if ((type & MB_DEFBUTTON2) && (type & 0xF) != MB_OK)
        box.setDefaultButton((type & 0xF) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Ok: return IDOK;
        // Closed with the window's button: what Escape would give.
        default: return (type & 0xF) == MB_YESNO ? IDNO : ((type & 0xF) == MB_OK ? IDOK : IDCANCEL);
    }
}

bool CQtMessagePresenter::AskPassword(const std::string& message, std::string& password) {
    return AskPasswordWithDialog(ActiveParent(), message, password);
}

// The helpId is ignored, and the text is printed in full in the local 8-bit encoding.
int CStderrMessagePresenter::ShowMessageBox(const std::string& text, unsigned type, unsigned) {
    std::fprintf(stderr, "Tovrin: %s\n", FromMessage(text).toLocal8Bit().constData());
    return DefaultAnswer(type);
}

// The password is left untouched, and false answers as a cancelled prompt would.
bool CStderrMessagePresenter::AskPassword(const std::string& message, std::string&) {
    std::fprintf(stderr, "Tovrin: %s (no prompt without a display)\n",
                 FromMessage(message).toLocal8Bit().constData());
    return false;
}

namespace {
// The number of live active scopes. A plain int, kept on the user-interface thread.
int g_nUserActions = 0;
}  // namespace

// An inactive scope never counts, so a caller can decide at run time whether its action is the
// user's.
CUserActionScope::CUserActionScope(bool active) : m_bActive(active) {
    if (m_bActive) ++g_nUserActions;
}

CUserActionScope::~CUserActionScope() {
    if (m_bActive) --g_nUserActions;
}

bool CUserActionScope::IsActive() { return g_nUserActions > 0; }

CUnattendedMessagePresenter::CUnattendedMessagePresenter(std::unique_ptr<CMessagePresenter> window,
                                                         std::unique_ptr<CMessagePresenter> log)
    : m_pWindow(std::move(window)), m_pLog(std::move(log)) {}

// Decided on every call: while an active scope lives, the message goes to the window; otherwise it
// goes to the log.
CMessagePresenter& CUnattendedMessagePresenter::Current() const {
    return CUserActionScope::IsActive() ? *m_pWindow : *m_pLog;
}

int CUnattendedMessagePresenter::ShowMessageBox(const std::string& text, unsigned type,
                                                unsigned helpId) {
    return Current().ShowMessageBox(text, type, helpId);
}

bool CUnattendedMessagePresenter::AskPassword(const std::string& message, std::string& password) {
    return Current().AskPassword(message, password);
}
