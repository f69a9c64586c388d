/*
 * Builds the main window, wires its commands and keeps the ribbon and window layout up to date.
 * The constructor's order matters: the wall view model, frame commands and registry come first,
 * then the view area, ribbon, panes and bars, then command registration, the load target, the
 * first ribbon build and the saved layout, and only then is the frame published through
 * GetMainFrame and the frame site. Every command runs through the registry, whose gate checks both
 * the user's level and the view mode; a 250 ms timer re-evaluates command states and notices user
 * changes. The ribbon model is rebuilt wholesale whenever anything changes, from the level,
 * language list, scenes, device panels, plan buttons and stored captions. Calls that may come from
 * worker threads go through onGuiThread. The layout is written to Workspace.ini on close and again
 * on destruction, but only once the window has been shown.
 */
#include "mainwindow/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <utility>

#include "base/SysConfManager.h"
#include "devicecfg/ui/BackupCommands.h"
#include "devicecfg/ui/DeviceCfgCommands.h"
#include "devicecfg/ui/DeviceInfoCommands.h"
#include "devicecfg/ui/PortDialogCommands.h"
#include "devicecfg/ui/PortTimingCommands.h"
#include "link/LinkStatus.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/ApplicationLook.h"
#include "mainwindow/DlgTimerSet.h"
#include "mainwindow/FrameIcons.h"
#include "mainwindow/GuiThreadCall.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrameHost.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/QtMainFrameTarget.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/SceneStoreWiring.h"
#include "mainwindow/SubsystemParts.h"
#include "mainwindow/SwitchPageSite.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/WallViewSeams.h"
#include "mainwindow/WindowPlacement.h"
#include "matrix/ui/FrontMatrixCommands.h"
#include "model/3dSyncPortManager.h"
#include "model/BlendOutputManager.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "overlays/ui/BaseMapCommands.h"
#include "overlays/ui/ClockFrameCommands.h"
#include "overlays/ui/InputLogoCommands.h"
#include "overlays/ui/SubtitleCommands.h"
#include "platform/BusyPopup.h"
#include "platform/HandOff.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "scenes/ui/SceneCommands.h"
#include "scenes/ui/SystemPlanDialog.h"
#include "shell/AppSession.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/FrameSceneSource.h"
#include "shell/PortTreeView.h"
#include "shell/ResourceStrings.h"
#include "shell/Singletons.h"
#include "shell/ViewModeRules.h"
#include "shell/ui/ShellCommands.h"
#include "video/ui/CameraCommands.h"
#include "video/ui/PortTreeMenus.h"
#include "video/ui/PreviewCardCommands.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "wall/ui/WallCommands.h"
#include "widgets/CommandRegistry.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/QtBusyPopup.h"

namespace quorlen {

namespace {

// Atomic so GetMainFrame can be read from any thread; it is stored only at the end of the
// constructor and cleared only by the same frame's destructor.
std::atomic<CMainFrame*> g_mainFrame{nullptr};

// Four command-state refreshes a second, so a change of the logged-in user reaches the ribbon
// within a quarter second.
constexpr int kStateUpdatePeriodMs = 250;
// Passed to both saveState and restoreState; Qt refuses a stored state written with a different
// version, so raising it discards old pane layouts.
constexpr int kLayoutVersion = 1;
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;

QString layoutFile() {
    return QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
}

} // namespace

// Null before the first frame finishes construction and after its destructor has run.
CMainFrame* GetMainFrame() {
    return g_mainFrame.load();
}

CMainFrame::CMainFrame(AppContext& context, SubsystemParts& subsystems, QWidget* parent)
    : QMainWindow(parent), m_context(context), m_subsystems(subsystems) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QString::fromStdString(GetResourceString(kIdsAppName)));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1280, 800);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    // The wall view's state and the frame's commands come first: the panes and bars ask them.
    auto wallView = std::make_shared<SwitchPageWallViewModel>();
    wallView->RestoreLastTriedLayout();
    // The local pointer keeps the concrete switch-page type that InstallSwitchPage needs below,
    // while the member holds it as a WallViewModel.
    m_wallView = wallView;
    m_host = new MainFrameHost(*this);
    m_commands =
        std::make_unique<FrameCommands>(m_context.Model(), *m_wallView, *m_host, nullptr, m_wallView);
    // The look is applied before any pane or bar is built.
    m_commands->State().look = LoadApplicationLook();
    ApplyApplicationLook(m_commands->State().look);

    // Must exist before createRibbon, which hands it to the RibbonBar.
    m_registry = new CommandRegistry(this);
    m_view = new ViewArea(this);
    m_view->SetModel(m_wallView.get());
    m_view->SetCanvasWidget(new CGridView(*m_wallView, m_commands.get(), CanvasPartsOf(m_context)));
    // Built after SetCanvasWidget because it takes the canvas widget the view now holds.
    m_wallSeams = std::make_shared<WallViewSeams>(m_wallView, m_view->GetCanvasWidget());
    m_view->SetSwitchZoomLevel(LoadSwitchZoomLevel());
    InstallSwitchPage(m_context.Model(), *m_view, *wallView);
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

    // Runs after the panes and bars exist, because the gate reads m_view and the registrations
    // reach into the frame.
    registerCommands();
    // The plan panel on the plan page; the plans' ribbon buttons are made once, here.
    auto* plans = new CSystemPlanDialog(MakeLinkPlanTargets(m_context.Model().link), m_context.Time(),
                                        nullptr, &FrameIcons::PlanImage);
    SetPlanPageWidget(plans);
    SetPlanRunner([plans](int planId) { plans->RunPlan(planId); });
    // Each button goes through AddPlanButton, which drops negative and repeated plan ids.
    plans->AddPlanButtonsToRibbon(
        [this](int planId, const std::string& title, int icon) { AddPlanButton(planId, title, icon); });
    installFrameTarget();
    installPortTrees();
    // The first ribbon build; it needs the registry, the view and the source tree, so it cannot
    // come earlier.
    OnUserChanged();
    // Last of the widget steps, because restoreState matches docks and toolbars by their object
    // names and can only place those already created.
    restoreLayout();

    // Only a Qt busy popup is given this window as its owner; any other popup type is left as it
    // is.
    if (auto popup = std::dynamic_pointer_cast<QtBusyPopup>(GetBusyPopup())) {
        popup->SetOwner(this);
    }
    m_stateTimer = new QTimer(this);
    connect(m_stateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_stateTimer->start(kStateUpdatePeriodMs);
    // One immediate update so the states are right before the first timer tick.
    UpdateCommandStates();
    // Published only now, so GetMainFrame never hands out a frame still being built.
    g_mainFrame.store(this);
    SetFrameSite(this);
}

CMainFrame::~CMainFrame() {
    // The seams are detached first, before anything they reach is torn down.
    m_wallSeams->Detach();
    CMainFrame* self = this;
    // compare_exchange clears the global only while it still points at this frame, so a newer
    // frame is not unpublished.
    g_mainFrame.compare_exchange_strong(self, nullptr);
    if (GetFrameSite() == this) {
        SetFrameSite(nullptr);
    }
    // The shared load targets are reset only if they still point at this frame's target and wall
    // view; another frame's entries stay.
    if (m_loadTargets->MainFrame() == m_target) {
        m_loadTargets->SetMainFrame(nullptr);
    }
    // Drops the hooks, whose lambdas capture this frame.
    m_target->SetHooks({});
    if (m_loadTargets->WallView() == m_wallView) {
        m_loadTargets->SetWallView(nullptr);
    }
    SetPortTreeView({});
    // Must run before the view is deleted, because saveLayout reads the view mode from m_view.
    saveLayout();
    // The canvas works on the wall view's state, which goes with the members before the children.
    delete m_view;
    m_view = nullptr;
}

bool CMainFrame::ShowBusyDialog(bool show, const std::string& text) {
    // Assumes a process busy popup exists.
    return GetBusyPopup()->ShowBusyDialog(show, text);
}

void CMainFrame::SetBusyText(const std::string& text) {
    GetBusyPopup()->SetBusyText(text);
}

void CMainFrame::onGuiThread(const std::function<void()>& work) {
    RunOnThreadOf(*this, work);
}

// ---- Commands ----

void CMainFrame::registerCommands() {
    // The gates every command passes, whoever registered it.
    m_registry->SetGate([this](int id) {
        // Both tests must pass: a command permitted for the user's level still stays off in a view
        // mode that disallows it.
        return CRibbonModel::IsPermitted(GetCurrentUser().level, id) &&
               ViewModeRules::IsCommandAllowed(m_view->GetViewMode(), id);
    });

    m_registry->Register(
        cmd::kModeSwitch,
        {.run = [this] { OnSwitchMode(); },
         .enabled = [] { return ViewModeRules::IsSwitchEnabled(g_nViewModeLocked.load()); }});
    m_registry->Register(cmd::kStatusBar,
                         {.run = [this] { statusBar()->setVisible(statusBar()->isHidden()); },
                          .checked = [this] { return !statusBar()->isHidden(); }});
    m_registry->Register(cmd::kAppExit, {.run = [this] { close(); }});
    m_registry->Register(cmd::kAbout, {.dialog = [this] {
                             CAboutDlg dialog(m_context, this);
                             return dialog.exec() == QDialog::Accepted;
                         }});
    // Each frame command runs and is enabled through FrameCommands by its id.
    for (const int id : FrameCommands::CommandIds()) {
        CommandRegistry::Command command{.run = [this, id] { m_commands->Execute(id); },
                                         .enabled = [this, id] { return m_commands->IsEnabled(id); }};
        // A check state is registered only for commands whose IsChecked yields a value at
        // registration time; a command without one then never shows a check mark.
        if (m_commands->IsChecked(id)) {
            command.checked = [this, id] { return m_commands->IsChecked(id).value_or(false); };
        }
        m_registry->Register(id, std::move(command));
    }
    m_registry->Register(cmd::kPeriodicRefresh, {.dialog = [this] {
                             // The dialog applies the chosen interval through the callback; the
                             // host's timer ticks then call OnRefreshTimer.
                             CDlgTimerSet dialog(
                                 [this](int seconds) { m_commands->SetRefreshInterval(seconds); }, this);
                             return dialog.exec() == QDialog::Accepted;
                         }});
    connect(m_host, &MainFrameHost::refreshTimerTicked, this, [this] { m_commands->OnRefreshTimer(); });

    // Each subsystem's commands.
    RegisterShellCommands(*this, m_context);
    RegisterWallCommands(*this, m_context);
    RegisterSceneCommands(*this, m_context, m_wallSeams, ContextSceneStores(m_subsystems, m_context));
    RegisterDeviceCfgCommands(*this, m_context);
    RegisterDeviceInfoCommands(*this, m_context);
    RegisterPortDialogCommands(*this, m_context);
    RegisterPortTimingCommands(*this, m_context);
    RegisterBackupCommands(*this, m_context, m_wallSeams);
    RegisterClockCommands(*this, m_context);
    RegisterSubtitleCommands(*this, m_context);
    RegisterBaseMapCommands(*this, m_context);
    RegisterInputLogoCommands(*this, m_context);
    RegisterCameraCommands(*this, m_context, m_subsystems.Cameras());
    RegisterFrontMatrixCommands(*this, m_context);
    RegisterPreviewCardCommands(*this, m_context, m_wallSeams);
    registerPreviewCommands();
    registerEchoCommands();
    // Installed after every registration, since the tree menus use the registered commands.
    InstallPortTreeMenus(*this, m_context, m_subsystems.Cameras(), m_wallView);
}

void CMainFrame::installFrameTarget() {
    QtMainFrameTarget::Hooks hooks;
    // The target calls back into this frame through these hooks; the destructor clears them.
    hooks.setSyncMode = [this](int mode) { m_commands->State().syncMode = mode; };
    hooks.refreshSourceTree = [this] { RefreshSourceTree(); };
    hooks.refreshOutputList = [this] { RefreshOutputList(); };
    // Around a refresh of the sources the tree keeps its scroll position and selected row.
    hooks.hideSourceTree = [this] { static_cast<CKDTreeCtrl*>(m_sourceTree)->OnSaveTreeState(); };
    hooks.showSourceTree = [this] { static_cast<CKDTreeCtrl*>(m_sourceTree)->OnRestoreTreeState(); };
    // The load shows its own busy popup; the canvas waits to repaint until the load's picture is whole.
    hooks.beginStartLoad = [this] { m_view->setUpdatesEnabled(false); };
    hooks.endStartLoad = [this] { m_view->setUpdatesEnabled(true); };
    hooks.updateQuickCallButtons = [this] { UpdateQuickCallButtons(); };
    hooks.refreshSceneLists = [this] { RefreshSceneLists(); };
    hooks.updateDevicePanels = [this] { UpdateDevicePanels(); };
    m_target = std::make_shared<QtMainFrameTarget>(std::move(hooks));
    // From here the shared load targets reach this frame and its wall view; the destructor undoes
    // this only while they are unchanged.
    m_loadTargets->SetMainFrame(m_target);
    m_loadTargets->SetWallView(m_wallView);
    m_wallSeams->SetPortPanes(m_target);
}

FrameView& CMainFrame::View() {
    return *m_wallView;
}

void CMainFrame::RefreshSwitchPage() {
    m_wallView->RefreshSwitchPage();
}

QWidget* CMainFrame::Canvas() {
    return m_view->GetCanvasWidget();
}

void CMainFrame::SetViewModeAndSwitch(int viewMode) {
    m_view->SetViewMode(viewMode);
    OnSwitchMode();
}

void CMainFrame::SetLinkStateText(const QString& text) {
    // The label is found by object name; without it the text is dropped, but the bar is still
    // repainted.
    if (auto* label = statusBar()->findChild<QLabel*>(QStringLiteral("statusLabel1"))) {
        label->setText(text);
    }
    statusBar()->update();
}

void CMainFrame::SetZoomRatio(double ratio) {
    m_commands->SetZoomRatio(ratio);
}

void CMainFrame::SetRibbonCaption(int commandId, const std::string& caption) {
    // Stored so every later rebuild, including the full model rebuild in OnUserChanged, reapplies
    // it.
    m_ribbonCaptions[commandId] = caption;
    rebuildRibbon();
}

void CMainFrame::UpdateCommandStates() {
    // A level change is caught here, by polling, within one timer period.
    if (GetCurrentUser().level != m_ribbonUserLevel) {
        OnUserChanged();
    }
    m_registry->UpdateStates();
}

// ---- Ribbon ----

void CMainFrame::createRibbon() {
    m_ribbon = new RibbonBar(m_registry, this);
    setMenuWidget(m_ribbon);
    // The box shows the stored language again, which a refused switch left as it was.
    connect(m_ribbon, &RibbonBar::comboEntryChosen, this, [this](int commandId) {
        // Only the language box is refilled; other combo entries leave the ribbon alone.
        if (commandId == cmd::kSwitchLanguage) {
            fillLanguageBox();
            rebuildRibbon();
        }
    });
}

void CMainFrame::fillLanguageBox() {
    LanguageChoice languages = StoredLanguageChoice(m_context.AppData().GetLanguageList());
    m_ribbonModel.SetComboEntries(cmd::kSwitchLanguage, std::move(languages.names), languages.selected);
}

int CMainFrame::GetRibbonComboSelection(int commandId) const {
    return m_ribbon->GetComboSelection(commandId);
}

void CMainFrame::rebuildRibbon() {
    // Stored captions are laid over the model each time, then the whole model is handed to the
    // ribbon.
    for (const auto& [id, caption] : m_ribbonCaptions) {
        m_ribbonModel.SetCaption(id, caption);
    }
    m_ribbon->SetModel(m_ribbonModel);
}

std::vector<RibbonSceneEntry> CMainFrame::currentScenes() const {
    // No scene source yet gives no entries; otherwise the matrix store on the matrix page, else
    // the current wall's store.
    if (!m_scenes) {
        return {};
    }
    return m_scenes->ListScenes(m_view->GetViewMode() == kViewModeMatrix, m_view->GetCurrentWall());
}

void CMainFrame::OnUserChanged() {
    const int level = GetCurrentUser().level;
    m_ribbonUserLevel = level;
    // Build replaces the model wholesale, so everything added since is reapplied below in the same
    // order.
    m_ribbonModel = CRibbonModel::Build(level);
    fillLanguageBox();
    m_ribbonModel.RefreshSceneLists(m_view->GetViewMode(), currentScenes());
    // Device panels are reapplied only after UpdateDevicePanels has run at least once.
    if (m_devicePanelsApplied) {
        m_ribbonModel.UpdateDevicePanels(GetGlobalManager()->GetDeviceSubType(),
                                         Get3dSyncPortManager()->GetPortCount(),
                                         GetBlendOutputManager()->GetCount());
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
    // May be called from any thread.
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
                                         Get3dSyncPortManager()->GetPortCount(),
                                         GetBlendOutputManager()->GetCount());
        rebuildRibbon();
        m_registry->UpdateStates();
    });
}

void CMainFrame::AddPlanButton(int planId, const std::string& title, int iconIndex) {
    onGuiThread([this, planId, title, iconIndex] {
        // Negative ids and ids already added are ignored; e.g. plan 3 becomes command kPlanBase +
        // 3, and a second call with 3 does nothing.
        if (planId < 0 || std::any_of(m_plans.begin(), m_plans.end(),
                                      [planId](const PlanButton& p) { return p.id == planId; })) {
            return;
        }
        // Kept so OnUserChanged can add the button again after a model rebuild.
        m_plans.push_back({planId, title, iconIndex});
        m_ribbonModel.AddPlanButton(planId, title, iconIndex);
        m_registry->Register(planId + cmd::kPlanBase, {.run = [this, planId] { RunPlan(planId); }});
        rebuildRibbon();
    });
}

void CMainFrame::RunPlan(int planId) {
    // Without an installed runner a plan command does nothing.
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
    // A new source refreshes both the ribbon scene lists and the quick-call labels.
    RefreshSceneLists();
    UpdateQuickCallButtons();
}

void CMainFrame::CallSceneById(int sceneId) {
    if (m_scenes) {
        m_scenes->CallScene(m_view->GetViewMode() == kViewModeMatrix, m_view->GetCurrentWall(), sceneId);
    }
    // Repaints even when no scene source is set.
    update();
}

// ---- Window layout ----

void CMainFrame::restoreLayout() {
    QSettings settings(layoutFile(), QSettings::IniFormat);
    restoreGeometry(settings.value(QStringLiteral("MainFrame/Geometry")).toByteArray());
    // Qt only nudges a window that lies off every screen to the nearest edge; one left on a screen that
    // is gone comes back centred on the primary screen instead.
    const QRect saved = settings.value(QStringLiteral("MainFrame/Placement")).toRect();
    if (saved.isValid()) {
        // The primary screen's area goes first, then every screen's, so the primary appears twice
        // in the list.
        QList<QRect> screens;
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            screens << primary->availableGeometry();
        }
        for (QScreen* screen : QGuiApplication::screens()) {
            screens << screen->availableGeometry();
        }
        const QRect placed = PlaceRestoredWindow(saved, screens, minimumSize());
        // Geometry is set again only when the placement moved the saved rectangle.
        if (placed != saved) {
            setGeometry(placed);
        }
    }
    // Dock and bar state is restored after the geometry, onto the widgets the constructor built.
    restoreState(settings.value(QStringLiteral("MainFrame/State")).toByteArray(), kLayoutVersion);
    // A missing key leaves the status bar visible.
    statusBar()->setVisible(settings.value(QStringLiteral("MainFrame/StatusBar"), true).toBool());
    // The source pane always comes back: a restored layout must not leave the operator without sources.
    m_sourcePane->show();
}

void CMainFrame::saveLayout() {
    // Runs from both closeEvent and the destructor, so a closed window writes twice, the second
    // time with the same values.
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
    // The unmaximised rectangle, which restoreLayout checks against the screens.
    settings.setValue(QStringLiteral("MainFrame/Placement"), normalGeometry());
    settings.setValue(QStringLiteral("MainFrame/State"), saveState(kLayoutVersion));
    settings.setValue(QStringLiteral("MainFrame/StatusBar"), !statusBar()->isHidden());
    // Written out now rather than when the settings object goes away.
    settings.sync();
    // The bars are hidden again so the running window keeps the matrix page's arrangement.
    if (matrix) {
        m_sceneBar->hide();
        m_wallBar->hide();
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    // Set before the base handler; saveLayout needs it to write anything.
    m_everShown = true;
    QMainWindow::showEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Saves before the base handler accepts or refuses the close.
    saveLayout();
    QMainWindow::closeEvent(event);
}

} // namespace quorlen
