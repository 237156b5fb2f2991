/*
 * Builds one QAction per command definition and routes each command id to the handler of the first
 * owner that registered it, in the order active pane, document, frame, application. Execute and
 * the update pass both go through Route, so what a trigger runs and the state the action shows
 * come from the same handler. Each change to the handlers or the active pane, and each executed
 * command, asks for one queued UpdateAll. The idle timer and watched menus run UpdateAll directly,
 * which catches state that changes without any call into the table.
 */
#include "frame/commandtable.h"

#include <QAction>
#include <QMenu>

#include "frame/messagepresenter.h"

namespace {
// Frequent enough that a worker's end shows on the toolbar at once to the eye.
constexpr int kIdleUpdateMs = 300;
}  // namespace

CCommandTable::CCommandTable(QObject* parent) : QObject(parent) {
    for (const CommandDefinition& def : CommandDefinitions()) {
        auto* action = new QAction(QString::fromUtf8(def.text), this);
        action->setShortcuts(def.keys);
        if (def.tooltip && *def.tooltip) {
            action->setToolTip(QString::fromUtf8(def.tooltip));
            action->setStatusTip(QString::fromUtf8(def.tooltip));
        } else {
            // The menu text without its key text, '&' and dots, as the
            // toolkit would make it of a text without a tab.
            action->setToolTip(
                action->text().section('\t', 0, 0).remove('&').remove(QStringLiteral("...")));
        }
        action->setCheckable(def.checkable);
        // Every action starts disabled; the first update pass enables the ones that have a
        // handler.
        action->setEnabled(false);
        action->setData(def.id);
        const unsigned id = def.id;
        connect(action, &QAction::triggered, this, [this, id, action] {
            // The user gave it, from a menu, the toolbar or a key.
            CUserActionScope user;
            // A checkable action toggles itself on a click; the handler's
            // update decides what it shows.
            Execute(id);
            // Execute asks for an update only when the command ran, so this call also covers a
            // checkable action whose handler refused: its self-toggle would otherwise show until
            // the next pass.
            if (action->isCheckable()) RequestUpdate();
        });
        // With a duplicate id among the definitions, the later action replaces the earlier one in
        // the map; both stay children of the table.
        m_actions[id] = action;
    }
    m_idleTimer.setInterval(kIdleUpdateMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &CCommandTable::UpdateAll);
    m_idleTimer.start();
}

QAction* CCommandTable::Action(unsigned id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Linear search over the actions, so callers can treat 0 as no command for a null or a foreign
// action.
unsigned CCommandTable::IdOf(const QAction* action) const {
    if (!action) return 0;
    for (const auto& [id, a] : m_actions)
        if (a == action) return id;
    return 0;
}

void CCommandTable::SetHandler(CommandOwner owner, unsigned id, std::function<void()> run,
                               std::function<CommandState()> update) {
    // A second registration for the same owner and id replaces the first.
    m_handlers[owner][id] = CommandHandler{std::move(run), std::move(update)};
    RequestUpdate();
}

void CCommandTable::RemoveHandler(CommandOwner owner, unsigned id) {
    // operator[] makes an empty set for an owner that had none; Route then simply finds no id
    // there.
    m_handlers[owner].erase(id);
    RequestUpdate();
}

void CCommandTable::RemoveHandlers(CommandOwner owner) {
    m_handlers.erase(owner);
    RequestUpdate();
}

bool CCommandTable::HasHandler(CommandOwner owner, unsigned id) const {
    auto it = m_handlers.find(owner);
    return it != m_handlers.end() && it->second.count(id) != 0;
}

void CCommandTable::SetActivePane(std::optional<CommandOwner> pane) {
    if (m_activePane == pane) return;
    m_activePane = pane;
    RequestUpdate();
}

// Example: with the list pane active and handlers for the list and the application, the list's
// wins; with the contents pane active instead, its set is looked up, found empty, and the
// application's handler runs.
const CommandHandler* CCommandTable::Route(unsigned id) const {
    std::vector<CommandOwner> order;
    if (m_activePane) order.push_back(*m_activePane);
    order.insert(order.end(),
                 {CommandOwner::kDocument, CommandOwner::kFrame, CommandOwner::kApplication});
    for (CommandOwner owner : order) {
        auto it = m_handlers.find(owner);
        if (it == m_handlers.end()) continue;
        auto h = it->second.find(id);
        if (h != it->second.end()) return &h->second;
    }
    return nullptr;
}

CommandState CCommandTable::StateOf(unsigned id) const {
    const CommandHandler* handler = Route(id);
    // An unhandled command reads as disabled; a handler without update gets the default state,
    // which is enabled with no check mark.
    if (!handler) return CommandState::Enabled(false);
    return handler->update ? handler->update() : CommandState{};
}

bool CCommandTable::Execute(unsigned id) {
    const CommandHandler* handler = Route(id);
    if (!handler || !handler->run) return false;
    // Asking update here refuses a direct Execute call, such as a posted command, that has no
    // action whose enabled flag would stop it.
    if (handler->update && !handler->update().enabled) return false;
    // The handler may change the table (a pane going away): run a copy.
    std::function<void()> run = handler->run;
    run();
    emit commandExecuted(id);
    RequestUpdate();
    return true;
}

void CCommandTable::UpdateAll() {
    // Cleared before the pass, so a RequestUpdate made by a handler's update during the pass
    // queues another pass.
    m_bUpdatePending = false;
    for (auto& [id, action] : m_actions) {
        const CommandState state = StateOf(id);
        action->setEnabled(state.enabled);
        // A checkable action whose handler gives no check state shows unchecked.
        if (action->isCheckable()) action->setChecked(state.checked.value_or(false));
    }
}

void CCommandTable::RequestUpdate() {
    if (m_bUpdatePending) return;
    m_bUpdatePending = true;
    // Queued, so any number of requests within one turn of the event loop cost a single pass.
    QMetaObject::invokeMethod(this, &CCommandTable::UpdateAll, Qt::QueuedConnection);
}

void CCommandTable::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CCommandTable::UpdateAll);
}
