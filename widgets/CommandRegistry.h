#pragma once
// One QAction per command id of the main window (ids in shell/CommandIds.h). The ribbon, the toolbars and
// the menus show stand-ins of these actions. Each subsystem registers the commands it owns here, once:
// the handler, the enable and check rules and, for a dialog command, the function that opens the dialog.
// A command with neither handler nor dialog is disabled, as is one that the gate (user level, view mode)
// or its own enable rule rules out. The gate is set once by the window and applies to every command; it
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
    // Runs the dialog modally; true when it ended with OK.
    using Dialog = std::function<bool()>;

    // What a subsystem registers for one command; parts left empty are not touched, so a command's
    // dialog may come from another subsystem than its handler (the frame's walls on/off, for one).
    struct Command {
        Handler run = {};  // without one, running the command opens its dialog
        Rule enabled = {}; // on top of the gate
        Rule checked = {}; // makes the command checkable
        Dialog dialog = {};
    };

    explicit CommandRegistry(QObject* parent = nullptr);
    ~CommandRegistry() override;

    // The command's action, created on first use.
    QAction* Action(int commandId);
    // Gives the command the parts that `command` holds, replacing those registered before.
    void Register(int commandId, Command command);
    // Replaces only the handler.
    void Bind(int commandId, Handler handler);
    void Unbind(int commandId);
    // Has a handler or a dialog.
    bool IsBound(int commandId) const;
    void SetGate(Gate gate);

    // The ids of the commands that have a handler or a dialog, in id order.
    std::vector<int> BoundCommands() const;
    bool HasDialog(int commandId) const;
    // The ids of the commands that have a dialog, in id order.
    std::vector<int> DialogCommands() const;
    // Opens the command's dialog; false without one or when it was cancelled. The command's own handler
    // calls this when it does more than open the dialog.
    bool RunDialog(int commandId);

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
        Dialog dialog;
        std::vector<QPointer<QAction>> proxies;
        std::vector<QPointer<QAction>> alwaysEnabled; // proxies that lead to a sub-menu
    };
    Entry& entry(int commandId);
    void updateState(int commandId, Entry& e);

    std::map<int, Entry> m_entries;
    Gate m_gate;
};

} // namespace quorlen
