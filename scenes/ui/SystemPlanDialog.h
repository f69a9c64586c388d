#pragma once
// The plan panel on the main window's plan page: the plan tree (a double click runs a plan), its filter,
// the polling switch and the editor's button (administrators only). It owns the plan runner, whose
// worker does the timed calls, polling and delays, and the application-wide shortcuts of the plans'
// hot keys.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "scenes/PlanRunner.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlen {

class CSystemPlanDialog : public QWidget {
    Q_OBJECT
public:
    using RunEditor = std::function<void(QWidget* parent)>;

    // `targets` receive the commands, timed by the clock of `time`; `planIcon` draws the icons the editor
    // offers; `editor` replaces the plan editor (tests).
    CSystemPlanDialog(std::shared_ptr<PlanTargets> targets, const TimeScope& time, QWidget* parent = nullptr,
                      std::function<QIcon(int)> planIcon = {}, RunEditor editor = {});
    ~CSystemPlanDialog() override;

    // Reads the plan files again: tree, runner, hot keys. Polling goes off.
    void LoadPlanTree();
    void RunPlan(int planId);
    // Calls `add` (plan id, title, icon) for every plan that gets a ribbon button.
    void AddPlanButtonsToRibbon(const std::function<void(int, const std::string&, int)>& add) const;

    // Modifier flags as stored (1 Shift, 2 Ctrl, 4 Alt) and the virtual-key code.
    void OnHotKey(int modifiers, int virtualKey);
    void OnPollCheck();
    void OnSetting();
    void OnTreeDblClick(QTreeWidgetItem* item);
    void OnFilterChange(const QString& text);

    PlanRunner& Runner() { return m_runner; }
    const PlanSet& Plans() const { return m_plans; }
    // The key combinations that have a shortcut, as (vK, wM without the extended bit).
    std::vector<std::pair<int, int>> HotKeys() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyLevel();
    void RegisterHotKeys();
    void UnregisterPlanHotKeys();
    bool FindItemByText(QTreeWidgetItem* item, const QString& text);

    std::function<QIcon(int)> m_planIcon;
    RunEditor m_editor;
    PlanSet m_plans;
    std::map<std::pair<int, int>, QShortcut*> m_shortcuts;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_filter = nullptr;
    QCheckBox* m_pollCheck = nullptr;
    QPushButton* m_setting = nullptr;
    PlanRunner m_runner;
};

// Only administrators set up plans and switch polling.
bool MaySetUpPlans();

} // namespace quorlen
