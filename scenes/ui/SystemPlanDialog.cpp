/*
 * Builds the plan panel's widgets, loads the plan tree and its attributes from the plan file, and
 * hands the resulting plan set to the runner. The constructor starts the runner and the destructor
 * stops it. LoadPlanTree removes the old shortcuts before reading, so that RegisterHotKeys can
 * rebuild one application-wide QShortcut per distinct key combination. Double clicks, hot keys and
 * RunPlan all end in the runner. The setting button and the polling check do nothing unless the
 * current user is an administrator, and ApplyLevel hides them otherwise, again on every show.
 */
#include "scenes/ui/SystemPlanDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "base/LangText.h"
#include "platform/HandOffMark.h"
#include "scenes/ui/PlanHotKeys.h"
#include "scenes/ui/SystemPlanSetDialog.h"
#include "shell/CurrentUser.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

// The user level that MaySetUpPlans compares against; any other level hides and blocks the plan
// setup controls.
constexpr int kAdministrator = 2;

// The selection stays visible while the tree has no focus: black on white with a blue frame.
class KeptSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // True only for a selected, enabled item drawn while neither the item nor the tree widget
        // has focus; every other case gets the default painting.
        const bool keep = option.state.testFlag(QStyle::State_Selected) &&
                          !option.state.testFlag(QStyle::State_HasFocus) &&
                          option.state.testFlag(QStyle::State_Enabled) && option.widget != nullptr &&
                          !option.widget->hasFocus();
        if (!keep) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Painting a copy with the selected state removed gives the unselected background, and the
        // text is then forced to black.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        plain.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(painter, plain, index);
        painter->save();
        painter->setPen(QPen(QColor(0, 0, 255), 1));
        // Shrinking the rectangle by one pixel on the right and bottom keeps the one-pixel frame
        // inside the item's rectangle.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

bool MaySetUpPlans() {
    return GetCurrentUser().level == kAdministrator;
}

CSystemPlanDialog::CSystemPlanDialog(std::shared_ptr<PlanTargets> targets, const TimeScope& time,
                                     QWidget* parent, std::function<QIcon(int)> planIcon, RunEditor editor)
    : QWidget(parent), m_planIcon(std::move(planIcon)), m_editor(std::move(editor)),
      m_runner(
          std::move(targets),
          [this](const std::string& message) {
              // From the runner's worker: shown on the GUI thread, without holding the worker up.
              QMetaObject::invokeMethod(
                  this, MarkHandOff([message] { PresentNotice(Notice(message, {}, MsgIcon::Warning)); }),
                  Qt::QueuedConnection);
          },
          time) {
    setObjectName(QStringLiteral("planPanel"));
    // Without an injected editor, the real setup dialog is shown modally with the same icon
    // provider.
    if (!m_editor) {
        m_editor = [this](QWidget* owner) {
            CSystemPlanSetDialog dialog(owner, m_planIcon);
            dialog.exec();
        };
    }
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("planTree"));
    m_tree->setHeaderHidden(true);
    // A double click is taken by OnTreeDblClick to run a plan, so it must not also expand or
    // collapse the item.
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setItemDelegate(new KeptSelectionDelegate(m_tree));
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTreeDblClick(item); });
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("planFilter"));
    connect(m_filter, &QLineEdit::textChanged, this, &CSystemPlanDialog::OnFilterChange);
    m_pollCheck =
        new QCheckBox(QString::fromStdString(GetLangText("DlgSystemPlan", "strTurnOnAutoPoll")), this);
    m_pollCheck->setObjectName(QStringLiteral("autoPollCheck"));
    connect(m_pollCheck, &QCheckBox::clicked, this, [this] { OnPollCheck(); });
    m_setting = new QPushButton(QString::fromStdString(GetLangText("DlgSystemPlan", "strSet")), this);
    m_setting->setObjectName(QStringLiteral("settingButton"));
    connect(m_setting, &QPushButton::clicked, this, [this] { OnSetting(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pollCheck);
    bottom->addStretch();
    bottom->addWidget(m_setting);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree, 1);
    layout->addLayout(bottom);

    // The runner is started here, before the first LoadPlanTree passes it plans through SetPlans.
    m_runner.Start();
    LoadPlanTree();
    ApplyLevel();
}

CSystemPlanDialog::~CSystemPlanDialog() {
    m_runner.Stop();
}

void CSystemPlanDialog::showEvent(QShowEvent* event) {
    ApplyLevel(); // the operator may have signed in as someone else
    QWidget::showEvent(event);
}

void CSystemPlanDialog::ApplyLevel() {
    const bool admin = MaySetUpPlans();
    m_setting->setVisible(admin);
    m_pollCheck->setVisible(admin);
}

void CSystemPlanDialog::LoadPlanTree() {
    // Dropping the current shortcuts first means a key whose plans are gone no longer fires after
    // the reload.
    UnregisterPlanHotKeys();
    CTreeCtrlXML tree;
    // A file that was not read is left as it is; the panel starts with an empty tree.
    if (const PlanTreeLoad load = tree.LoadFromXml(PlanTreePath()); !load.notice.empty()) {
        PresentNotice(Notice(load.notice, {}, MsgIcon::Warning));
    }
    // The panel's tree is built without check boxes, unlike the setup dialog's tree.
    ShowPlanTree(*m_tree, tree.Items(), false);
    m_plans = BuildPlanSet(tree.GetItemAttributes());
    // One notice covers any number of damaged plan files.
    if (!m_plans.damagedFiles.empty()) {
        PresentNotice(kPlanFileDamagedNotice);
    }
    m_runner.SetPlans(m_plans);
    RegisterHotKeys();
}

void CSystemPlanDialog::RegisterHotKeys() {
    // The set removes duplicates: two plans stored with vK 65 and wM 2 share one combination and
    // so one shortcut.
    std::set<std::pair<int, int>> combinations;
    for (const auto& [id, entry] : m_plans.attributes) {
        if (entry.contains("vK") && entry.contains("wM")) {
            // The mask keeps only the modifier bits 1, 2 and 4; for example, a stored wM of 10
            // becomes 2.
            combinations.insert({AttributeNumber(entry, "vK"), AttributeNumber(entry, "wM") & 7});
        }
    }
    // One shortcut per combination runs every plan of that key.
    for (const auto& [vk, mods] : combinations) {
        const std::optional<QKeyCombination> key = QtKeyOfHotKey({vk, mods});
        // A combination with no Qt key gets no shortcut and is therefore also missing from
        // HotKeys.
        if (!key) {
            continue;
        }
        auto* shortcut = new QShortcut(QKeySequence(*key), this);
        // An application shortcut fires while any window of the application is active, not only
        // this panel.
        shortcut->setContext(Qt::ApplicationShortcut);
        // The captured values are passed in OnHotKey's order, modifiers first.
        connect(shortcut, &QShortcut::activated, this, [this, vk, mods] { OnHotKey(mods, vk); });
        m_shortcuts[{vk, mods}] = shortcut;
    }
}

void CSystemPlanDialog::UnregisterPlanHotKeys() {
    // Deleting each QShortcut also removes its connection; clearing the map makes HotKeys report
    // nothing until the next RegisterHotKeys.
    for (auto& [key, shortcut] : m_shortcuts) {
        delete shortcut;
    }
    m_shortcuts.clear();
}

std::vector<std::pair<int, int>> CSystemPlanDialog::HotKeys() const {
    // The keys come out in the map's order, sorted by vK and then by modifiers.
    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, shortcut] : m_shortcuts) {
        keys.push_back(key);
    }
    return keys;
}

void CSystemPlanDialog::RunPlan(int planId) {
    m_runner.RunPlan(planId);
}

void CSystemPlanDialog::AddPlanButtonsToRibbon(
    const std::function<void(int, const std::string&, int)>& add) const {
    for (const PlanButtonInfo& button : PlanButtons(m_plans)) {
        add(button.planId, button.title, button.iconIndex);
    }
}

void CSystemPlanDialog::OnHotKey(int modifiers, int virtualKey) {
    // Which plans a combination runs is left to the runner.
    m_runner.OnHotKey(modifiers, virtualKey);
}

void CSystemPlanDialog::OnPollCheck() {
    if (!MaySetUpPlans()) {
        return;
    }
    // The handler is connected to clicked, so isChecked already reflects the new state.
    m_runner.SetPolling(m_pollCheck->isChecked());
}

void CSystemPlanDialog::OnSetting() {
    if (!MaySetUpPlans()) {
        return;
    }
    // With the shortcuts gone, the plans' keys cannot run plans while the editor is open;
    // LoadPlanTree then reads back what the editor saved and registers the keys again.
    UnregisterPlanHotKeys();
    m_editor(window());
    LoadPlanTree();
}

void CSystemPlanDialog::OnTreeDblClick(QTreeWidgetItem* item) {
    if (item != nullptr) {
        // The plan id is the one ShowPlanTree stores in the UserRole of column 0.
        RunPlan(item->data(0, Qt::UserRole).toInt());
    }
}

// Depth-first, case-sensitive search that makes the first item whose text contains `text` current.
// It checks `item` itself, then walks its children (or, for a leaf, its following siblings) and
// recurses into each one. An empty `text` is contained in every label, so it matches the first
// item checked.
bool CSystemPlanDialog::FindItemByText(QTreeWidgetItem* item, const QString& text) {
    if (item->text(0).contains(text, Qt::CaseSensitive)) {
        m_tree->setCurrentItem(item);
        return true;
    }
    const auto nextSibling = [this](QTreeWidgetItem* at) -> QTreeWidgetItem* {
        QTreeWidgetItem* parent = at->parent();
        const int index = parent ? parent->indexOfChild(at) : m_tree->indexOfTopLevelItem(at);
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        // Past the last child of the parent, or past the last top-level item, there is no next
        // sibling.
        if (index + 1 >= count) {
            return nullptr;
        }
        return parent ? parent->child(index + 1) : m_tree->topLevelItem(index + 1);
    };
    for (QTreeWidgetItem* next = item->childCount() > 0 ? item->child(0) : nextSibling(item); next != nullptr;
         next = nextSibling(next)) {
        if (FindItemByText(next, text)) {
            return true;
        }
    }
    return false;
}

void CSystemPlanDialog::OnFilterChange(const QString& text) {
    // The item at the viewport's top-left corner, so the search starts from the scrolled position;
    // it falls back to the first top-level item, and an empty tree is left alone.
    QTreeWidgetItem* first = m_tree->itemAt(0, 0);
    if (first == nullptr) {
        first = m_tree->topLevelItem(0);
    }
    if (first != nullptr) {
        FindItemByText(first, text);
    }
}

} // namespace quorlen
