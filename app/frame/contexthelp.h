// CContextHelp: help by command and by dialog. F1 in a dialog opens the page
// of that dialog's designed id (in Index Properties, of the tab shown); F1
// over an open menu, the page of the highlighted item's command. Shift+F1
// (also the toolbar's Help button) enters context-help mode: the cursor
// becomes a question mark and the next click on a menu item, a toolbar
// button or a dialog's control opens the page of that command or dialog,
// anywhere else in the main window its start page; Esc leaves the mode. The
// pages are found and opened by the frame's WinHelp. F1 in the main window
// itself is the Help Topics command (the start page).
// Watches the whole application; owned by the main frame, which outlives
// every use. User-interface thread only.
#pragma once

#include <QObject>
#include <QPoint>

class CCommandTable;
class CMainFrame;
class QWidget;

class CContextHelp : public QObject {
    Q_OBJECT
public:
    CContextHelp(CMainFrame& frame, CCommandTable& commands);
    ~CContextHelp() override;

    void EnterMode();
    bool IsActive() const { return m_bActive; }

    // The designed id of the dialog (or property page) that widget belongs
    // to; 0 when it belongs to none of them.
    static unsigned DialogHelpId(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LeaveMode();
    // Opens the page of id once the event being handled is done.
    void ShowHelp(unsigned id);
    // In the mode: what a click on target (at the global position) asks
    // help for; false when the click must go on (into the menu bar, onto an
    // item that opens a submenu).
    bool HelpIdAt(QWidget* target, const QPoint& globalPos, unsigned& id) const;

    CMainFrame& m_frame;
    CCommandTable& m_commands;
    bool m_bActive = false;
    bool m_bSwallowRelease = false;
};
