#pragma once
// The plan editor: the tree of plan groups and plans, each plan's timed call, polling, ribbon icon and hot
// key, and its command list. It writes the tree file and the plans' command files as the operator works;
// it never runs a plan.
#include <QDialog>
#include <QIcon>
#include <functional>
#include <optional>
#include <string>

#include "scenes/PlanFiles.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QKeySequenceEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace quorlen {

class CLargeIconComboBox;
class PlanDeviceDelegate;

class CSystemPlanSetDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { kColName, kColType, kColEnable, kColContent, kColDevice, kColDelay, kColumnCount };

    // The values of a new command, as the properties form gives them.
    struct NewCommand {
        std::string name;
        int isCustom = 1;
        int enable = 1;
        std::string content;
        std::string device;
        std::string delay;
    };
    using AskCommand = std::function<std::optional<NewCommand>(QWidget* parent)>;
    using RunDeviceDialog = std::function<void(QWidget* parent)>;

    // `planIcon` draws the ribbon icons 0-9 (an empty picture, or none, leaves that choice blank); `ask` and
    // `devices` replace the properties form and the external device dialog (tests).
    explicit CSystemPlanSetDialog(QWidget* parent = nullptr, std::function<QIcon(int)> planIcon = {},
                                  AskCommand ask = {}, RunDeviceDialog devices = {});

    void OnTreeClick(QTreeWidgetItem* item);
    void OnAddGroup();
    void OnAddPlan();
    void OnDeletePlans();
    void OnAddCommand();
    void OnDeleteCommand();
    void OnDeviceManager();
    void OnSave();

    const PlanAttributeMap& Entries() const { return m_entries; }
    QTreeWidgetItem* LoadedItem() const { return m_loaded; }
    QStringList DeviceChoices() const { return m_deviceChoices; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class SaveResult { Saved, TreeDeleted, NoSelection, NoEntry, WriteFailed };

    void buildControls();
    QPushButton* planButton(const char* name, const QString& text, void (CSystemPlanSetDialog::*slot)());
    QVBoxLayout* buildTreeColumn();
    QGridLayout* buildPlanFields();
    void buildCommandTable();
    void LoadTree();
    void FillDeviceChoices();
    void FillCommandList(int planId);
    void ShowGroupFields();
    void ShowPlanFields(const PlanAttributes& entry);
    void StorePlanFields(PlanAttributes& entry, const QString& label, bool isGroup) const;
    SaveResult SaveSelectedPlan();
    bool SaveTreeFile();
    bool SaveCommands();
    int NewId() const;
    void AddItem(bool group);
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void SetSubtreeCheck(QTreeWidgetItem* item, Qt::CheckState state);
    QTreeWidgetItem* MakeItem(const QString& label, int id);
    void setFieldsEnabled(bool on);

    std::function<QIcon(int)> m_planIcon;
    AskCommand m_ask;
    RunDeviceDialog m_devices;

    PlanAttributeMap m_entries;
    QTreeWidgetItem* m_loaded = nullptr;
    QTreeWidgetItem* m_toggled = nullptr;
    bool m_updating = false;
    QStringList m_deviceChoices;

    QTreeWidget* m_tree = nullptr;
    QCheckBox* m_autoPoll = nullptr;
    QLineEdit* m_poll[3] = {};
    QCheckBox* m_timeCall = nullptr;
    QLineEdit* m_call[3] = {};
    CLargeIconComboBox* m_icon = nullptr;
    QKeySequenceEdit* m_hotKey = nullptr;
    QTableWidget* m_commands = nullptr;
    PlanDeviceDelegate* m_delegate = nullptr;
    QPushButton* m_addCommand = nullptr;
    QPushButton* m_deleteCommand = nullptr;
};

// The tree as the plan tree model holds it (labels, ids, order).
std::vector<PlanTreeItem> PlanTreeItemsOf(const QTreeWidget& tree);
// Replaces the widget's items with the model's.
void ShowPlanTree(QTreeWidget& tree, const std::vector<PlanTreeItem>& items, bool checkable);

} // namespace quorlen
