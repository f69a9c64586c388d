/*
 * Builds the scene dialog for one mode and fills its list with the scenes that the chosen store
 * holds for `m_wall`. Selecting a row copies its icon, name and shortcut flag into the manage
 * fields, and in load mode also into the id and name fields. Manage-mode edits change only the
 * rows until OK hands every row to `ApplySceneEdits`, while Delete acts on the store at once. A
 * save runs as a `SceneSaver` job: its outcome comes back on the application object's thread, is
 * dropped once the dialog is destroyed, and waits in `whenDue` until the saved-scene pause after
 * the popup has passed before `onSaved` files it and refreshes the lists.
 */
#include "scenes/ui/SceneManagerDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "base/LangText.h"
#include "link/CommandConventions.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "platform/HandOffMark.h"
#include "platform/Waits.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneEdits.h"
#include "scenes/ui/SceneIcons.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "SceneManagerDlg";
// The shortcut column holds either this mark or nothing, and the code reads the flag back by
// comparing the text to it, so the column text is the only copy of the flag.
const QString kCheckMark = QString(QChar(0x221A));
// Each row keeps its icon index under this role on the id column, so `applyEdits` and
// `onSelectionChanged` read the number back instead of the icon.
constexpr int kIconRole = Qt::UserRole;
constexpr int kNameMaxChars = 128;

const PackSection lang{kSection};

} // namespace

// `m_wall` reads `m_matrix`, and `m_store` reads it too, so these members must stay declared in
// this order: mode, matrix flag, wall, then store.
CSceneManagerDlg::CSceneManagerDlg(FrameSite& site, const SceneStores& stores, CCommunicateManager& link,
                                   int mode, QWidget* parent)
    : QDialog(parent), m_site(site), m_mode(mode), m_matrix(site.View().GetViewMode() == kViewModeMatrix),
      m_wall(m_matrix ? kMatrixWall : site.View().GetCurrentWall()), m_store(&stores.Of(m_matrix)),
      m_link(link) {
    setObjectName(QStringLiteral("sceneManagerDlg"));
    build();
    fillList();
    // Save mode starts on a free id with a default name made from `strScene` and that id; for a
    // free id of 7 the name field shows that text followed by 7.
    if (m_mode == kModeSave) {
        const int id = m_store->GetFreeSceneId();
        m_sceneId->setText(QString::number(id));
        m_sceneName->setText(lang("strScene") + QString::number(id));
    }
}

// Save callbacks hold their own copy of this flag, so clearing it makes an outcome that arrives
// later skip the dialog.
CSceneManagerDlg::~CSceneManagerDlg() {
    *m_alive = false;
}

QGroupBox* CSceneManagerDlg::buildListGroup() {
    auto* listGroup = new QGroupBox(lang("strSceneList"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    m_list = new QTreeWidget(listGroup);
    m_list->setObjectName(QStringLiteral("sceneList"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({lang("strSceneNO"), lang("strSceneName"), lang("strPopupMenu")});
    m_list->setColumnWidth(kColId, 100);
    m_list->setColumnWidth(kColName, 100);
    m_list->setColumnWidth(kColShortcut, 80);
    listLayout->addWidget(m_list);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnRowActivated(item); });
    return listGroup;
}

// The icon, name, shortcut and delete of the chosen row; shown in the manage mode only.
QGroupBox* CSceneManagerDlg::buildManageGroup() {
    m_manageGroup = new QGroupBox(lang("strSceneManager"), this);
    auto* manage = new QFormLayout(m_manageGroup);
    m_iconPicker = new QComboBox(m_manageGroup);
    m_iconPicker->setObjectName(QStringLiteral("iconPicker"));
    m_iconPicker->setIconSize(QSize(32, 32));
    for (int i = 0; i < kSceneIconCount; ++i) {
        m_iconPicker->addItem(SceneIcon(i, 32), QString());
    }
    manage->addRow(lang("strIcon"), m_iconPicker);
    m_rowName = new QLineEdit(m_manageGroup);
    m_rowName->setObjectName(QStringLiteral("rowName"));
    m_rowName->setMaxLength(kNameMaxChars);
    manage->addRow(lang("strName"), m_rowName);
    m_shortcut = new QCheckBox(lang("strAddRipid"), m_manageGroup);
    m_shortcut->setObjectName(QStringLiteral("shortcut"));
    m_delete = new QPushButton(lang("strDelete"), m_manageGroup);
    m_delete->setObjectName(QStringLiteral("deleteScene"));
    auto* manageButtons = new QHBoxLayout;
    manageButtons->addWidget(m_shortcut);
    manageButtons->addStretch();
    manageButtons->addWidget(m_delete);
    manage->addRow(manageButtons);
    // `activated`, `textEdited` and `clicked` fire only on user action, so when
    // `onSelectionChanged` sets these widgets in code the edits are not written back into the row.
    connect(m_iconPicker, &QComboBox::activated, this, [this](int index) {
        if (QTreeWidgetItem* row = selectedRow()) {
            row->setData(kColId, kIconRole, index);
            row->setIcon(kColId, SceneIcon(index));
        }
    });
    connect(m_rowName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QTreeWidgetItem* row = selectedRow()) {
            row->setText(kColName, text);
        }
    });
    connect(m_shortcut, &QCheckBox::clicked, this, [this](bool checked) {
        if (QTreeWidgetItem* row = selectedRow()) {
            row->setText(kColShortcut, checked ? kCheckMark : QString());
        }
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    return m_manageGroup;
}

void CSceneManagerDlg::build() {
    // Both tables are indexed by the mode value, so their order follows the enum: save, load,
    // manage.
    static const char* const kTitles[] = {"strText2", "strText1", "strText3"};
    static const char* const kOkTexts[] = {"strIDOKText1", "strIDOKText2", "strIDOKText3"};
    setWindowTitle(lang(kTitles[m_mode]));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildListGroup());

    layout->addWidget(buildManageGroup());

    auto* fields = new QFormLayout;
    m_sceneId = new QLineEdit(this);
    m_sceneId->setObjectName(QStringLiteral("sceneId"));
    // Ids 0-999 are accepted, but only save mode can type here, because the field is read-only in
    // the other modes.
    m_sceneId->setValidator(new QIntValidator(0, 999, m_sceneId));
    m_sceneName = new QLineEdit(this);
    m_sceneName->setObjectName(QStringLiteral("sceneName"));
    m_sceneName->setMaxLength(kNameMaxChars);
    auto* idLabel = new QLabel(lang("strSceneID"), this);
    auto* nameLabel = new QLabel(lang("strSceneName"), this);
    fields->addRow(idLabel, m_sceneId);
    fields->addRow(nameLabel, m_sceneName);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    layout->addLayout(fields);
    layout->addWidget(separator);

    auto* buttons = new QHBoxLayout;
    // The wall view's layout file: its File Open in load mode, its File Save in save mode.
    m_layoutFile = new QPushButton(lang("strLoccalFile"), this);
    m_layoutFile->setObjectName(QStringLiteral("layoutFileButton"));
    if (m_mode != kModeManage) {
        m_layoutFile->setToolTip(lang(m_mode == kModeLoad ? "strTip1" : "strTip2"));
        m_layoutFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    }
    buttons->addWidget(m_layoutFile);
    m_ok = new QPushButton(lang(kOkTexts[m_mode]), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_close = new QPushButton(lang("strClose"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    // `m_delete` exists only because `buildManageGroup` ran before this loop.
    for (QPushButton* b : {m_ok, m_close, m_delete, m_layoutFile}) {
        b->setAutoDefault(false); // Enter does nothing here
    }
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Manage mode shows only the list, the manage group and OK/Close; the other modes hide the
    // manage group and show the id/name fields and the layout-file button.
    const bool manageMode = m_mode == kModeManage;
    m_manageGroup->setVisible(manageMode);
    for (QWidget* w :
         std::initializer_list<QWidget*>{idLabel, nameLabel, m_sceneId, m_sceneName, separator}) {
        w->setVisible(!manageMode);
    }
    m_layoutFile->setVisible(!manageMode);
    m_sceneId->setReadOnly(m_mode != kModeSave);
    m_sceneName->setReadOnly(m_mode != kModeSave);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_layoutFile, &QPushButton::clicked, this, [this] { OnLayoutFile(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
}

// Rebuilds the list from a copy of the store's scenes, then selects the first row.
// `onSelectionChanged` is called directly so that the fields are also reset when the list is empty
// and nothing gets selected.
void CSceneManagerDlg::fillList() {
    m_list->clear();
    for (const CSceneHeadInfo& scene : m_store->CopyScenes(m_wall)) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(kColId, QString::number(scene.m_sceneID));
        row->setIcon(kColId, SceneIcon(scene.m_menuIcon));
        row->setData(kColId, kIconRole, scene.m_menuIcon);
        row->setText(kColName, QString::fromStdString(scene.GetName()));
        row->setText(kColShortcut, scene.m_shortcut != 0 ? kCheckMark : QString());
    }
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    onSelectionChanged();
}

QTreeWidgetItem* CSceneManagerDlg::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // The list allows a single selection, so the first selected item is the only one.
    return selected.isEmpty() ? nullptr : selected.front();
}

void CSceneManagerDlg::onSelectionChanged() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        // Index -1 leaves the icon picker blank while no row is chosen.
        m_iconPicker->setCurrentIndex(-1);
        m_rowName->clear();
        m_shortcut->setChecked(false);
        return;
    }
    m_iconPicker->setCurrentIndex(row->data(kColId, kIconRole).toInt());
    m_rowName->setText(row->text(kColName));
    m_shortcut->setChecked(row->text(kColShortcut) == kCheckMark);
    // In load mode the id field follows the selection, so OK recalls the row the operator picked.
    if (m_mode == kModeLoad) {
        m_sceneId->setText(row->text(kColId));
        m_sceneName->setText(row->text(kColName));
    }
}

void CSceneManagerDlg::message(const char* key, const char* titleKey) const {
    PresentNotice(Notice::FromPack(kSection, key, {}, MsgIcon::Warning, GetLangText(kSection, titleKey)));
}

void CSceneManagerDlg::OnOK() {
    switch (m_mode) {
    case kModeSave:
        saveScene();
        break;
    case kModeLoad:
        loadScene();
        break;
    default:
        applyEdits();
        break;
    }
}

// A double click in save mode first copies the row's id and name, which makes saving overwrite
// that scene; the overwrite question still comes first.
void CSceneManagerDlg::OnRowActivated(QTreeWidgetItem* item) {
    if (!item || m_mode == kModeManage) {
        return;
    }
    if (m_mode == kModeSave) {
        m_sceneId->setText(item->text(kColId));
        m_sceneName->setText(item->text(kColName));
    }
    OnOK();
}

void CSceneManagerDlg::saveScene() {
    bool numeric = false;
    int id = m_sceneId->text().toInt(&numeric);
    // Text that is not a number, such as an empty field, becomes id 0, and `CheckSceneToSave`
    // rules on it.
    if (!numeric) {
        id = 0;
    }
    const std::string name = m_sceneName->text().toStdString();
    if (const auto refusal = CheckSceneToSave(id, name)) {
        message(SceneSaveRefusalKey(*refusal), "strMessBox2");
        return;
    }
    // The owner's saver, when `SendThrough` handed one, is used so that a save can outlive the
    // dialog.
    SceneSaver& saver = m_saveThrough != nullptr ? *m_saveThrough : m_saver;
    if (saver.IsRunning()) {
        // An earlier save whose popup the operator closed is still waiting for the device; asked before
        // the overwrite question, whose Yes could not be acted on.
        PresentNotice(Notice(TemplateText("The last scene save is still waiting for the device. Try again "
                                          "once it has ended.",
                                          "上一次场景保存仍在等待设备应答，请稍后再试。",
                                          "上一次場景保存仍在等待設備應答，請稍後再試。")
                                 .toStdString(),
                             GetLangText(kSection, "strMessBox2"), MsgIcon::Warning));
        return;
    }
    // If the id already exists on this wall, any answer but Yes ends the save without starting it.
    if (m_store->FindSceneIndex(id, m_wall) >= 0 &&
        PresentNotice(Notice::FromPack(kSection, "strMessBox4", {}, MsgIcon::Warning,
                                       GetLangText(kSection, "strMessBox2"))
                          .Asking(MsgButtons::YesNo)) != kIdYes) {
        return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    // The outcome is filed a moment after the popup ended; the window stays live meanwhile.
    auto popupEnded = std::make_shared<std::optional<Clock::TimePoint>>();
    const bool started = saver.Run(
        m_link, id, m_wall,
        [](std::function<void()> work) { QMetaObject::invokeMethod(qApp, MarkHandOff(std::move(work))); },
        [this, alive, popupEnded](const SceneSaveOutcome& outcome) {
            if (*alive) {
                whenDue(popupEnded, [this, outcome] { onSaved(outcome); });
            }
        });
    // The moment `Run` returns is taken as the popup's end, and the saved-scene pause is counted
    // from it.
    if (started) {
        *popupEnded = GetClock()->Now();
    }
}

// Takes `left` as popup end plus pause minus now; for example, with an end at 100 ms, a 500 ms
// pause and now at 300 ms, `left` is 300 ms and a timer slice retries until now reaches 600 ms.
// The timers use `this` as their context, so retries stop when the dialog is destroyed.
void CSceneManagerDlg::whenDue(std::shared_ptr<std::optional<Clock::TimePoint>> popupEnded,
                               std::function<void()> work) {
    const std::shared_ptr<Clock> clock = GetClock();
    // An outcome may come while the popup's own loop still runs: it waits for the popup's end first.
    const Clock::Duration left = popupEnded->has_value()
                                     ? **popupEnded + GetWaits().sceneSavedPause - clock->Now()
                                     : Clock::Duration::max();
    if (left <= Clock::Duration::zero()) {
        work();
        return;
    }
    const std::chrono::milliseconds slice =
        popupEnded->has_value() ? clock->RealSlice(left) : std::chrono::milliseconds(1);
    QTimer::singleShot(slice, this,
                       [this, popupEnded, work = std::move(work)] { whenDue(popupEnded, work); });
}

SceneNameWrite CSceneManagerDlg::nameWriter() {
    // The device's status of a name write is not looked at, so the reply only ends the call.
    const LinkCallReceiver& receiver = m_sendThrough != nullptr ? *m_sendThrough : m_calls;
    // The writer captures references to the link and the receiver rather than copies, so it works
    // only while both live.
    return [&link = m_link, &receiver](const SceneNameInfo& info) {
        CallLink<int>(
            link.Calls(), receiver, "WSCN", [info](CCommunicateManager& on) { return on.CmdWSCN(info); },
            [](const LinkReply<int>&) {});
    };
}

void CSceneManagerDlg::onSaved(const SceneSaveOutcome& outcome) {
    // If `ApplySavedScene` refuses the outcome, the list and the main window are left as they
    // were.
    if (!ApplySavedScene(nameWriter(), *m_store, outcome, m_sceneName->text().toStdString())) {
        return;
    }
    fillList();
    // The quick-call buttons show the names of scenes 1-10.
    m_site.UpdateQuickCallButtons();
    m_site.RefreshSceneLists();
}

// The id comes from the id field, which the selection filled; an empty list recalls nothing.
void CSceneManagerDlg::loadScene() {
    if (m_list->topLevelItemCount() == 0) {
        return;
    }
    m_site.CallSceneById(m_sceneId->text().toInt());
}

void CSceneManagerDlg::applyEdits() {
    if (m_list->topLevelItemCount() == 0) {
        return;
    }
    std::vector<SceneRowEdit> rows;
    // Every row goes in list order, so the edits from all rows are applied together in a single
    // call.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        rows.push_back({row->text(kColId).toInt(), row->data(kColId, kIconRole).toInt(),
                        row->text(kColName).toStdString(), row->text(kColShortcut) == kCheckMark});
    }
    // A refused apply shows `strMessBox8` and skips the refresh of the quick-call buttons and the
    // scene lists.
    if (!ApplySceneEdits(nameWriter(), *m_store, m_wall, rows).applied) {
        message("strMessBox8", "strText3");
        return;
    }
    m_site.UpdateQuickCallButtons();
    m_site.RefreshSceneLists();
}

// Deletes from the store at once, without waiting for OK, then removes the row. The row that took
// its place is selected, or the first row if the last one went; with 3 rows, deleting index 2
// leaves count 2, so row 0 is selected.
void CSceneManagerDlg::OnDelete() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        return;
    }
    const int index = m_list->indexOfTopLevelItem(row);
    m_store->DeleteScene(row->text(kColId).toInt(), true);
    m_site.RefreshSceneLists();
    delete row;
    const int count = m_list->topLevelItemCount();
    if (count > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(index < count ? index : 0));
    }
    onSelectionChanged();
}

void CSceneManagerDlg::OnLayoutFile() {
    if (m_mode != kModeManage) {
        // The layout file's open or save goes through the main window's command, not through this
        // dialog.
        m_site.Commands().Trigger(m_mode == kModeLoad ? cmd::kFileOpen : cmd::kFileSave);
    }
}

// Return, Enter and Escape are swallowed before `QDialog` can treat them as accept or reject.
void CSceneManagerDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept(); // the dialog closes only through Close or its close box
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace quorlen
