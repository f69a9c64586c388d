#include "mainwindow/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>

#include "base/SysConfManager.h"
#include "devicecfg/ui/ConnectCommand.h"
#include "devicecfg/ui/PowerCommands.h"
#include "link/LinkStatus.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/ApplicationLook.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrameHost.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/QtMainFrameTarget.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/ViewArea.h"
#include "model/3dSyncPortManager.h"
#include "model/LoadTargets.h"
#include "overlays/ui/ClockFrameCommands.h"
#include "platform/BusyPopup.h"
#include "platform/HandOff.h"
#include "platform/Paths.h"
#include "scenes/ui/SceneCommands.h"
#include "shell/CurrentUser.h"
#include "shell/FrameSceneSource.h"
#include "shell/Singletons.h"
#include "shell/ViewModeRules.h"
#include "video/ui/PortTreeMenus.h"
#include "wall/WallViewModel.h"
#include "widgets/CommandRegistry.h"
#include "widgets/QtBusyPopup.h"

namespace quorlen {

namespace {

std::atomic<CMainFrame*> g_mainFrame{nullptr};

constexpr int kStateUpdatePeriodMs = 250;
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

    // The wall view's state and the frame's commands come first: the panes and bars ask them.
    m_wallView = std::make_shared<WallViewModel>();
    m_host = new MainFrameHost(*this);
    m_commands = std::make_unique<FrameCommands>(*m_wallView, *m_host);
    m_commands->State().look = LoadApplicationLook();
    ApplyApplicationLook(m_commands->State().look);

    m_registry = new CommandRegistry(this);
    m_view = new ViewArea(this);
    m_view->SetModel(m_wallView.get());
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

    bindFrameCommands();
    installFrameTarget();
    InstallPortTreeMenus(this);
    OnUserChanged();
    restoreLayout();

    if (auto popup = std::dynamic_pointer_cast<QtBusyPopup>(GetBusyPopup())) {
        popup->SetOwner(this);
    }
    m_stateTimer = new QTimer(this);
    connect(m_stateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_stateTimer->start(kStateUpdatePeriodMs);
    UpdateCommandStates();
    g_mainFrame.store(this);
}

CMainFrame::~CMainFrame() {
    CMainFrame* self = this;
    g_mainFrame.compare_exchange_strong(self, nullptr);
    if (GetMainFrameTarget() == m_target) {
        SetMainFrameTarget(nullptr);
    }
    m_target->SetHooks({});
    if (GetWallViewTarget() == m_wallView) {
        SetWallViewTarget(nullptr);
    }
    saveLayout();
}

bool CMainFrame::ShowBusyDialog(bool show, const std::string& text) {
    return GetBusyPopup()->ShowBusyDialog(show, text);
}

void CMainFrame::SetBusyText(const std::string& text) {
    GetBusyPopup()->SetBusyText(text);
}

void CMainFrame::onGuiThread(const std::function<void()>& work) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    // Nothing of it matters once the program is closing: the wait then ends at once.
    HandOffAndWait(
        [this](std::function<void()> call) {
            QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
        },
        work);
}

// ---- Commands ----

void CMainFrame::bindFrameCommands() {
    m_registry->SetGate([this](int id) {
        return CRibbonModel::IsPermitted(GetCurrentUser().level, id) &&
               ViewModeRules::IsCommandAllowed(m_view->GetViewMode(), id);
    });

    m_registry->Bind(ribbon_cmd::kModeSwitch, [this] { OnSwitchMode(); });
    m_registry->SetEnableRule(ribbon_cmd::kModeSwitch,
                              [] { return ViewModeRules::IsSwitchEnabled(g_nViewModeLocked.load()); });

    m_registry->Bind(ribbon_cmd::kStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    m_registry->SetCheckRule(ribbon_cmd::kStatusBar, [this] { return !statusBar()->isHidden(); });
    m_registry->Bind(ribbon_cmd::kAppExit, [this] { close(); });
    BindAboutCommand(*m_registry, this);
    BindConnectCommand(*m_registry, this);

    for (const int id : FrameCommands::CommandIds()) {
        m_registry->Bind(id, [this, id] { m_commands->Execute(id); });
        m_registry->SetEnableRule(id, [this, id] { return m_commands->IsEnabled(id); });
        if (m_commands->IsChecked(id)) {
            m_registry->SetCheckRule(id, [this, id] { return m_commands->IsChecked(id).value_or(false); });
        }
    }
    connect(m_host, &MainFrameHost::refreshTimerTicked, this, [this] { m_commands->OnRefreshTimer(); });

    for (int id = ribbon_cmd::kFirstSceneCommand; id <= ribbon_cmd::kLastSceneCommand; ++id) {
        m_registry->Bind(id, [this, id] { CallSceneById(id - ribbon_cmd::kSceneBase); });
    }
    BindSceneCommands(*this, *m_registry);
    BindPowerCommands(*this);
    BindClockFrameCommands(m_registry, this);
}

void CMainFrame::installFrameTarget() {
    QtMainFrameTarget::Hooks hooks;
    hooks.setSyncMode = [this](int mode) { m_commands->State().syncMode = mode; };
    hooks.refreshSourceTree = [this] { RefreshSourceTree(); };
    hooks.refreshOutputList = [this] { RefreshOutputList(); };
    // Around a refresh of the sources the tree keeps its scroll position and selected row.
    auto memo = std::make_shared<std::pair<int, int>>(0, -1);
    hooks.hideSourceTree = [this, memo] {
        memo->first = m_sourceTree->verticalScrollBar()->value();
        QTreeWidgetItem* item = m_sourceTree->currentItem();
        memo->second = item ? m_sourceTree->indexOfTopLevelItem(item) : -1;
        m_sourceTree->hide();
    };
    hooks.showSourceTree = [this, memo] {
        m_sourceTree->verticalScrollBar()->setValue(memo->first);
        if (QTreeWidgetItem* item = m_sourceTree->topLevelItem(memo->second)) {
            m_sourceTree->setCurrentItem(item);
        }
        m_sourceTree->show();
        m_sourceTree->update();
    };
    hooks.beginStartLoad = [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_view->setUpdatesEnabled(false);
    };
    hooks.endStartLoad = [this] {
        m_view->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    };
    hooks.updateQuickCallButtons = [this] { UpdateQuickCallButtons(); };
    hooks.refreshSceneLists = [this] { RefreshSceneLists(); };
    hooks.updateDevicePanels = [this] { UpdateDevicePanels(); };
    m_target = std::make_shared<QtMainFrameTarget>(std::move(hooks));
    SetMainFrameTarget(m_target);
    SetWallViewTarget(m_wallView);
}

void CMainFrame::SetZoomRatio(double ratio) {
    m_commands->SetZoomRatio(ratio);
}

void CMainFrame::SetRibbonCaption(int commandId, const std::string& caption) {
    m_ribbonCaptions[commandId] = caption;
    rebuildRibbon();
}

void CMainFrame::UpdateCommandStates() {
    if (GetCurrentUser().level != m_ribbonUserLevel) {
        OnUserChanged();
    }
    m_registry->UpdateStates();
}

// ---- Ribbon ----

void CMainFrame::createRibbon() {
    m_ribbon = new RibbonBar(m_registry, this);
    setMenuWidget(m_ribbon);
}

void CMainFrame::rebuildRibbon() {
    for (const auto& [id, caption] : m_ribbonCaptions) {
        m_ribbonModel.SetCaption(id, caption);
    }
    m_ribbon->SetModel(m_ribbonModel);
}

std::vector<RibbonSceneEntry> CMainFrame::currentScenes() const {
    if (!m_scenes) {
        return {};
    }
    return m_scenes->ListScenes(m_view->GetViewMode() == kViewModeMatrix, m_view->GetCurrentWall());
}

void CMainFrame::OnUserChanged() {
    const int level = GetCurrentUser().level;
    m_ribbonUserLevel = level;
    m_ribbonModel = CRibbonModel::Build(level);
    m_ribbonModel.RefreshSceneLists(m_view->GetViewMode(), currentScenes());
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
        if (planId < 0 || std::any_of(m_plans.begin(), m_plans.end(),
                                      [planId](const PlanButton& p) { return p.id == planId; })) {
            return;
        }
        m_plans.push_back({planId, title, iconIndex});
        m_ribbonModel.AddPlanButton(planId, title, iconIndex);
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
    restoreGeometry(settings.value(QStringLiteral("MainFrame/Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("MainFrame/State")).toByteArray(), kLayoutVersion);
    statusBar()->setVisible(settings.value(QStringLiteral("MainFrame/StatusBar"), true).toBool());
    // The source pane always comes back: a restored layout must not leave the operator without sources.
    m_sourcePane->show();
}

void CMainFrame::saveLayout() {
    if (!m_everShown) {
        return; // a window never shown has no layout worth keeping
    }
    // The next run starts on the wall canvas, so the bars are kept as the wall canvas shows them.
    const bool matrix = m_view->GetViewMode() == kViewModeMatrix;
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
