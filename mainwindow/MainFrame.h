#pragma once
// The program's single main window: the ribbon, the source pane (port tree and plan page), the output
// list pane, the preview pane (created on demand), the scene quick-call and screen-wall bars, the status
// bar with its zoom slider, and the view area (wall canvas or matrix switching page) in the middle.
//
// Every ribbon, toolbar and status-bar element runs a command id through the command registry; the
// frame registers its own commands (mode switch, pane toggles, plan buttons, exit) and asks each
// subsystem to register its own through the frame's site.
//
// The window layout (place, size and maximised state, pane sizes and places, bar visibility) is kept
// between runs in "Workspace.ini" of the config folder.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkCalls.h"
#include "model/InitialManager.h"
#include "model/LoadTargets.h"
#include "shell/AppContext.h"
#include "shell/DevicePanelText.h"
#include "shell/FrameCommands.h"
#include "shell/RibbonModel.h"
#include "widgets/FrameSite.h"

class QTimer;
class QToolButton;
class QTreeWidget;

namespace quorlen {

class CommandRegistry;
class CDlgEchoMainWnd;
class MainFrameHost;
class QtMainFrameTarget;
class WallViewModel;
class WallViewSeams;
class CMYToolBar;
class COutlookBar;
class RibbonBar;
class ViewArea;
class ZoomSlider;
class FrameSceneSource;
class BackgroundJob;
class CGridView;
class SubsystemParts;

// Pane and bar ids, as the window layout names them.
constexpr int kSourcePaneId = 185;
constexpr int kOutputPaneId = 35129;
constexpr int kPreviewPaneId = 1429;

class CMainFrame : public QMainWindow, public FrameSite {
    Q_OBJECT
public:
    // `context`: what the application owns, and `subsystems`: the subsystems' parts kept beside it, handed
    // to every part the window registers.
    CMainFrame(AppContext& context, SubsystemParts& subsystems, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- Busy popup: forwards to the process popup (any thread) ----
    bool ShowBusyDialog(bool show, const std::string& text);
    void SetBusyText(const std::string& text);

    // ---- Commands ----
    CommandRegistry* GetCommandRegistry() const { return m_registry; }
    // Re-evaluates every command's enabled and checked state; also rebuilds the ribbon when the logged-in
    // user's level has changed. Runs by itself a few times a second.
    void UpdateCommandStates() override;
    MainFrameState& GetState() { return m_commands->State(); }
    // The frame's own commands, the wall view they act on, the window side they use, and what the
    // start-up load and the task runner call on the frame.
    FrameCommands& GetFrameCommands() override { return *m_commands; }
    WallViewModel& GetWallView() { return *m_wallView; }
    // The wall view as the subsystems' registrations receive it.
    std::shared_ptr<WallViewSeams> WallSeams() const { return m_wallSeams; }
    MainFrameHost* GetFrameHost() const { return m_host; }
    std::shared_ptr<QtMainFrameTarget> GetFrameTarget() const { return m_target; }
    // The view zoomed by itself: the slider and the label follow.
    void SetZoomRatio(double ratio);

    // ---- Ribbon ----
    RibbonBar* GetRibbon() const { return m_ribbon; }
    const CRibbonModel& GetRibbonModel() const { return m_ribbonModel; }
    // Rebuilds the ribbon for the logged-in user's level (after "switch user"); the scene entries, the
    // plan buttons and the device panels are carried over. A scene user's source tree is disabled.
    void OnUserChanged();
    // Rebuilds the scene entries and the mode-switch caption from the scene store of the current mode.
    void RefreshSceneLists() override;
    // Adds or removes the ribbon panels that depend on the connected device's sub-type and 3D-sync ports.
    void UpdateDevicePanels() override;
    void AddPlanButton(int planId, const std::string& title, int iconIndex);
    // A caption that replaces the command's ribbon caption from now on (kept through rebuilds).
    void SetRibbonCaption(int commandId, const std::string& caption);
    void RunPlan(int planId);
    // The plan page runs the plans; installed by the plan subsystem.
    void SetPlanRunner(std::function<void(int planId)> runner);

    // ---- Port trees ----
    // Any thread: a worker's call is carried out by the GUI thread while the worker waits, so the GUI
    // thread must never wait for a worker that makes these calls.
    void RefreshSourceTree() override;
    void UpdateSourceTreeTexts() override;
    void RefreshOutputList() override;
    void UpdateOutputListTexts() override;
    QTreeWidget* GetSourceTree() const override { return m_sourceTree; }
    QTreeWidget* GetOutputTree() const override { return m_outputTree; }
    // Items counted by the last source tree rebuild (one port tooltip each).
    int GetSourceItemCount() const { return m_sourceItemCount; }
    // The text followed by "(<type name><address>)" of wall output `outputIndex` (the matrix output for
    // GetMatrixOutputLabel); the text alone for an index outside the list.
    std::string GetOutputLabel(const std::string& text, int outputIndex) const override;
    std::string FormatOutputLabel(const std::string& text, int outputIndex) const;
    std::string GetMatrixOutputLabel(const std::string& text, int outputIndex) const;
    // The text followed by the front-matrix output feeding wall input `inputIndex`, when the map has one.
    std::string AppendFrontMatrixLabel(const std::string& text, const FrontMatrixMap& map,
                                       int inputIndex) const;
    void GetFrontMatrixMap(FrontMatrixMap& map) const;
    // Installed by the front-matrix subsystem.
    void SetFrontMatrixMapSource(std::function<FrontMatrixMap()> source) override;
    void AddSourcePage(QWidget* page, const QString& caption) override;

    // ---- Scenes ----
    void SetSceneSource(std::shared_ptr<FrameSceneSource> source) override;
    // Calls a stored scene of the current mode (matrix store on the matrix page, else the current wall's).
    void CallSceneById(int sceneId) override;
    // Labels of the ten quick-call buttons from the scene store of the current mode.
    void UpdateQuickCallButtons() override;

    // ---- Panes, bars, status bar ----
    COutlookBar* GetSourcePane() const { return m_sourcePane; }
    COutlookBar* GetOutputPane() const;  // null until created
    COutlookBar* GetPreviewPane() const; // null until created
    // The output pane, created (hidden) when it does not exist yet.
    COutlookBar* CreateOutputListPane();
    // The preview pane at the bottom with `content` as its page; an existing pane is shown again.
    COutlookBar* CreatePreviewPane(QWidget* content);
    // Replaces the empty plan page of the source pane.
    void SetPlanPageWidget(QWidget* page);
    QWidget* GetPlanPage() const;
    CMYToolBar* GetSceneCallBar() const { return m_sceneBar; }
    CMYToolBar* GetWallScreenBar() const { return m_wallBar; }
    ZoomSlider* GetZoomSlider() const { return m_zoomSlider; }
    QToolButton* GetZoomLabel() const { return m_zoomLabel; }
    void SetZoomLabelText(const QString& text);
    ViewArea* GetViewArea() const { return m_view; }
    // Wall 0-5: 1 when switched on. Wall 1 is always on.
    int IsWallEnabled(int wall) const;
    void SetWallEnabled(int wall, int enabled);
    // Gives the buttons of switched-off walls the disabled command 1000, which does nothing.
    void UpdateWallButtons();

    // ---- Wall/matrix mode switch (command 35173) ----
    // Toggles the view mode and rearranges the window for it. The command is disabled while the device
    // locks the mode; the start-up calls this directly to put the window into the device's mode.
    void OnSwitchMode();

    // ---- The rest of the site the subsystems register through ----
    QWidget* Window() override { return this; }
    CommandRegistry& Commands() override { return *m_registry; }
    FrameView& View() override;
    QWidget* Canvas() override;
    int GetRibbonComboSelection(int commandId) const override;
    void SetViewModeAndSwitch(int viewMode) override;
    void SetLinkStateText(const QString& text) override;

    // ---- Preview and echo ----
    // Command 35161: preview on or off, with sync to screen wall toggled first.
    void OnPreview();
    // Command 35162: toggles sync to screen wall; turned on, the whole layout of all walls is sent again.
    void OnSyncToScreenWall();
    // Message 0x415, preview toggle after an echo stopped: -1 when there is no preview card, else 0 (also
    // while the cards' layout is being read: the pane follows its answer).
    int OnPreviewToggleMessage();
    void PostPreviewToggle();
    // Message 0x418: the preview pane goes and every canvas window gets a fresh video window.
    int OnRebuildVideoWindows();
    // Message 0x855: the wall windows attach their live pictures after the attach pause.
    int OnAttachWallWindows();
    // Every port tooltip's live-preview flag and every canvas window's attached flag cleared, the
    // windows' registrations taken back.
    void ClearPreviewFlags();
    // Message 0x856: the source tree's port tooltips made anew, one per source entry.
    void RebuildPortTooltips();
    // Every live picture ends: the port tooltips of both trees made anew, the canvas windows' pictures
    // handed back (the windows stay), the echo window closed, every channel stopped and the preview pane
    // gone.
    void CloseAllPreviews() override;
    void RefreshSwitchPage() override;
    // The canvas of the wall mode.
    CGridView* GetGridView() const;
    // ---- Wall echo ----
    // Command 35163: ends a running echo, or starts one for the current wall's live windows.
    void OnEcho();
    // Messages 0x414 (echo start, -1 when it cannot start; 0 while the cards' layout is being read, the echo
    // following its answer) and 0x416 (echo stop).
    int OnEchoStart();
    int OnEchoStop();
    // The preview command met a running echo: the echo ends (its targets removed, mode 4) and the preview
    // toggle is posted once every card's pending removals are done, at once when there were none.
    // False when there was no echo.
    bool StopEchoForPreview();
    CDlgEchoMainWnd* GetEchoWindow() const;
    // Echo settings (35164) on the current echo window.
    void OnEchoSettings();

signals:
    // The preview toggle after an echo stop has been posted.
    void previewToggleAfterEchoPosted();
    // The source tree was rebuilt; the port tooltips follow it.
    void sourceTreeRefreshed(int itemCount);
    // After a mode switch: previews stop and the video windows hide.
    void viewModeSwitched(int newMode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createRibbon();
    void createStatusBar();
    void createSourcePane();
    void createWallScreenBar();
    void createSceneCallBar();
    void registerCommands();
    void registerPreviewCommands();
    // Steps 4 to 6 of the preview toggle; `matrixTest` keeps the live pictures off on the matrix page.
    int previewToggle(bool matrixTest);
    // The preview pane's start once the cards' layout is known: -1 when there is no preview card.
    int previewStart();
    // Echo start: -1 when it cannot start; the preview pane hides once it started, if `hidePreview`.
    int echoStart(bool hidePreview);
    // The echo's start once the cards' layout and the echo area are known.
    int echoStarted(bool hidePreview);
    // The cards put into `mode` and laid out, then for a wall from 0 (-1 none) its echo area read, on the
    // link's calls; `then` gets on the GUI thread whether the layout was read. One read at a time: the
    // preview and echo commands wait for it.
    void readCardLayout(int mode, int echoWall, std::function<void(bool laidOut)> then);
    // The read still waiting has no effect any more (every preview closed, the view mode switched).
    void dropCardLayoutRead();
    void startDecoders();
    void installFrameTarget();
    // The trees' tooltips, drops and double clicks, and what they ask of the wall view.
    void installPortTrees();
    void registerEchoCommands();
    // A new echo window for the area (wall pixels) of the current wall, shown; null without a canvas.
    CDlgEchoMainWnd* createEchoWindow(int x, int y, int width, int height);
    void destroyEchoWindow();
    // The port tooltips of the switch page's source bar made anew.
    void rebuildSwitchPortHelpTexts();
    void postPreviewToggleAfterEcho();
    void rebuildRibbon();
    // The ribbon's language box: the language list, showing the stored language.
    void fillLanguageBox();
    void applyModeLayout(int mode);
    void restoreLayout();
    void saveLayout();
    // Runs `work` on the GUI thread, waiting for it when called from another thread.
    void onGuiThread(const std::function<void()>& work);
    std::vector<RibbonSceneEntry> currentScenes() const;

    CommandRegistry* m_registry = nullptr;
    RibbonBar* m_ribbon = nullptr;
    CRibbonModel m_ribbonModel;
    int m_ribbonUserLevel = 0;
    ViewArea* m_view = nullptr;
    COutlookBar* m_sourcePane = nullptr;
    QPointer<COutlookBar> m_outputPane;
    QPointer<COutlookBar> m_previewPane;
    QPointer<CDlgEchoMainWnd> m_echoWnd;
    QTreeWidget* m_sourceTree = nullptr;
    QTreeWidget* m_outputTree = nullptr;
    int m_sourceItemCount = 0;
    CMYToolBar* m_sceneBar = nullptr;
    CMYToolBar* m_wallBar = nullptr;
    ZoomSlider* m_zoomSlider = nullptr;
    QToolButton* m_zoomLabel = nullptr;
    QTimer* m_stateTimer = nullptr;

    std::shared_ptr<WallViewModel> m_wallView;
    // The wall view as the subsystems' registrations hand it on.
    std::shared_ptr<WallViewSeams> m_wallSeams;
    MainFrameHost* m_host = nullptr;
    std::unique_ptr<FrameCommands> m_commands;
    std::shared_ptr<QtMainFrameTarget> m_target;
    // Where the loads reach this window and its wall view: the application context's, held by the runner.
    AppContext& m_context;
    SubsystemParts& m_subsystems;
    std::shared_ptr<LoadTargets> m_loadTargets = m_context.Runner().SharedTargets();
    std::map<int, std::string> m_ribbonCaptions;
    std::shared_ptr<FrameSceneSource> m_scenes;
    std::function<FrontMatrixMap()> m_frontMatrix;
    std::function<void(int)> m_planRunner;
    struct PlanButton {
        int id;
        std::string title;
        int icon;
    };
    std::vector<PlanButton> m_plans;
    std::shared_ptr<BackgroundJob> m_syncJob;
    bool m_devicePanelsApplied = false;
    bool m_everShown = false;
    bool m_cardLayoutPending = false;
    // Last: no reply of the cards' layout reaches a window being destroyed.
    LinkCallReceiver m_layoutCalls;
};

// The main window, or null while there is none.
CMainFrame* GetMainFrame();

} // namespace quorlen
