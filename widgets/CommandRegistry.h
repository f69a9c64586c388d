#pragma once
// One QAction per command id of the main window. The ribbon, the toolbars and the menus show stand-ins of
// these actions; whoever handles a command binds its handler here. A command without a handler is
// disabled, as is one that the gate (user level, view mode) or its own enable rule rules out; the gate
// is asked again when the command runs, so a stale button cannot slip a command through.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QIcon;

namespace quorlen {

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;
    using Gate = std::function<bool(int commandId)>;

    explicit CommandRegistry(QObject* parent = nullptr);
    ~CommandRegistry() override;

    // The command's action, created on first use.
    QAction* Action(int commandId);
    // Replaces any earlier handler.
    void Bind(int commandId, Handler handler);
    void Unbind(int commandId);
    bool IsBound(int commandId) const;
    void SetEnableRule(int commandId, Rule rule);
    // Makes the command checkable; its mark follows the rule.
    void SetCheckRule(int commandId, Rule rule);
    void SetGate(Gate gate);

    // Whether the command may run now.
    bool IsEnabled(int commandId) const;
    // Re-evaluates the state of every action and its stand-ins.
    void UpdateStates();
    // Runs the handler when the command may run now; false otherwise.
    bool Trigger(int commandId);

    // A stand-in for the command in one place, with a text and an icon of its own; it follows the
    // command's enabled and checked state and runs the command when triggered. Owned by `owner`.
    // A stand-in that leads to a sub-menu stays enabled so the sub-menu stays open to the operator; it
    // still runs its own command only when that may run.
    QAction* CreateProxy(int commandId, const QString& text, const QIcon& icon, QObject* owner,
                         bool followEnabled = true);

private:
    struct Entry {
        QAction* action = nullptr;
        Handler handler;
        Rule enableRule;
        Rule checkRule;
        std::vector<QPointer<QAction>> proxies;
        std::vector<QPointer<QAction>> alwaysEnabled; // proxies that lead to a sub-menu
    };
    Entry& entry(int commandId);
    void updateState(int commandId, Entry& e);

    std::map<int, Entry> m_entries;
    Gate m_gate;
};

} // namespace quorlen
