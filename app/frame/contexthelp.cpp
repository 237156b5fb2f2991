/*
 * Runs a context-help mode on an application-wide event filter. Shift+F1 enters the mode with a
 * what's-this cursor and Escape leaves it; a click, or Return/Enter on a menu item, picks what to
 * explain. Plain F1 gives help at once for the highlighted menu item or for a dialog outside the
 * main window. A menu item or a toolbar button maps to its command id through the command table,
 * and a widget in another window maps to the id of the first ancestor whose class is in
 * kDialogIds. The help is shown later, through a queued call to the frame's WinHelp, once the
 * choosing event is done.
 */
#include "frame/contexthelp.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "frame/commandtable.h"
#include "frame/mainframe.h"

namespace {

// The designed dialog ids, by the class that shows each dialog or page.
struct DialogId {
    const char* className;
    unsigned id;
};
constexpr DialogId kDialogIds[] = {
    {"CAboutDlg", 100},          {"CSearchDlg", 131},         {"CPathDlg", 134},
    {"CPreferencesDlg", 142},    {"CIndexFilesPage", 143},    {"CIndexOptionsPage", 144},
    {"COverwriteDlg", 148},      {"CContentsSearchDlg", 150}, {"CExecuteCommandDlg", 153},
    {"CWordCountDlg", 154},      {"CIndexLanguagePage", 155}, {"CIndexEncryptPage", 156},
    {"CCheckPasswordDlg", 157},
};

// inherits also matches subclasses; the first entry in table order wins, and 0 means no class
// matched.
unsigned IdOfClass(const QObject* object) {
    for (const DialogId& d : kDialogIds)
        if (object->inherits(d.className)) return d.id;
    return 0;
}

// Closes popups one at a time until none is active, so a submenu and the menus above it all go.
void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

CContextHelp::CContextHelp(CMainFrame& frame, CCommandTable& commands)
    : QObject(&frame), m_frame(frame), m_commands(commands) {
    // Sees the events of every object in the application, dialogs included; the destructor removes
    // the filter.
    qApp->installEventFilter(this);
}

CContextHelp::~CContextHelp() {
    qApp->removeEventFilter(this);
    // Destroyed while the mode is on, it restores the override cursor it set, keeping the cursor
    // stack balanced.
    if (m_bActive) QApplication::restoreOverrideCursor();
}

unsigned CContextHelp::DialogHelpId(const QWidget* widget) {
    // Walks up from the widget only as far as its window, so a dialog's id never comes from the
    // window that owns the dialog.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const unsigned id = IdOfClass(w)) return id;
        if (!w->isWindow()) continue;
        // A control outside the pages (a tab, OK): the page shown.
        if (const auto* tabs = w->findChild<const QTabWidget*>())
            if (const QWidget* page = tabs->currentWidget()) return IdOfClass(page);
        break;
    }
    return 0;
}

void CContextHelp::EnterMode() {
    // The guard keeps setOverrideCursor and restoreOverrideCursor paired one to one.
    if (m_bActive) return;
    m_bActive = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void CContextHelp::LeaveMode() {
    if (!m_bActive) return;
    m_bActive = false;
    QApplication::restoreOverrideCursor();
}

void CContextHelp::ShowHelp(unsigned id) {
    QMetaObject::invokeMethod(
        &m_frame, [frame = &m_frame, id] { frame->WinHelp(id, 0); }, Qt::QueuedConnection);
}

// Returns false to let the event through (menu bar, an item that opens a submenu); true means the
// click is taken, with id 0 for a widget that maps to nothing.
bool CContextHelp::HelpIdAt(QWidget* target, const QPoint& globalPos, unsigned& id) const {
    id = 0;
    if (qobject_cast<QMenuBar*>(target)) return false;
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        QAction* action = menu->actionAt(menu->mapFromGlobal(globalPos));
        if (action && action->menu()) return false;
        id = m_commands.IdOf(action);
        return true;
    }
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (auto* button = qobject_cast<QToolButton*>(w);
            button && qobject_cast<QToolBar*>(button->parentWidget())) {
            id = m_commands.IdOf(button->defaultAction());
            return true;
        }
    }
    // A click in the main window outside the toolbar keeps id 0.
    if (target->window() != &m_frame) id = DialogHelpId(target);
    return true;
}

bool CContextHelp::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // The keypad flag is dropped, so a key that carries it still matches Shift or no
            // modifier.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_F1 && mods == Qt::ShiftModifier) {
                EnterMode();
                return true;
            }
            if (m_bActive && key->key() == Qt::Key_Escape && !QApplication::activePopupWidget()) {
                LeaveMode();
                return true;
            }
            const bool chooses = m_bActive && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
            if ((key->key() == Qt::Key_F1 && mods == Qt::NoModifier) || chooses) {
                if (auto* menu = qobject_cast<QMenu*>(widget)) {
                    QAction* action = menu->activeAction();
                    // With no item or a submenu item highlighted, the menu handles the key itself.
                    if (!action || action->menu()) return false;
                    const unsigned id = m_commands.IdOf(action);
                    LeaveMode();
                    CloseMenus();
                    ShowHelp(id);
                    return true;
                }
                // The main window's own F1 is its Help Topics command.
                if (chooses || widget->window() == &m_frame) return false;
                ShowHelp(DialogHelpId(widget));
                return true;
            }
            return false;
        }
        case QEvent::ShortcutOverride:
            // Esc leaves the mode rather than stopping a build.
            if (m_bActive && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                !QApplication::activePopupWidget()) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!m_bActive) return false;
            unsigned id = 0;
            if (!HelpIdAt(widget, static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), id))
                return false;
            LeaveMode();
            CloseMenus();
            // The press is taken, so its release is taken too and no widget sees a release without
            // its press.
            m_bSwallowRelease = true;
            ShowHelp(id);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_bSwallowRelease) return false;
            m_bSwallowRelease = false;
            return true;
        default:
            return false;
    }
}
