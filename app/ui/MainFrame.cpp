/*
 * Main application window that builds the ribbon, status bar, source and output panes and the two
 * top tool bars. Ribbon commands go through a CCommandRegistry whose gate checks both the current
 * user's level and the view mode. A 250 ms timer re-evaluates command states and notices a change
 * of user, which rebuilds the ribbon model from scratch. Scene lists, device panels and plan
 * buttons can arrive from other threads through onGuiThread and are replayed into each rebuilt
 * model. The window layout is kept in Workspace.ini in the configuration folder.
 */
#include "app/ui/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>

#include "app/CurrentUser.h"
#include "app/FrameSceneSource.h"
#include "app/Singletons.h"
#include "app/ViewModeRules.h"
#include "app/base/SysConfManager.h"
#include "app/ui/CommandRegistry.h"
#include "app/ui/MYToolBar.h"
#include "app/ui/OutlookBar.h"
#include "app/ui/QtBusyPopup.h"
#include "app/ui/RibbonBar.h"
#include "app/ui/ViewArea.h"
#include "devicecfg/ui/ConnectCommand.h"
#include "link/LinkStatus.h"
#include "model/3dSyncPortManager.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"

namespace quorlen {

namespace {

// Published at the end of the constructor, so GetMainFrame returns null until the window is fully
// built. The destructor clears it only while it still points at this window.
std::atomic<CMainFrame*> g_mainFrame{nullptr};

constexpr int kStateUpdatePeriodMs = 250;
// Passed to saveState and restoreState; a stored state with a different version is rejected by
// restoreState, and the default layout stays.
constexpr int kLayoutVersion = 1;
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;

QString layoutFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

} // namespace

CMainFrame* GetMainFrame() {
    return g_mainFrame.load();
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("Quorlen Management and Control Software"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1280, 800);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    CSysConfManager settings;
    // Slots 1 to 5 of m_wallEnabled are read from the WallSetState section, each defaulting to 0
    // when its key is absent.
    for (int wall = 1; wall < 6; ++wall) {
        m_wallEnabled[static_cast<std::size_t>(wall)] =
            settings.GetInt("WallSetState", "wall" + std::to_string(wall + 1), 0);
    }

    m_registry = new CCommandRegistry(this);
    m_view = new CViewArea(this);
    setCentralWidget(m_view);

    createRibbon();
    createStatusBar();
    createSourcePane();
    CreateOutputListPane();
    createWallScreenBar();
    createSceneCallBar();
    // The scene quick-call bar sits left of the screen-wall bar in the top row.
    addToolBar(Qt::TopToolBarArea, m_sceneBar);
    addToolBar(Qt::TopToolBarArea, m_wallBar);

    // Commands are bound before OnUserChanged, so the first ribbon built for the user already has
    // working actions. OnUserChanged also uses the view and the source tree, which must exist by
    // then.
    bindFrameCommands();
    OnUserChanged();
    // Runs after the tool bars and panes have been added, so the saved state can place them.
    restoreLayout();

    if (auto popup = std::dynamic_pointer_cast<QtBusyPopup>(GetBusyPopup())) {
        popup->SetOwner(this);
    }
    m_stateTimer = new QTimer(this);
    connect(m_stateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_stateTimer->start(kStateUpdatePeriodMs);
    // The first evaluation runs now rather than waiting for the first 250 ms tick.
    UpdateCommandStates();
    g_mainFrame.store(this);
}

CMainFrame::~CMainFrame() {
    CMainFrame* self = this;
    // Clears the global only if it still holds this window, so it never wipes a pointer to another
    // frame.
    g_mainFrame.compare_exchange_strong(self, nullptr);
    saveLayout();
}

bool CMainFrame::ShowBusyDialog(bool show, const std::string& text) {
    return GetBusyPopup()->ShowBusyDialog(show, text);
}

void CMainFrame::SetBusyText(const std::string& text) {
    GetBusyPopup()->SetBusyText(text);
}

void CMainFrame::onGuiThread(const std::function<void()>& work) {
    // Work already on the window's thread runs at once. From any other thread, the caller blocks
    // until the GUI thread has run it.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

// ---- Commands ----

void CMainFrame::bindFrameCommands() {
    // A command is usable only when the user's level permits it and the current view mode allows
    // it.
    m_registry->SetGate([this](int id) {
        return CRibbonModel::IsPermitted(GetCurrentUser().level, id) &&
               CViewModeRules::IsCommandAllowed(m_view->GetViewMode(), id);
    });

    m_registry->Bind(ribbon_cmd::kModeSwitch, [this] { OnSwitchMode(); });
    m_registry->SetEnableRule(ribbon_cmd::kModeSwitch,
                              [] { return CViewModeRules::IsSwitchEnabled(g_nViewModeLocked.load()); });

    // Each toggle shows its bar or pane when hidden and hides it otherwise; the check rule reports
    // it as checked while it is visible.
    m_registry->Bind(ribbon_cmd::kStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    m_registry->SetCheckRule(ribbon_cmd::kStatusBar, [this] { return !statusBar()->isHidden(); });
    m_registry->Bind(ribbon_cmd::kSourcePane, [this] { m_sourcePane->setVisible(m_sourcePane->isHidden()); });
    m_registry->SetCheckRule(ribbon_cmd::kSourcePane, [this] { return !m_sourcePane->isHidden(); });
    m_registry->Bind(ribbon_cmd::kQuickCallBar, [this] { m_sceneBar->setVisible(m_sceneBar->isHidden()); });
    m_registry->SetCheckRule(ribbon_cmd::kQuickCallBar, [this] { return !m_sceneBar->isHidden(); });
    // The output pane may not exist yet, in which case the first toggle creates and shows it.
    m_registry->Bind(ribbon_cmd::kOutputPane, [this] {
        if (m_outputPane) {
            m_outputPane->setVisible(m_outputPane->isHidden());
        } else {
            CreateOutputListPane()->show();
        }
    });
    m_registry->Bind(ribbon_cmd::kAppExit, [this] { close(); });
    BindConnectCommand(*m_registry, this);

    for (int id = ribbon_cmd::kFirstSceneCommand; id <= ribbon_cmd::kLastSceneCommand; ++id) {
        // For each id in the scene command range, command id kSceneBase + n calls scene n.
        m_registry->Bind(id, [this, id] { CallSceneById(id - ribbon_cmd::kSceneBase); });
    }
}

void CMainFrame::UpdateCommandStates() {
    // Polled on each timer tick. A changed user level rebuilds the whole ribbon; otherwise only
    // the enable and check states are refreshed.
    if (GetCurrentUser().level != m_ribbonUserLevel) {
        OnUserChanged();
    }
    m_registry->UpdateStates();
}

// ---- Ribbon ----

void CMainFrame::createRibbon() {
    m_ribbon = new CRibbonBar(m_registry, this);
    setMenuWidget(m_ribbon);
}

void CMainFrame::rebuildRibbon() {
    m_ribbon->SetModel(m_ribbonModel);
}

// Empty until a scene source is set. Otherwise it lists the scenes for the current wall, in matrix
// or non-matrix form according to the view mode.
std::vector<RibbonSceneEntry> CMainFrame::currentScenes() const {
    if (!m_scenes) {
        return {};
    }
    return m_scenes->ListScenes(m_view->GetViewMode() == kViewModeMatrix, m_view->GetCurrentWall());
}

void CMainFrame::OnUserChanged() {
    const int level = GetCurrentUser().level;
    m_ribbonUserLevel = level;
    // The model is built afresh for the level, so scene lists, device panels and plan buttons
    // added earlier are replayed onto it below.
    m_ribbonModel = CRibbonModel::Build(level);
    m_ribbonModel.RefreshSceneLists(m_view->GetViewMode(), currentScenes());
    // Device panels are added only once UpdateDevicePanels has run at least once.
    if (m_devicePanelsApplied) {
        m_ribbonModel.UpdateDevicePanels(GetGlobalManager()->GetDeviceSubType(),
                                         Get3dSyncPortManager()->GetPortCount());
    }
    for (const PlanButton& plan : m_plans) {
        m_ribbonModel.AddPlanButton(plan.id, plan.title, plan.icon);
    }
    rebuildRibbon();
    // A scene user cannot drag sources onto the wall.
    m_sourceTree->setEnabled(m_ribbonModel.GetLevel() != kLevelSceneUser);
    m_registry->UpdateStates();
}

void CMainFrame::RefreshSceneLists() {
    onGuiThread([this] {
        m_ribbonModel.RefreshSceneLists(m_view->GetViewMode(), currentScenes());
        rebuildRibbon();
        m_sceneBar->update();
    });
}

void CMainFrame::UpdateDevicePanels() {
    onGuiThread([this] {
        m_devicePanelsApplied = true;
        m_ribbonModel.UpdateDevicePanels(GetGlobalManager()->GetDeviceSubType(),
                                         Get3dSyncPortManager()->GetPortCount());
        rebuildRibbon();
        m_registry->UpdateStates();
    });
}

void CMainFrame::AddPlanButton(int planId, const std::string& title, int iconIndex) {
    onGuiThread([this, planId, title, iconIndex] {
        // Negative or already-known plan ids are ignored. Accepted plans are remembered, so a
        // later rebuild for another user keeps them.
        if (planId < 0 || std::any_of(m_plans.begin(), m_plans.end(),
                                      [planId](const PlanButton& p) { return p.id == planId; })) {
            return;
        }
        m_plans.push_back({planId, title, iconIndex});
        m_ribbonModel.AddPlanButton(planId, title, iconIndex);
        // A plan's command id is planId + kPlanBase. The call goes through RunPlan, which does
        // nothing until SetPlanRunner has been called.
        m_registry->Bind(planId + ribbon_cmd::kPlanBase, [this, planId] { RunPlan(planId); });
        rebuildRibbon();
    });
}

void CMainFrame::RunPlan(int planId) {
    if (m_planRunner) {
        m_planRunner(planId);
    }
}

void CMainFrame::SetPlanRunner(std::function<void(int planId)> runner) {
    m_planRunner = std::move(runner);
}

// ---- Scenes ----

void CMainFrame::SetSceneSource(std::shared_ptr<FrameSceneSource> source) {
    // Replacing the source refreshes the ribbon's scene lists and the quick-call buttons right
    // away.
    m_scenes = std::move(source);
    RefreshSceneLists();
    UpdateQuickCallButtons();
}

void CMainFrame::CallSceneById(int sceneId) {
    if (m_scenes) {
        m_scenes->CallScene(m_view->GetViewMode() == kViewModeMatrix, m_view->GetCurrentWall(), sceneId);
    }
    update();
}

// ---- Window layout ----

void CMainFrame::restoreLayout() {
    QSettings settings(layoutFile(), QSettings::IniFormat);
    // Absent keys give empty data, which restoreGeometry and restoreState refuse, so the
    // constructor's size and layout stay. The status bar then defaults to visible.
    restoreGeometry(settings.value(QStringLiteral("MainFrame/Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("MainFrame/State")).toByteArray(), kLayoutVersion);
    statusBar()->setVisible(settings.value(QStringLiteral("MainFrame/StatusBar"), true).toBool());
    // The source pane always comes back: a restored layout must not leave the operator without sources.
    m_sourcePane->show();
}

void CMainFrame::saveLayout() {
    // Skipped for a frame that is closed or destroyed before its first show. saveLayout runs from
    // both closeEvent and the destructor.
    if (!m_everShown) {
        return; // a window never shown has no layout worth keeping
    }
    // The next run starts on the wall canvas, so the bars are kept as the wall canvas shows them.
    const bool matrix = m_view->GetViewMode() == kViewModeMatrix;
    // In matrix mode the two bars are shown just for the save and hidden again afterwards, so the
    // stored state has them visible.
    if (matrix) {
        m_sceneBar->show();
        m_wallBar->show();
    }
    QSettings settings(layoutFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("MainFrame/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("MainFrame/State"), saveState(kLayoutVersion));
    settings.setValue(QStringLiteral("MainFrame/StatusBar"), !statusBar()->isHidden());
    settings.sync();
    if (matrix) {
        m_sceneBar->hide();
        m_wallBar->hide();
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    m_everShown = true;
    QMainWindow::showEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    saveLayout();
    QMainWindow::closeEvent(event);
}

} // namespace quorlen
