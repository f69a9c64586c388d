#include "widgets/CommandRegistry.h"

#include <QAction>
#include <QIcon>
#include <algorithm>

namespace quorlen {

CommandRegistry::CommandRegistry(QObject* parent) : QObject(parent) {}

CommandRegistry::~CommandRegistry() = default;

CommandRegistry::Entry& CommandRegistry::entry(int commandId) {
    // operator[] inserts a default Entry for an unknown id; its null action marks it as new.
    Entry& e = m_entries[commandId];
    if (!e.action) {
        e.action = new QAction(this);
        // The id is carried in the action's data; the action stays disabled until updateState
        // decides.
        e.action->setData(commandId);
        e.action->setEnabled(false);
        connect(e.action, &QAction::triggered, this, [this, commandId] { Trigger(commandId); });
    }
    return e;
}

QAction* CommandRegistry::Action(int commandId) {
    return entry(commandId).action;
}

void CommandRegistry::Register(int commandId, Command command) {
    Entry& e = entry(commandId);
    // Empty parts are skipped, so registering only a dialog keeps a handler registered earlier.
    if (command.run) {
        e.handler = std::move(command.run);
    }
    if (command.enabled) {
        e.enableRule = std::move(command.enabled);
    }
    if (command.checked) {
        e.checkRule = std::move(command.checked);
        // Checkability is only ever turned on; no later Register or Bind turns it off.
        e.action->setCheckable(true);
    }
    if (command.dialog) {
        e.dialog = std::move(command.dialog);
    }
    updateState(commandId, e);
}

void CommandRegistry::Bind(int commandId, Handler handler) {
    Entry& e = entry(commandId);
    e.handler = std::move(handler);
    updateState(commandId, e);
}

void CommandRegistry::Unbind(int commandId) {
    // Leaves an empty handler; a command that has a dialog stays bound and opens that dialog when
    // triggered.
    Bind(commandId, {});
}

bool CommandRegistry::IsBound(int commandId) const {
    const auto it = m_entries.find(commandId);
    return it != m_entries.end() && (it->second.handler || it->second.dialog);
}

bool CommandRegistry::HasDialog(int commandId) const {
    const auto it = m_entries.find(commandId);
    return it != m_entries.end() && static_cast<bool>(it->second.dialog);
}

std::vector<int> CommandRegistry::BoundCommands() const {
    std::vector<int> ids;
    for (const auto& [id, e] : m_entries) {
        if (e.handler || e.dialog) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<int> CommandRegistry::DialogCommands() const {
    std::vector<int> ids;
    for (const auto& [id, e] : m_entries) {
        if (e.dialog) {
            ids.push_back(id);
        }
    }
    return ids;
}

bool CommandRegistry::RunDialog(int commandId) {
    const auto it = m_entries.find(commandId);
    if (it == m_entries.end() || !it->second.dialog) {
        return false;
    }
    // A copy: the dialog may register again while it is open.
    const Dialog dialog = it->second.dialog;
    return dialog();
}

void CommandRegistry::SetGate(Gate gate) {
    m_gate = std::move(gate);
    UpdateStates();
}

bool CommandRegistry::IsEnabled(int commandId) const {
    const auto it = m_entries.find(commandId);
    // Needs a handler or a dialog first, then the gate's consent, then the command's own rule; a
    // missing rule allows.
    if (it == m_entries.end() || !IsBound(commandId)) {
        return false;
    }
    if (m_gate && !m_gate(commandId)) {
        return false;
    }
    return !it->second.enableRule || it->second.enableRule();
}

void CommandRegistry::updateState(int commandId, Entry& e) {
    e.action->setEnabled(IsEnabled(commandId));
    if (e.checkRule) {
        e.action->setChecked(e.checkRule());
    }
    std::erase_if(e.proxies, [](const QPointer<QAction>& p) { return p.isNull(); });
    std::erase_if(e.alwaysEnabled, [](const QPointer<QAction>& p) { return p.isNull(); });
    for (const QPointer<QAction>& proxy : e.proxies) {
        proxy->setEnabled(e.action->isEnabled() ||
                          e.alwaysEnabled.end() !=
                              std::find(e.alwaysEnabled.begin(), e.alwaysEnabled.end(), proxy));
        proxy->setCheckable(e.action->isCheckable());
        proxy->setChecked(e.action->isChecked());
    }
}

void CommandRegistry::UpdateStates() {
    for (auto& [id, e] : m_entries) {
        updateState(id, e);
    }
}

bool CommandRegistry::Trigger(int commandId) {
    const auto it = m_entries.find(commandId);
    if (it == m_entries.end() || !IsEnabled(commandId)) {
        if (it != m_entries.end()) {
            updateState(commandId, it->second); // undo the toggle of a checkable stand-in
        }
        return false;
    }
    // A copy: the handler may rebind its own command.
    if (const Handler handler = it->second.handler) {
        handler();
    } else {
        RunDialog(commandId);
    }
    const auto after = m_entries.find(commandId);
    if (after != m_entries.end()) {
        updateState(commandId, after->second);
    }
    return true;
}

QAction* CommandRegistry::CreateProxy(int commandId, const QString& text, const QIcon& icon, QObject* owner,
                                      bool followEnabled) {
    Entry& e = entry(commandId);
    auto* proxy = new QAction(icon, text, owner);
    proxy->setData(commandId);
    // Menus show the icon only when one was given.
    proxy->setIconVisibleInMenu(!icon.isNull());
    connect(proxy, &QAction::triggered, this, [this, commandId] { Trigger(commandId); });
    e.proxies.emplace_back(proxy);
    if (!followEnabled) {
        e.alwaysEnabled.emplace_back(proxy);
    }
    updateState(commandId, e);
    return proxy;
}

} // namespace quorlen
