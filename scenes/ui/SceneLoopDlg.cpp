/*
 * Builds the scene tour dialogs on a shared base class. The matrix dialog has one list numbered
 * from 0 and a five-second minimum interval. The all-walls dialog has six tabbed lists numbered
 * from 1 and saves the store whenever an interval changes. The constructors call build, fill the
 * lists from copies of the store's scenes, call showState, and only then set m_ready, which lets
 * interval edits reach the store. OK starts the tour with the checked rows of every list or stops
 * a running one. A one-second timer then marks the active scene and its remaining time, reading
 * the loop under the tour lock. While a tour runs, every control in m_lockedWhileTouring is
 * disabled.
 */
#include "scenes/ui/SceneLoopDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/LangText.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneLoop.h"
#include "scenes/ui/SceneIcons.h"
#include "widgets/DialogButton.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

constexpr const char* kLoopSection = "SceneLoopDlg";
constexpr const char* kAllSection = "DlgSceneLoopAll";
constexpr int kTimerPeriodMs = 1000;
constexpr int kWallTabs = 6;
constexpr int kMaxHours = 23;
constexpr int kMaxMinutes = 59;
constexpr int kMaxSeconds = 59;
// The matrix tour's shortest interval when hours and minutes are zero, and also the seconds
// field's starting value.
constexpr int kMatrixMinSeconds = 5;
// The fields take what the operator types; the value is then clamped to the ranges above.
constexpr int kTypedMax = 99;
// The background of a checked row; unchecked rows go back to white.
const QColor kCheckedRow(124, 124, 114);

bool isChecked(const QTreeWidgetItem* row) {
    return row->checkState(CSceneTourDlgBase::kColNo) == Qt::Checked;
}

} // namespace

// Milliseconds are truncated to whole seconds, and the hours are not wrapped: 3723500 gives
// "1:02:03" and 90000000 gives "25:00:00".
QString TourTimeText(int ms) {
    const int s = ms / 1000;
    return QString::asprintf("%d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

CSceneTourDlgBase::CSceneTourDlgBase(CBaseSceneManager& store, bool matrix, QWidget* parent)
    : QDialog(parent), m_store(store), m_matrix(matrix) {}

CSceneTourDlgBase::~CSceneTourDlgBase() = default;

// The header texts come from the matrix or the all-walls pack section. Each list built here is
// appended to m_lists, so m_lists is in tab order, and in the all-walls dialog its index is the
// wall.
QTreeWidget* CSceneTourDlgBase::newTourList(QWidget* parent) {
    const char* listSection = m_matrix ? kLoopSection : kAllSection;
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({PackText(listSection, "strNO"), PackText(listSection, "strScene"),
                           PackText(listSection, "strSceneName"), PackText(listSection, "strRunTime"),
                           PackText(listSection, "strTimeLeft")});
    for (const auto& [column, width] :
         {std::pair{kColNo, 50}, std::pair{kColId, 100}, std::pair{kColName, 100}, std::pair{kColRunTime, 80},
          std::pair{kColTimeLeft, 80}}) {
        list->setColumnWidth(column, width);
    }
    // Only a change of the check column recolours the row. Each setBackground raises itemChanged
    // again, and comparing first means that second pass sets nothing.
    connect(list, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* row, int column) {
        if (column != kColNo) {
            return;
        }
        const QBrush background = isChecked(row) ? QBrush(kCheckedRow) : QBrush(Qt::white);
        for (int c = 0; c < kColumnCount; ++c) {
            if (row->background(c) != background) {
                row->setBackground(c, background);
            }
        }
    });
    m_lists.push_back(list);
    return list;
}

// Every button made here is disabled while a tour runs, through showState.
QPushButton* CSceneTourDlgBase::lockedButton(const char* key, const char* name) {
    QPushButton* b = NewDialogButton(PackText(kLoopSection, key), name, this);
    m_lockedWhileTouring.push_back(b);
    return b;
}

QGroupBox* CSceneTourDlgBase::buildOrderBox() {
    auto* order = new QGroupBox(PackText(kLoopSection, "strOrderAdjustment"), this);
    auto* orderLayout = new QHBoxLayout(order);
    QPushButton* up = lockedButton("strUpMove", "moveUp");
    QPushButton* down = lockedButton("strDownMove", "moveDown");
    QPushButton* first = lockedButton("strFirst", "moveFirst");
    QPushButton* last = lockedButton("strLast", "moveLast");
    for (QPushButton* b : {up, down, first, last}) {
        orderLayout->addWidget(b);
    }
    connect(up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(first, &QPushButton::clicked, this, [this] { OnMoveFirst(); });
    connect(last, &QPushButton::clicked, this, [this] { OnMoveLast(); });
    return order;
}

QGroupBox* CSceneTourDlgBase::buildIntervalBox() {
    auto* interval = new QGroupBox(PackText(kLoopSection, "strTimeInterval"), this);
    auto* intervalLayout = new QHBoxLayout(interval);
    // Each field is registered to be locked while touring, and any change to it runs
    // OnIntervalChanged.
    const auto field = [&](const char* key, const char* name) {
        auto* spin = new QSpinBox(interval);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(0, kTypedMax);
        intervalLayout->addWidget(spin);
        intervalLayout->addWidget(new QLabel(PackText(kLoopSection, key), interval));
        m_lockedWhileTouring.push_back(spin);
        connect(spin, &QSpinBox::valueChanged, this, [this] { OnIntervalChanged(); });
        return spin;
    };
    m_hours = field("strHour", "hours");
    m_minutes = field("strMinute", "minutes");
    m_seconds = field("strSecond", "seconds");
    {
        // The starting value is written with signals blocked, so no handler runs for it.
        const QSignalBlocker h(m_hours), m(m_minutes), s(m_seconds);
        m_seconds->setValue(kMatrixMinSeconds);
    }
    return interval;
}

// The matrix dialog gets one list and the all-walls dialog one tab per wall. The timer is only
// created here; OnOK starts it.
void CSceneTourDlgBase::build() {
    auto* layout = new QVBoxLayout(this);
    if (m_matrix) {
        auto* list = newTourList(this);
        list->setObjectName(QStringLiteral("tourList"));
        layout->addWidget(list);
    } else {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("wallTabs"));
        for (int wall = 0; wall < kWallTabs; ++wall) {
            auto* list = newTourList(m_tabs);
            list->setObjectName(QStringLiteral("tourList%1").arg(wall));
            m_tabs->addTab(list, PackText(kAllSection, "strScreenWall") + QString::number(wall + 1));
        }
        layout->addWidget(m_tabs);
    }

    auto* checks = new QHBoxLayout;
    QPushButton* checkAll = lockedButton("strCheckAll", "checkAll");
    QPushButton* unCheckAll = lockedButton("strUnCheckAll", "unCheckAll");
    QPushButton* inverse = lockedButton("strInverseCheckAll", "inverseCheck");
    for (QPushButton* b : {checkAll, unCheckAll, inverse}) {
        checks->addWidget(b);
    }
    layout->addLayout(checks);

    layout->addWidget(buildOrderBox());
    layout->addWidget(buildIntervalBox());

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel = new QPushButton(PackText(kLoopSection, "strCancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // The tab bar, or the single list, is locked as well, so the shown wall and the rows cannot
    // change while a tour runs.
    m_lockedWhileTouring.push_back(m_tabs ? static_cast<QWidget*>(m_tabs) : m_lists.front());

    connect(checkAll, &QPushButton::clicked, this, [this] { OnCheckAll(); });
    connect(unCheckAll, &QPushButton::clicked, this, [this] { OnUnCheckAll(); });
    connect(inverse, &QPushButton::clicked, this, [this] { OnInverseCheck(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });

    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

void CSceneTourDlgBase::fillList(QTreeWidget* list, int wall) {
    const int firstNumber = m_matrix ? 0 : 1;
    // The rows are a snapshot of the store's copy; the store is only reached again through
    // FindScene by scene id.
    const std::vector<CSceneHeadInfo> scenes = m_store.CopyScenes(wall);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const CSceneHeadInfo& scene = scenes[i];
        auto* row = new QTreeWidgetItem(list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(kColNo, Qt::Unchecked);
        row->setText(kColNo, QString::number(static_cast<int>(i) + firstNumber));
        row->setText(kColId, QString::number(scene.m_sceneID));
        row->setIcon(kColId, SceneIcon(scene.m_icon));
        row->setText(kColName, QString::fromStdString(scene.GetName()));
        row->setText(kColRunTime, TourTimeText(scene.m_loopTime));
        row->setText(kColTimeLeft, TourTimeText(scene.m_remainTime));
    }
    // The first row becomes current and its loop time is loaded into the fields. An empty wall
    // leaves the fields unchanged, so in the all-walls dialog they end up showing the last
    // non-empty wall.
    if (!scenes.empty()) {
        list->setCurrentItem(list->topLevelItem(0));
        setIntervalFields(scenes.front().m_loopTime);
    }
}

// A negative time counts as 0, and the hours are capped at the typed maximum of 99. For example,
// 5400000 ms gives 1 h 30 min 0 s. Signals are blocked so that loading the fields does not rewrite
// any scene.
void CSceneTourDlgBase::setIntervalFields(int ms) {
    const int s = std::max(ms, 0) / 1000;
    const QSignalBlocker h(m_hours), m(m_minutes), sec(m_seconds);
    m_hours->setValue(std::min(s / 3600, kTypedMax));
    m_minutes->setValue((s % 3600) / 60);
    m_seconds->setValue(s % 60);
}

QTreeWidget* CSceneTourDlgBase::ShownList() const {
    // A tab index of -1 falls back to the first list.
    return m_tabs ? m_lists[static_cast<std::size_t>(std::max(m_tabs->currentIndex(), 0))] : m_lists.front();
}

bool CSceneTourDlgBase::IsTimerRunning() const {
    return m_timer->isActive();
}

void CSceneTourDlgBase::OnCheckAll() {
    QTreeWidget* list = ShownList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->topLevelItem(i)->setCheckState(kColNo, Qt::Checked);
    }
}

void CSceneTourDlgBase::OnUnCheckAll() {
    QTreeWidget* list = ShownList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->topLevelItem(i)->setCheckState(kColNo, Qt::Unchecked);
    }
}

void CSceneTourDlgBase::OnInverseCheck() {
    QTreeWidget* list = ShownList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        row->setCheckState(kColNo, isChecked(row) ? Qt::Unchecked : Qt::Checked);
    }
}

// The matrix dialog moves the selected row, and the all-walls dialog moves the first checked row.
// With neither, nothing moves.
QTreeWidgetItem* CSceneTourDlgBase::rowToMove() const {
    QTreeWidget* list = ShownList();
    if (m_matrix) {
        const QList<QTreeWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? nullptr : selected.front();
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (isChecked(list->topLevelItem(i))) {
            return list->topLevelItem(i);
        }
    }
    return nullptr;
}

void CSceneTourDlgBase::renumber(QTreeWidget* list) const {
    const int firstNumber = m_matrix ? 0 : 1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        list->topLevelItem(i)->setText(kColNo, QString::number(i + firstNumber));
    }
}

// `to`: -1 up, +1 down, -2 top, +2 bottom.
void CSceneTourDlgBase::moveRow(int to) {
    // Any value other than -1, 1 or -2 moves the row to the bottom. A target outside the list or
    // equal to the row's own place does nothing, so moving the first row up has no effect.
    QTreeWidget* list = ShownList();
    QTreeWidgetItem* row = rowToMove();
    if (!row) {
        return;
    }
    const int count = list->topLevelItemCount();
    const int from = list->indexOfTopLevelItem(row);
    int target = from;
    switch (to) {
    case -1:
        target = from - 1;
        break;
    case 1:
        target = from + 1;
        break;
    case -2:
        target = 0;
        break;
    default:
        target = count - 1;
        break;
    }
    if (target < 0 || target >= count || target == from) {
        return;
    }
    // Taking the row first leaves count - 1 rows, so inserting at count - 1 appends it. The
    // numbers are positions, so every row is renumbered afterwards.
    list->takeTopLevelItem(from);
    list->insertTopLevelItem(target, row);
    list->setCurrentItem(row);
    renumber(list);
}

void CSceneTourDlgBase::OnMoveUp() {
    moveRow(-1);
}
void CSceneTourDlgBase::OnMoveDown() {
    moveRow(1);
}
void CSceneTourDlgBase::OnMoveFirst() {
    moveRow(-2);
}
void CSceneTourDlgBase::OnMoveLast() {
    moveRow(2);
}

// Ignored until the constructor has set m_ready. In the matrix dialog 0:00:03 becomes 0:00:05
// (5000 ms), and typed minutes of 75 become 59.
void CSceneTourDlgBase::OnIntervalChanged() {
    if (!m_ready) {
        return;
    }
    const int hours = std::clamp(m_hours->value(), 0, kMaxHours);
    const int minutes = std::clamp(m_minutes->value(), 0, kMaxMinutes);
    int seconds = std::clamp(m_seconds->value(), 0, kMaxSeconds);
    if (m_matrix && hours == 0 && minutes == 0 && seconds < kMatrixMinSeconds) {
        seconds = kMatrixMinSeconds;
    }
    // The largest result is 23*3600000 + 59*60000 + 59000 = 86399000, which fits in an int.
    const int ms = hours * 3600000 + minutes * 60000 + seconds * 1000;
    const QString text = TourTimeText(ms);
    QTreeWidget* list = ShownList();
    const int wall = m_matrix ? 0 : shownWall();
    // Only the checked rows of the shown list change. The store's scene with the same id on that
    // wall gets the new loop time, and in the all-walls dialog its remaining time as well.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (!isChecked(row)) {
            continue;
        }
        row->setText(kColRunTime, text);
        row->setText(kColTimeLeft, text);
        if (CSceneHeadInfo* scene = m_store.FindScene(row->text(kColId).toInt(), wall)) {
            scene->m_loopTime = ms;
            if (!m_matrix) {
                scene->m_remainTime = ms;
            }
        }
    }
    if (!m_matrix) {
        m_store.Save(nullptr, 1);
    }
    // The clamped values are written back with signals blocked, so the fields show what was stored
    // without running this handler again.
    const QSignalBlocker h(m_hours), m(m_minutes), s(m_seconds);
    m_hours->setValue(hours);
    m_minutes->setValue(minutes);
    m_seconds->setValue(seconds);
}

void CSceneTourDlgBase::OnOK() {
    if (IsSceneTourRunning()) {
        stopTour();
    } else {
        // When starting, every list is visited, not only the shown one. List i gives its checked
        // ids in row order as the tour of wall i, and their time-left text is reset to the run
        // time.
        for (int i = 0; i < ListCount(); ++i) {
            QTreeWidget* list = m_lists[static_cast<std::size_t>(i)];
            std::vector<int> ids;
            for (int r = 0; r < list->topLevelItemCount(); ++r) {
                QTreeWidgetItem* row = list->topLevelItem(r);
                if (isChecked(row)) {
                    ids.push_back(row->text(kColId).toInt());
                    row->setText(kColTimeLeft, row->text(kColRunTime));
                }
            }
            m_store.SetTourScenes(ids, i);
        }
        // The timer starts only when StartTour returns 1. showState runs after both branches, so
        // the button text and locks follow the real tour state.
        if (m_store.StartTour() == 1) {
            m_timer->start();
        }
    }
    showState();
}

void CSceneTourDlgBase::stopTour() {
    SetSceneTourState(kTourIdle);
    m_timer->stop();
}

// The button text depends on whether a tour runs. The all-walls dialog adds a mnemonic of &P while
// running and &S otherwise.
void CSceneTourDlgBase::showState() {
    const bool running = IsSceneTourRunning();
    const char* section = m_matrix ? kLoopSection : kAllSection;
    QString text = PackText(section, running ? "strIDOKText1" : "strIDOKText2");
    if (!m_matrix) {
        text += running ? QStringLiteral("(&P)") : QStringLiteral("(&S)");
    }
    m_ok->setText(text);
    for (QWidget* w : m_lockedWhileTouring) {
        w->setEnabled(!running);
    }
}

// The loop is read under SceneTourLock, and only ids and the remaining time are copied out. The
// lock is therefore released before any widget changes, and the early return also releases it. The
// previous index wraps: index 0 of 4 items gives 3, and a single item gives 0, the active one
// itself.
void CSceneTourDlgBase::OnTimer() {
    if (!IsSceneTourRunning()) {
        return;
    }
    const int wall = shownWall();
    int activeId = -1;
    int previousId = -1;
    int remain = 0;
    {
        SceneTourLock lock;
        CSceneLoop& loop = m_store.GetSceneLoop();
        int index = -1;
        const CLoopItem* active = loop.FindActiveItem(wall, index);
        if (!active) {
            return;
        }
        activeId = active->m_sceneID;
        remain = active->m_remainTime;
        const int count = loop.GetItemCount(wall);
        const int previous = index > 0 ? index - 1 : (count > 1 ? count - 1 : 0);
        if (const CLoopItem* item = loop.GetItemAt(previous, wall)) {
            previousId = item->m_sceneID;
        }
    }
    // Only checked rows of the shown list are updated. The active scene is selected and shows its
    // remaining time, and the previous scene is deselected.
    QTreeWidget* list = ShownList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (!isChecked(row)) {
            continue;
        }
        const int id = row->text(kColId).toInt();
        if (id == activeId) {
            row->setSelected(true);
            row->setText(kColTimeLeft, TourTimeText(remain));
        } else if (id == previousId) {
            row->setSelected(false);
        }
    }
}

// ---- All walls ----

CDlgSceneLoopAll::CDlgSceneLoopAll(CBaseSceneManager& store, QWidget* parent)
    : CSceneTourDlgBase(store, false, parent) {
    // All six walls are filled, and showState reflects a tour that may already be running. m_ready
    // is set last so that filling does not reach the store.
    setObjectName(QStringLiteral("dlgSceneLoopAll"));
    build();
    for (int wall = 0; wall < kWallTabs; ++wall) {
        fillList(m_lists[static_cast<std::size_t>(wall)], wall);
    }
    showState();
    m_ready = true;
}

CDlgSceneLoopAll::~CDlgSceneLoopAll() {
    // The wall tours end with the dialog.
    if (IsSceneTourRunning()) {
        stopTour();
    }
}

int CDlgSceneLoopAll::shownWall() const {
    // A tab index of -1 counts as wall 0.
    return std::max(m_tabs->currentIndex(), 0);
}

// ---- Matrix ----

CSceneLoopDlg::CSceneLoopDlg(CBaseSceneManager& matrixStore, QWidget* parent)
    : CSceneTourDlgBase(matrixStore, true, parent) {
    // Only wall 0 of the matrix store is listed.
    setObjectName(QStringLiteral("sceneLoopDlg"));
    build();
    fillList(m_lists.front(), 0);
    showState();
    m_ready = true;
}

int CSceneLoopDlg::shownWall() const {
    return 0;
}

void CSceneLoopDlg::reject() {
    // Cancel and Esc go through this override. While a tour runs they are refused with a warning;
    // otherwise the loop's threads are ended before the dialog closes.
    if (IsSceneTourRunning()) {
        PresentNotice(Notice::FromPack(kLoopSection, "strMessbox1", {}, MsgIcon::Warning));
        return;
    }
    m_store.GetSceneLoop().EndThreads();
    QDialog::reject();
}

} // namespace quorlen
