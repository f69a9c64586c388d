/*
 * Edits the plan tree file and the per-plan command files. LoadTree fills a tree with check boxes
 * from the plan file, and m_entries holds each item's attributes by id; m_entries feeds the plan
 * fields and is written back whole by SaveTreeFile. Clicking an item loads its attributes into the
 * fields and, for a plan, its commands into the table. Saving writes the fields back into that
 * item's entry, then saves the whole tree and the selected plan's commands. m_updating mutes
 * OnItemChanged while the code itself changes items, and m_toggled tells OnTreeClick that a click
 * has already toggled the check box.
 */
#include "scenes/ui/SystemPlanSetDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "scenes/ui/PlanHotKeys.h"
#include "scenes/ui/PlanPro.h"
#include "scenes/ui/ThirdPartyDeviceDlg.h"
#include "widgets/DialogButton.h"
#include "widgets/LargeIconComboBox.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Holds the item's plan id, which is also its key in m_entries.
constexpr int kIdRole = Qt::UserRole;
// The last accepted label, which is restored when an edit leaves the text empty.
constexpr int kLabelRole = Qt::UserRole + 1;
// The last known check state; OnItemChanged compares it with the live state to tell a check toggle
// from a label edit.
constexpr int kCheckRole = Qt::UserRole + 2;
// Ribbon icons 0-9 of a plan; 0 gives the plan no ribbon button.
constexpr int kPlanIconCount = 10;
// The icon field is a single line high, below the 34 pixels of the list's entries.
constexpr int kIconFieldHeight = 17;

// Notices for the selection and save checks of SaveSelectedPlan, OnAddCommand and OnSave.
const Notice kSelectPlan{"请选择对应的预案!"};
const Notice kSaveFailed{"保存失败了!"};
const Notice kSaved{"保存成功!"};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
// Texts of this dialog's section of the language pack.
QString Lang(const char* key) {
    return Q(GetLangText("DlgSystemPlanSet", key));
}

void AddItems(QTreeWidgetItem* parent, QTreeWidget& tree, const std::vector<PlanTreeItem>& items,
              bool checkable) {
    for (const PlanTreeItem& model : items) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, Q(model.label));
        item->setData(0, kIdRole, model.id);
        item->setData(0, kLabelRole, Q(model.label));
        // Checkable items start unchecked, with kCheckRole matching, so the user's first toggle
        // shows up as a change.
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, kCheckRole, static_cast<int>(Qt::Unchecked));
        }
        // Children are built recursively before the item's stored expansion is applied.
        AddItems(item, tree, model.children, checkable);
        item->setExpanded(model.expanded);
    }
}

PlanTreeItem ModelOf(const QTreeWidgetItem& item) {
    // The displayed text, not kLabelRole, becomes the saved label; children are read recursively
    // together with each item's expansion state.
    PlanTreeItem model{item.text(0).toStdString(), item.data(0, kIdRole).toInt(), item.isExpanded(), {}};
    for (int i = 0; i < item.childCount(); ++i) {
        model.children.push_back(ModelOf(*item.child(i)));
    }
    return model;
}

// Pre-order collection: a checked child of a checked item is collected as well as its parent.
void CollectChecked(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
    if (item->checkState(0) == Qt::Checked) {
        out.push_back(item);
    }
    for (int i = 0; i < item->childCount(); ++i) {
        CollectChecked(item->child(i), out);
    }
}

// The item's own id comes first, followed by every descendant's id.
void CollectIds(const QTreeWidgetItem* item, std::vector<int>& out) {
    out.push_back(item->data(0, kIdRole).toInt());
    for (int i = 0; i < item->childCount(); ++i) {
        CollectIds(item->child(i), out);
    }
}

} // namespace

std::vector<PlanTreeItem> PlanTreeItemsOf(const QTreeWidget& tree) {
    std::vector<PlanTreeItem> items;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        items.push_back(ModelOf(*tree.topLevelItem(i)));
    }
    return items;
}

void ShowPlanTree(QTreeWidget& tree, const std::vector<PlanTreeItem>& items, bool checkable) {
    // Any earlier items are cleared, so the tree shows only `items`.
    tree.clear();
    AddItems(nullptr, tree, items, checkable);
}

// In-place editors of the command list: the enabled and target columns are choice lists, the type column
// is not edited.
class PlanDeviceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The target names offered by the device column; FillDeviceChoices refreshes them.
    QStringList devices;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        switch (index.column()) {
        case CSystemPlanSetDialog::kColType:
            // No editor means type cells cannot be edited in place.
            return nullptr;
        case CSystemPlanSetDialog::kColEnable: {
            auto* box = new QComboBox(parent);
            // "Yes" is index 0 and "No" is index 1; setEditorData and setModelData both rely on
            // this order.
            box->addItems({Lang("strYes"), Lang("strNo")});
            return box;
        }
        case CSystemPlanSetDialog::kColDevice: {
            auto* box = new QComboBox(parent);
            box->addItems(devices);
            return box;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data().toString();
            if (index.column() == CSystemPlanSetDialog::kColEnable) {
                // Only the stored disabled text selects "No"; any other text shows "Yes".
                box->setCurrentIndex(text == Q(kDisabledText) ? 1 : 0);
            } else {
                // A device that is no longer in the list gives -1, which leaves the box empty.
                box->setCurrentIndex(box->findText(text));
            }
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (index.column() == CSystemPlanSetDialog::kColEnable) {
                // The cell holds the stored texts whatever the language shows.
                model->setData(index, Q(box->currentIndex() == 0 ? kEnabledText : kDisabledText));
            } else if (box->currentIndex() >= 0) {
                model->setData(index, box->currentText());
            }
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

CSystemPlanSetDialog::CSystemPlanSetDialog(QWidget* parent, std::function<QIcon(int)> planIcon,
                                           AskCommand ask, RunDeviceDialog devices)
    : QDialog(parent), m_planIcon(std::move(planIcon)), m_ask(std::move(ask)), m_devices(std::move(devices)) {
    setWindowTitle(TemplateText("System plan setting", "系统预案设置", "系統預案設定"));
    // The default command dialog returns its fields only when it is accepted; a cancel adds
    // nothing.
    if (!m_ask) {
        m_ask = [](QWidget* owner) -> std::optional<NewCommand> {
            CPlanPro pro(owner);
            if (pro.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return NewCommand{pro.m_name,    pro.m_isCustom, pro.m_enable,
                              pro.m_content, pro.m_device,   pro.m_delay};
        };
    }
    if (!m_devices) {
        m_devices = [](QWidget* owner) {
            CThirdPartyDeviceDlg dlg(owner);
            dlg.exec();
        };
    }
    // buildControls creates m_tree, m_commands and m_delegate, which LoadTree and
    // FillDeviceChoices then use.
    buildControls();
    LoadTree();
    FillDeviceChoices();
}

QPushButton* CSystemPlanSetDialog::planButton(const char* name, const QString& text,
                                              void (CSystemPlanSetDialog::*slot)()) {
    QPushButton* b = NewDialogButton(text, name, this);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// The plan tree with its group and plan buttons.
QVBoxLayout* CSystemPlanSetDialog::buildTreeColumn() {
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("planTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setExpandsOnDoubleClick(false);
    // Label editing starts on a double click or the edit key; turning off expand-on-double-click
    // keeps a double click from also folding the item.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnTreeClick(item); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &CSystemPlanSetDialog::OnItemChanged);

    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(planButton("addGroup", Lang("strAddgroup"), &CSystemPlanSetDialog::OnAddGroup));
    treeButtons->addWidget(planButton("addPlan", Lang("strAddPlans"), &CSystemPlanSetDialog::OnAddPlan));
    treeButtons->addWidget(
        planButton("deletePlans", Lang("strDeletegroup"), &CSystemPlanSetDialog::OnDeletePlans));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(Lang("strSystemplanlist"), this));
    left->addWidget(m_tree);
    left->addLayout(treeButtons);

    return left;
}

// The chosen plan's polling, timed call, icon and hot key.
QGridLayout* CSystemPlanSetDialog::buildPlanFields() {
    // Builds a narrow field that accepts whole numbers from 0 to `top`.
    const auto digits = [this](const char* name, int top) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new QIntValidator(0, top, edit));
        edit->setMaximumWidth(60);
        return edit;
    };
    m_autoPoll = new QCheckBox(Lang("strAutoPoll"), this);
    m_autoPoll->setObjectName(QStringLiteral("autoPoll"));
    m_timeCall = new QCheckBox(Lang("strTimeCall"), this);
    m_timeCall->setObjectName(QStringLiteral("timeCall"));
    const char* pollNames[] = {"pollH", "pollM", "pollS"};
    const char* callNames[] = {"callH", "callM", "callS"};
    // Timed-call fields are limited as clock values (hours up to 23, minutes and seconds up to
    // 59), while each polling field allows up to 99999.
    const int callTops[] = {23, 59, 59};
    auto* fields = new QGridLayout;
    fields->addWidget(m_autoPoll, 0, 0);
    fields->addWidget(new QLabel(Lang("strPollinginterval"), this), 0, 1);
    fields->addWidget(m_timeCall, 1, 0);
    fields->addWidget(new QLabel(Lang("strCallTime"), this), 1, 1);
    const QString units[] = {Lang("strHour"), Lang("strMinute"), Lang("strSecond")};
    for (int i = 0; i < 3; ++i) {
        m_poll[i] = digits(pollNames[i], 99999);
        m_call[i] = digits(callNames[i], callTops[i]);
        // In each row, the fields sit in grid columns 2, 4 and 6, each followed by its unit label.
        fields->addWidget(m_poll[i], 0, 2 + 2 * i);
        fields->addWidget(new QLabel(units[i], this), 0, 3 + 2 * i);
        fields->addWidget(m_call[i], 1, 2 + 2 * i);
        fields->addWidget(new QLabel(units[i], this), 1, 3 + 2 * i);
    }
    // The stored iconIndex is the entry's position, so all ten entries are there even when a picture is
    // missing: a blank one keeps the later icons at their indexes.
    m_icon = new CLargeIconComboBox(this);
    m_icon->setObjectName(QStringLiteral("iconChoice"));
    for (int i = 0; i < kPlanIconCount; ++i) {
        QIcon icon = m_planIcon ? m_planIcon(i) : QIcon();
        if (icon.isNull()) {
            QPixmap blank(CLargeIconComboBox::kListIconSize, CLargeIconComboBox::kListIconSize);
            blank.fill(Qt::transparent);
            icon = QIcon(blank);
        }
        m_icon->InsertIcon(i, i, icon);
    }
    m_icon->setFixedHeight(kIconFieldHeight);
    // No icon is shown until a plan's fields are loaded.
    m_icon->setCurrentIndex(-1);
    m_hotKey = new QKeySequenceEdit(this);
    m_hotKey->setObjectName(QStringLiteral("hotKey"));
    fields->addWidget(new QLabel(Lang("strQuickStart"), this), 2, 0);
    fields->addWidget(m_icon, 2, 1);
    fields->addWidget(new QLabel(Lang("strHotKey"), this), 2, 2, 1, 2);
    fields->addWidget(m_hotKey, 2, 4, 1, 4);

    return fields;
}

void CSystemPlanSetDialog::buildCommandTable() {
    m_commands = new QTableWidget(0, kColumnCount, this);
    m_commands->setObjectName(QStringLiteral("commandList"));
    m_commands->setHorizontalHeaderLabels({Lang("strColName"), Lang("strColCommandType"), Lang("strTurnOn"),
                                           Lang("strPlanCommandList"), Lang("strControlDev"),
                                           TemplateText("Delay", "延时", "延時")});
    const int widths[] = {50, 100, 40, 100, 100, 100};
    for (int c = 0; c < kColumnCount; ++c) {
        // The widths follow the header order: name, type, enabled, content, device, delay.
        m_commands->setColumnWidth(c, widths[c]);
    }
    m_commands->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets OnDeleteCommand remove several rows at once.
    m_commands->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_delegate = new PlanDeviceDelegate(m_commands);
    m_commands->setItemDelegate(m_delegate);
}

void CSystemPlanSetDialog::buildControls() {
    QVBoxLayout* left = buildTreeColumn();
    QGridLayout* fields = buildPlanFields();
    buildCommandTable();
    m_addCommand = planButton("addCommand", Lang("strAddCommand"), &CSystemPlanSetDialog::OnAddCommand);
    m_deleteCommand =
        planButton("deleteCommand", Lang("strDeleteCommand"), &CSystemPlanSetDialog::OnDeleteCommand);
    auto* commandButtons = new QHBoxLayout;
    commandButtons->addWidget(new QLabel(Lang("strPlanCommandList"), this));
    commandButtons->addStretch();
    commandButtons->addWidget(m_addCommand);
    commandButtons->addWidget(m_deleteCommand);
    commandButtons->addWidget(
        planButton("deviceManager", Lang("strDeviceManager"), &CSystemPlanSetDialog::OnDeviceManager));

    auto* save = planButton("save", Lang("strSave"), &CSystemPlanSetDialog::OnSave);
    auto* cancel = new QPushButton(Lang("strCancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    // Cancel only rejects; nothing is saved.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(save);
    closing->addWidget(cancel);

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(commandButtons);
    right->addWidget(m_commands);
    right->addLayout(closing);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);
    resize(900, 520);
}

QTreeWidgetItem* CSystemPlanSetDialog::MakeItem(const QString& label, int id) {
    // Same setup as a checkable item from AddItems, but left unattached; AddItem places it in the
    // tree.
    auto* item = new QTreeWidgetItem;
    item->setText(0, label);
    item->setData(0, kIdRole, id);
    item->setData(0, kLabelRole, label);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kCheckRole, static_cast<int>(Qt::Unchecked));
    return item;
}

void CSystemPlanSetDialog::LoadTree() {
    // Building the items would otherwise run OnItemChanged for each one.
    m_updating = true;
    CTreeCtrlXML tree;
    if (const PlanTreeLoad load = tree.LoadFromXml(PlanTreePath()); !load.notice.empty()) {
        PresentNotice(Notice(load.notice, {}, MsgIcon::Warning));
    }
    ShowPlanTree(*m_tree, tree.Items(), true);
    m_entries = tree.GetItemAttributes();
    // Clearing m_loaded makes the next click load its item's fields even when it has the same id
    // as before.
    m_loaded = nullptr;
    m_commands->setRowCount(0);
    m_updating = false;
}

void CSystemPlanSetDialog::FillDeviceChoices() {
    // Kept both here and in the delegate, so that editors opened later list the current devices.
    m_deviceChoices = PlanDeviceChoices();
    m_delegate->devices = m_deviceChoices;
}

void CSystemPlanSetDialog::FillCommandList(int planId) {
    const PlanCommandList list = LoadPlanCommands(planId);
    // A damaged command file still shows whatever commands were read, after the notice.
    if (list.damaged) {
        PresentNotice(kPlanFileDamagedNotice);
    }
    m_commands->setRowCount(0);
    for (const CPlanCommdInfo& c : list.commands) {
        const int row = m_commands->rowCount();
        m_commands->insertRow(row);
        // The cells follow the column constants' order; an m_Enable of 0 shows the disabled text,
        // and any other value shows the enabled text.
        const QString cells[] = {
            Q(c.m_commandName),    Q(c.m_funcType),   Q(c.m_Enable == 0 ? kDisabledText : kEnabledText),
            Q(c.m_commandContent), Q(c.m_controlDev), QString::number(c.m_delayTime)};
        for (int col = 0; col < kColumnCount; ++col) {
            m_commands->setItem(row, col, new QTableWidgetItem(cells[col]));
        }
    }
}

void CSystemPlanSetDialog::setFieldsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_autoPoll, m_timeCall, m_icon, m_hotKey, m_commands,
                                                      m_addCommand, m_deleteCommand}) {
        w->setEnabled(on);
    }
    for (int i = 0; i < 3; ++i) {
        m_poll[i]->setEnabled(on);
        m_call[i]->setEnabled(on);
    }
}

void CSystemPlanSetDialog::ShowGroupFields() {
    // A group has no fields of its own, so they are emptied and disabled and its command table
    // stays empty.
    setFieldsEnabled(false);
    m_autoPoll->setChecked(false);
    m_timeCall->setChecked(false);
    m_commands->setRowCount(0);
    for (int i = 0; i < 3; ++i) {
        m_poll[i]->clear();
        m_call[i]->clear();
    }
    m_icon->setCurrentIndex(-1);
    m_hotKey->clear();
}

void CSystemPlanSetDialog::ShowPlanFields(const PlanAttributes& entry) {
    setFieldsEnabled(true);
    // Fills the three edits only when the value has exactly three colon-separated pieces; for
    // example, "1:30:0" gives 1, 30 and 0. A missing or malformed value leaves the edits as they
    // were.
    const auto split3 = [&entry](const char* name, QLineEdit* const* edits) {
        const auto found = entry.find(name);
        if (found == entry.end()) {
            return;
        }
        const std::vector<std::string> pieces = SplitString(found->second, ':');
        if (pieces.size() == 3) {
            for (int i = 0; i < 3; ++i) {
                edits[i]->setText(Q(pieces[static_cast<std::size_t>(i)]));
            }
        }
    };
    split3("timepoll", m_poll);
    split3("timecall", m_call);
    const auto flag = [&entry](const char* name, QCheckBox* box) {
        if (const auto found = entry.find(name); found != entry.end()) {
            // Any stored value other than "0" checks the box; a missing key leaves the box
            // unchanged.
            box->setChecked(found->second != "0");
        }
    };
    flag("autoPoll", m_autoPoll);
    flag("isTimeCall", m_timeCall);
    const int icon = entry.contains("iconIndex") ? AttributeNumber(entry, "iconIndex") : 0;
    // A missing iconIndex shows icon 0; an index outside the list, such as 12, shows no icon.
    m_icon->setCurrentIndex(icon >= 0 && icon < m_icon->count() ? icon : -1);
    std::optional<QKeyCombination> key;
    if (entry.contains("vK") && entry.contains("wM")) {
        // The full stored wM is passed here, whereas the panel masks it with 7 before making
        // shortcuts.
        key = QtKeyOfHotKey({AttributeNumber(entry, "vK"), AttributeNumber(entry, "wM")});
    }
    if (key) {
        m_hotKey->setKeySequence(QKeySequence(*key));
    } else {
        m_hotKey->clear();
    }
}

void CSystemPlanSetDialog::StorePlanFields(PlanAttributes& entry, const QString& label, bool isGroup) const {
    const auto joined = [](QLineEdit* const* edits) {
        // Empty fields still join, so three blank edits store "::".
        return (edits[0]->text() + ':' + edits[1]->text() + ':' + edits[2]->text()).toStdString();
    };
    entry["Title"] = label.toStdString();
    entry["isGroup"] = isGroup ? "1" : "0";
    entry["autoPoll"] = m_autoPoll->isChecked() ? "1" : "0";
    entry["timepoll"] = joined(m_poll);
    entry["isTimeCall"] = m_timeCall->isChecked() ? "1" : "0";
    entry["timecall"] = joined(m_call);
    // With no icon chosen, the stored index is -1.
    entry["iconIndex"] = std::to_string(m_icon->currentIndex());
    StoredHotKey key;
    const QKeySequence sequence = m_hotKey->keySequence();
    if (!sequence.isEmpty()) {
        // Only the first key of the sequence is stored; an empty sequence, or a key HotKeyOfQtKey
        // cannot convert, stores a default-constructed StoredHotKey.
        key = HotKeyOfQtKey(sequence[0]).value_or(StoredHotKey{});
    }
    entry["vK"] = std::to_string(key.vK);
    entry["wM"] = std::to_string(key.wM);
}

int CSystemPlanSetDialog::NewId() const {
    // m_entries is ordered by id, so the last key is the highest; ids 0, 3 and 7 give 8, and an
    // empty map gives 0. Deleting the highest ids lets later items reuse them.
    return m_entries.empty() ? 0 : m_entries.rbegin()->first + 1;
}

void CSystemPlanSetDialog::OnTreeClick(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // A click off the check box checks the item's box (not its subtree); a click on the box has toggled
    // it already.
    const bool onBox = item == m_toggled;
    m_toggled = nullptr;
    if (!onBox && item->checkState(0) != Qt::Checked) {
        m_updating = true;
        item->setCheckState(0, Qt::Checked);
        item->setData(0, kCheckRole, static_cast<int>(Qt::Checked));
        m_updating = false;
    }
    // Clicking the item already shown returns here, so fields edited but not yet saved are not
    // reloaded.
    if (item == m_loaded) {
        return;
    }
    // m_loaded is set even when the item has no entry; in that case the fields keep their previous
    // contents.
    m_loaded = item;
    const auto found = m_entries.find(item->data(0, kIdRole).toInt());
    if (found == m_entries.end()) {
        return;
    }
    if (AttributeIs(found->second, "isGroup", "1")) {
        ShowGroupFields();
    } else {
        ShowPlanFields(found->second);
        FillCommandList(found->first);
    }
}

void CSystemPlanSetDialog::SetSubtreeCheck(QTreeWidgetItem* item, Qt::CheckState state) {
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // kCheckRole is updated along with each child's state, so that later changes to the child
        // are compared against the right state.
        child->setCheckState(0, state);
        child->setData(0, kCheckRole, static_cast<int>(state));
        SetSubtreeCheck(child, state);
    }
}

void CSystemPlanSetDialog::OnItemChanged(QTreeWidgetItem* item, int /*column*/) {
    // Set while this code or LoadTree changes items itself; the changes made below, including
    // SetSubtreeCheck, are therefore not handled again.
    if (m_updating) {
        return;
    }
    m_updating = true;
    const Qt::CheckState state = item->checkState(0);
    // A mismatch with kCheckRole means the check box changed; otherwise a text that differs from
    // kLabelRole means a label edit ended.
    if (item->data(0, kCheckRole).toInt() != static_cast<int>(state)) {
        item->setData(0, kCheckRole, static_cast<int>(state));
        // The click that toggled the box follows at once; later it no longer counts.
        m_toggled = item;
        QTimer::singleShot(0, this, [this] { m_toggled = nullptr; });
        if (item->childCount() > 0) {
            if (state == Qt::Checked) {
                // Checking a parent expands it so that its checked children are visible.
                item->setExpanded(true);
            }
            SetSubtreeCheck(item, state);
        }
        m_updating = false;
        return;
    }
    const QString old = item->data(0, kLabelRole).toString();
    if (item->text(0) == old) {
        m_updating = false;
        return;
    }
    // The end of a label edit: an empty text keeps the label; the selected item is saved either way.
    if (item->text(0).isEmpty()) {
        // Restoring the text emits itemChanged again, and that emission is ignored because
        // m_updating is still set.
        item->setText(0, old);
    } else {
        item->setData(0, kLabelRole, item->text(0));
    }
    m_updating = false;
    // SaveSelectedPlan saves the current item, so the edited item is made current first.
    m_tree->setCurrentItem(item);
    SaveSelectedPlan();
}

void CSystemPlanSetDialog::AddItem(bool group) {
    // Placement rule: under a selected group the new item becomes its last child; a new plan
    // beside a selected plan goes right after it; otherwise the item is added at the end of the
    // top level.
    QTreeWidgetItem* selected = m_tree->currentItem();
    bool selectedIsGroup = false;
    if (selected != nullptr) {
        const auto found = m_entries.find(selected->data(0, kIdRole).toInt());
        selectedIsGroup = found != m_entries.end() && AttributeIs(found->second, "isGroup", "1");
    }
    const int id = NewId();
    const QString label = group ? QStringLiteral("新分组") : QStringLiteral("新预案");
    m_updating = true;
    QTreeWidgetItem* item = MakeItem(label, id);
    if (selected != nullptr && selectedIsGroup) {
        selected->addChild(item);
    } else if (selected != nullptr && !group) {
        QTreeWidgetItem* parent = selected->parent();
        if (parent != nullptr) {
            parent->insertChild(parent->indexOfChild(selected) + 1, item);
        } else {
            m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(selected) + 1, item);
        }
    } else {
        m_tree->addTopLevelItem(item);
    }
    m_updating = false;
    PlanAttributes entry{{"ID", std::to_string(id)}};
    // The new entry takes whatever values the fields show at this moment, plus the default label
    // and the group flag.
    StorePlanFields(entry, label, group);
    m_entries[id] = std::move(entry);
    // Expand from the selected item onward: first child, else next sibling, else the parent's next sibling.
    const auto nextSibling = [this](QTreeWidgetItem* at) -> QTreeWidgetItem* {
        QTreeWidgetItem* parent = at->parent();
        const int index = parent ? parent->indexOfChild(at) : m_tree->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        if (index + 1 >= count) {
            return nullptr;
        }
        return parent ? parent->child(index + 1) : m_tree->topLevelItem(index + 1);
    };
    // With nothing selected, nothing is expanded.
    for (QTreeWidgetItem* at = selected; at != nullptr;) {
        at->setExpanded(true);
        if (at->childCount() > 0) {
            at = at->child(0);
        } else if (QTreeWidgetItem* sibling = nextSibling(at)) {
            at = sibling;
        } else {
            at = at->parent() ? nextSibling(at->parent()) : nullptr;
        }
    }
    // The new item is written to the plan file at once.
    SaveTreeFile();
}

void CSystemPlanSetDialog::OnAddGroup() {
    AddItem(true);
}

void CSystemPlanSetDialog::OnAddPlan() {
    AddItem(false);
}

bool CSystemPlanSetDialog::SaveTreeFile() {
    CTreeCtrlXML tree;
    // The displayed structure is saved together with every entry in m_entries, not only the
    // selected one.
    tree.Items() = PlanTreeItemsOf(*m_tree);
    tree.SetItemAttributes(m_entries);
    if (!tree.SaveToXml(PlanTreePath())) {
        PresentNotice(kPlanFileNotSavedNotice);
        return false;
    }
    return true;
}

bool CSystemPlanSetDialog::SaveCommands() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        return false;
    }
    // The table's rows are saved under the current item's id, so the table must be showing that
    // item's commands.
    const int id = item->data(0, kIdRole).toInt();
    std::vector<CPlanCommdInfo> commands;
    const auto cell = [this](int row, int col) {
        const QTableWidgetItem* it = m_commands->item(row, col);
        // A missing cell is saved as an empty string.
        return it ? it->text().toStdString() : std::string();
    };
    for (int row = 0; row < m_commands->rowCount(); ++row) {
        commands.push_back(CommandFromRow(id, cell(row, kColName), cell(row, kColType), cell(row, kColEnable),
                                          cell(row, kColContent), cell(row, kColDevice),
                                          cell(row, kColDelay)));
    }
    if (!SavePlanCommands(id, commands)) {
        PresentNotice(kPlanFileNotSavedNotice);
        return false;
    }
    return true;
}

CSystemPlanSetDialog::SaveResult CSystemPlanSetDialog::SaveSelectedPlan() {
    // An empty tree deletes the plan file; the error code absorbs a file that is already gone.
    CreateParentFolders(PlanTreePath());
    if (m_tree->topLevelItemCount() == 0) {
        std::error_code ec;
        std::filesystem::remove(PlanTreePath(), ec);
        return SaveResult::TreeDeleted;
    }
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        PresentNotice(kSelectPlan);
        return SaveResult::NoSelection;
    }
    const auto found = m_entries.find(item->data(0, kIdRole).toInt());
    if (found == m_entries.end()) {
        PresentNotice(kSaveFailed);
        return SaveResult::NoEntry;
    }
    // The entry is replaced only after StorePlanFields has filled the copy.
    PlanAttributes copy = found->second;
    StorePlanFields(copy, item->text(0), AttributeIs(copy, "isGroup", "1"));
    found->second = std::move(copy);
    const bool treeSaved = SaveTreeFile();
    // Commands are saved even if the tree save failed; the result is Saved only when both writes
    // succeed.
    const bool commandsSaved = SaveCommands();
    return treeSaved && commandsSaved ? SaveResult::Saved : SaveResult::WriteFailed;
}

void CSystemPlanSetDialog::OnSave() {
    const SaveResult result = SaveSelectedPlan();
    // NoSelection and NoEntry have shown their own notices, and a failed write has shown the
    // not-saved notice, so only success gets this one.
    if (result == SaveResult::Saved || result == SaveResult::TreeDeleted) {
        PresentNotice(kSaved);
    }
}

void CSystemPlanSetDialog::OnDeletePlans() {
    // Only an explicit Yes goes ahead with the deletion.
    if (PresentNotice(Notice("确定要删除吗?", "确认", MsgIcon::Information).Asking(MsgButtons::YesNo)) !=
        kIdYes) {
        return;
    }
    std::vector<QTreeWidgetItem*> checked;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        CollectChecked(m_tree->topLevelItem(i), checked);
    }
    // Everything below a deleted item goes with it, command files included: a later item given one of
    // those ids must not inherit its commands.
    for (QTreeWidgetItem* item : checked) {
        std::vector<int> ids;
        CollectIds(item, ids);
        for (int id : ids) {
            DeletePlanFile(id);
            m_entries.erase(id);
        }
    }
    SaveTreeFile();
    // Reloading from the file that was just saved rebuilds the tree without the deleted items and
    // resets m_entries, m_loaded and the table.
    LoadTree();
}

void CSystemPlanSetDialog::OnAddCommand() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const auto found = item ? m_entries.find(item->data(0, kIdRole).toInt()) : m_entries.end();
    // Commands are rejected when no item is selected or when the selected item is a group.
    if (item == nullptr || (found != m_entries.end() && AttributeIs(found->second, "isGroup", "1"))) {
        PresentNotice(kSelectPlan);
        return;
    }
    const std::optional<NewCommand> command = m_ask(this);
    if (!command) {
        return;
    }
    const int row = m_commands->rowCount();
    m_commands->insertRow(row);
    const QString cells[] = {Q(command->name),
                             Q(command->isCustom != 0 ? kFuncTypeCustom : kFuncTypeScene),
                             Q(command->enable != 0 ? kEnabledText : kDisabledText),
                             Q(command->content),
                             Q(command->device),
                             Q(command->delay)};
    for (int col = 0; col < kColumnCount; ++col) {
        m_commands->setItem(row, col, new QTableWidgetItem(cells[col]));
    }
    SaveCommands();
}

void CSystemPlanSetDialog::OnDeleteCommand() {
    std::vector<int> rows;
    for (const QModelIndex& index : m_commands->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Rows are removed from the highest index down, so earlier removals do not shift the later
    // ones; for example, rows 1 and 3 are removed as 3 and then 1.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        m_commands->removeRow(row);
    }
    // The table is saved even when no row was selected.
    SaveCommands();
}

void CSystemPlanSetDialog::OnDeviceManager() {
    m_devices(this);
    // Devices added or removed in the device dialog show up in the target choices at once.
    FillDeviceChoices();
}

void CSystemPlanSetDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnSave();
        // Accepting the key keeps it from QDialog's handling, so the dialog saves and stays open.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen
