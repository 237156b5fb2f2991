// CCommandTable: the main window's commands. Every designed command id of
// the menus, the toolbar and the accelerators is one QAction with its text,
// shortcuts and tooltip (commanddefs.cpp). Handlers are registered per id by
// the owner that handles it (a pane, the document, the frame or the
// application); a command goes to the active pane first, then the document,
// the frame and the application, and a command nobody handles is disabled.
// One update pass asks each command's handler for its state; it runs before a
// menu shows, after every command, when the active pane changes and on a
// short idle timer (the busy flag changes on the worker's side).
// Posted commands (worker ends, status texts) route the same way without an
// action. The table owns its actions; handlers are std::functions that must
// not outlive what they capture (RemoveHandlers drops an owner's set).
// User-interface thread only.
#pragma once

#include <QList>
#include <QKeySequence>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

enum class CommandOwner { kListPane, kContentsPane, kDocument, kFrame, kApplication };

struct CommandState {
    bool enabled = true;
    std::optional<bool> checked;  // set: the item shows a check mark
    static CommandState Enabled(bool on) { return CommandState{on, std::nullopt}; }
    static CommandState Checked(bool on, bool enabled = true) { return CommandState{enabled, on}; }
};

struct CommandHandler {
    std::function<void()> run;
    // Empty: always enabled, no check mark.
    std::function<CommandState()> update;
};

// One designed command: id, menu text (with its '&'), shortcuts, tooltip.
struct CommandDefinition {
    unsigned id;
    const char* text;
    QList<QKeySequence> keys;
    const char* tooltip;
    bool checkable;
};
const std::vector<CommandDefinition>& CommandDefinitions();

class CCommandTable : public QObject {
    Q_OBJECT
public:
    // Makes one action per definition; shortcuts work while the actions are
    // added to a window (the menus and the toolbar do that).
    explicit CCommandTable(QObject* parent = nullptr);

    // The action of a designed command; null for an id that has none.
    QAction* Action(unsigned id) const;
    // The command id of one of the table's actions; 0 for any other action.
    unsigned IdOf(const QAction* action) const;

    void SetHandler(CommandOwner owner, unsigned id, std::function<void()> run,
                    std::function<CommandState()> update = {});
    void RemoveHandler(CommandOwner owner, unsigned id);
    void RemoveHandlers(CommandOwner owner);
    bool HasHandler(CommandOwner owner, unsigned id) const;

    // The pane whose handlers come first: kListPane, kContentsPane, or none.
    void SetActivePane(std::optional<CommandOwner> pane);
    std::optional<CommandOwner> GetActivePane() const { return m_activePane; }

    // Runs the command through the routing when its handler enables it;
    // false when nobody handles it or it is disabled.
    bool Execute(unsigned id);
    // The state the routing gives the command now (disabled when unhandled).
    CommandState StateOf(unsigned id) const;
    // The one update pass over every action; RequestUpdate coalesces calls
    // into one pass from the event loop.
    void UpdateAll();
    void RequestUpdate();
    // Runs the update pass whenever the menu is about to show.
    void WatchMenu(QMenu* menu);

signals:
    // After a command ran (for the status line and tests).
    void commandExecuted(unsigned id);

private:
    const CommandHandler* Route(unsigned id) const;

    std::map<unsigned, QAction*> m_actions;
    std::map<CommandOwner, std::map<unsigned, CommandHandler>> m_handlers;
    std::optional<CommandOwner> m_activePane;
    QTimer m_idleTimer;
    bool m_bUpdatePending = false;
};
