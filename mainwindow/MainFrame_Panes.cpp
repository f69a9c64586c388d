// The frame's panes, bars and status bar, and how the wall/matrix mode switch rearranges them.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "base/LangText.h"
#include "mainwindow/FrameIcons.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/ZoomSlider.h"
#include "shell/CommandIds.h"
#include "shell/FrameSceneSource.h"
#include "shell/ViewModeRules.h"
#include "widgets/CommandRegistry.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// Number of screen walls. The wall bar has one button per wall, and wall indexes outside 0 to 5
// count as disabled.
constexpr int kWalls = 6;

constexpr int kSourcePaneWidth = 280;
constexpr int kOutputPaneWidth = 250;
constexpr int kPreviewPaneHeight = 200;
constexpr int kZoomSliderWidth = 150;
constexpr int kTreeIconSize = 20;

// Builds a headerless CKDTreeCtrl of the given kind with 20-pixel icons; uniform row heights spare
// the view from measuring each row.
QTreeWidget* makePortTree(ModelParts& parts, const char* name, int kind) {
    auto* tree = new CKDTreeCtrl(parts, kind);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(true);
    tree->setIconSize(QSize(kTreeIconSize, kTreeIconSize));
    tree->setUniformRowHeights(true);
    return tree;
}

} // namespace

// ---- Status bar ----

void CMainFrame::createStatusBar() {
    // Widgets added with addWidget sit on the left; permanent widgets (zoom label, slider, second
    // label) sit on the right.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    auto* state1 = new QLabel(PackText("MainFrm", "strLabel1"));
    state1->setObjectName(QStringLiteral("statusLabel1"));
    bar->addWidget(state1);
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    bar->addWidget(separator);
    auto* gridLine = new QCheckBox(PackText("MainFrm", "strStateBarText"));
    gridLine->setObjectName(QStringLiteral("gridLineCheck"));
    // The grid-line checkbox mirrors a proxy of cmd::kGridLine. Changes to the action update the
    // box's enabled and checked state, and a click triggers the command and then syncs again, so
    // the box always shows the command's state rather than only its own toggle.
    QAction* gridProxy = m_registry->CreateProxy(cmd::kGridLine, gridLine->text(), {}, gridLine);
    auto syncGrid = [gridLine, gridProxy] {
        gridLine->setEnabled(gridProxy->isEnabled());
        gridLine->setChecked(gridProxy->isChecked());
    };
    connect(gridProxy, &QAction::changed, gridLine, syncGrid);
    connect(gridLine, &QCheckBox::clicked, gridLine, [gridProxy, syncGrid] {
        gridProxy->trigger();
        syncGrid();
    });
    // Syncs once now, before the action has reported any change.
    syncGrid();
    bar->addWidget(gridLine);

    m_zoomLabel = new QToolButton;
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setAutoRaise(true);
    // The zoom label is a button whose action runs zoom-to-fit. Its text starts as 100% and
    // SetZoomLabelText replaces it.
    m_zoomLabel->setDefaultAction(
        m_registry->CreateProxy(cmd::kZoomToFit, QStringLiteral("100%"), {}, m_zoomLabel));
    bar->addPermanentWidget(m_zoomLabel);
    m_zoomSlider = new ZoomSlider(kZoomSliderWidth);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setToolTip(QStringLiteral("Slider"));
    // These defaults (0 to 100, step 1, at 10) last only until applyModeLayout sets range, step
    // and position for a view mode.
    m_zoomSlider->SetRange(0, 100);
    m_zoomSlider->SetIncrement(1);
    m_zoomSlider->SetPosition(10);
    QAction* sliderCommand = m_registry->Action(cmd::kZoomSlider);
    connect(sliderCommand, &QAction::changed, m_zoomSlider,
            [this, sliderCommand] { m_zoomSlider->setEnabled(sliderCommand->isEnabled()); });
    m_zoomSlider->setEnabled(sliderCommand->isEnabled());
    // Every position change triggers the zoom-slider command, which is why code that sets the
    // slider blocks its signals first.
    connect(m_zoomSlider, &ZoomSlider::positionChanged, this,
            [this] { m_registry->Trigger(cmd::kZoomSlider); });
    bar->addPermanentWidget(m_zoomSlider);
    auto* state2 = new QLabel(PackText("MainFrm", "strLabel2"));
    state2->setObjectName(QStringLiteral("statusLabel2"));
    bar->addPermanentWidget(state2);
}

void CMainFrame::SetZoomLabelText(const QString& text) {
    // Needs createStatusBar to have run, because m_zoomLabel is created there.
    m_zoomLabel->defaultAction()->setText(text);
}

// ---- Source and output panes ----

void CMainFrame::createSourcePane() {
    // Page 0 is the source tree and page 1 the plan page; SetPlanPageWidget and GetPlanPage depend
    // on that index.
    m_sourcePane = new COutlookBar(PackText("MainFrm", "strSourceList"), kSourcePaneId, this);
    m_sourceTree = makePortTree(m_context.Model(), "sourceTree", CKDTreeCtrl::kInputTree);
    m_sourcePane->AddPage(m_sourceTree, PackText("MainFrm", "strSourceList"), FrameIcons::PageImage(1));
    auto* planPage = new QWidget;
    planPage->setObjectName(QStringLiteral("planPage"));
    m_sourcePane->AddPage(planPage, PackText("MainFrm", "strPlanSet"), FrameIcons::PageImage(2));
    addDockWidget(Qt::LeftDockWidgetArea, m_sourcePane);
    resizeDocks({m_sourcePane}, {kSourcePaneWidth}, Qt::Horizontal);
    // Fills the new tree at once, so the pane never shows empty.
    RefreshSourceTree();
}

void CMainFrame::SetPlanPageWidget(QWidget* page) {
    m_sourcePane->ReplacePage(1, page);
}

QWidget* CMainFrame::GetPlanPage() const {
    return m_sourcePane->GetPage(1);
}

COutlookBar* CMainFrame::GetOutputPane() const {
    return m_outputPane;
}

COutlookBar* CMainFrame::GetPreviewPane() const {
    return m_previewPane;
}

// Created on demand, and only once: later calls return the existing pane. It starts hidden and
// only shows when a caller shows it.
COutlookBar* CMainFrame::CreateOutputListPane() {
    if (m_outputPane) {
        return m_outputPane;
    }
    m_outputPane = new COutlookBar(PackText("MainFrm", "strOutputList"), kOutputPaneId, this);
    m_outputTree = makePortTree(m_context.Model(), "outputTree", CKDTreeCtrl::kOutputTree);
    m_outputPane->AddPage(m_outputTree, PackText("MainFrm", "strOutputList"), FrameIcons::PortImage(3));
    addDockWidget(Qt::RightDockWidgetArea, m_outputPane);
    resizeDocks({m_outputPane}, {kOutputPaneWidth}, Qt::Horizontal);
    m_outputPane->hide();
    RefreshOutputList();
    return m_outputPane;
}

// Always ends with the pane shown. On the first call the pane is created with content, or an empty
// placeholder; later calls replace page 0 only when content is given.
COutlookBar* CMainFrame::CreatePreviewPane(QWidget* content) {
    if (!m_previewPane) {
        m_previewPane = new COutlookBar(QString(), kPreviewPaneId, this);
        m_previewPane->AddPage(content ? content : new QWidget, QString(), FrameIcons::PageImage(1));
        // Back where the operator last had it, else at the bottom.
        if (!restoreDockWidget(m_previewPane)) {
            addDockWidget(Qt::BottomDockWidgetArea, m_previewPane);
            resizeDocks({m_previewPane}, {kPreviewPaneHeight}, Qt::Vertical);
        }
    } else if (content) {
        m_previewPane->ReplacePage(0, content);
    }
    m_previewPane->show();
    return m_previewPane;
}

// ---- Screen-wall and quick-call bars ----

void CMainFrame::createWallScreenBar() {
    m_wallBar =
        new CMYToolBar(PackText("MainFrm", "strScreenBarText"), QStringLiteral("wallScreenBar"), this);
    // Wall names come from the WallNewName entries when its open flag is "1". Otherwise the
    // generic word is followed by the number, so wall index 2 gets strScreenWall3 or the
    // strScreenWall text followed by 3.
    const bool ownNames = GetLangText("WallNewName", "open") == "1";
    for (int wall = 0; wall < kWalls; ++wall) {
        const QString name =
            ownNames ? PackText("WallNewName", ("strScreenWall" + std::to_string(wall + 1)).c_str())
                     : PackText("MainFrm", "strScreenWall") + QString::number(wall + 1);
        // Wall i runs command kFirstWall + i.
        QAction* proxy = m_registry->CreateProxy(cmd::kFirstWall + wall, name,
                                                 FrameIcons::WallButtonImage(wall), m_wallBar);
        m_wallBar->AddButton(proxy);
    }
    // The button after the six wall buttons runs kWallsOnOff, using WallButtonImage(6) as its
    // icon.
    m_wallBar->AddButton(m_registry->CreateProxy(cmd::kWallsOnOff, PackText("MainFrm", "strToolBarBtnText"),
                                                 FrameIcons::WallButtonImage(6), m_wallBar));
    UpdateWallButtons();
}

// Returns 0 for indexes outside the walls; otherwise the command object's answer.
int CMainFrame::IsWallEnabled(int wall) const {
    if (wall < 0 || wall >= kWalls) {
        return 0;
    }
    return m_commands->IsWallEnabled(wall);
}

void CMainFrame::SetWallEnabled(int wall, int enabled) {
    // Wall 0 is never changed here; only indexes above 0 reach the commands.
    if (wall > 0) {
        m_commands->SetWallEnabled(wall, enabled);
    }
}

void CMainFrame::UpdateWallButtons() {
    // Wall 0's button is never swapped. A disabled wall gets a kWallSwitchedOff proxy with the
    // same text and icon. The action's data is compared with the wanted command id, so a button
    // already showing that command is left alone.
    for (int wall = 1; wall < kWalls; ++wall) {
        QToolButton* button = m_wallBar->GetButton(wall);
        const QAction* shown = button->defaultAction();
        const int wanted = IsWallEnabled(wall) == 1 ? cmd::kFirstWall + wall : cmd::kWallSwitchedOff;
        if (shown->data().toInt() == wanted) {
            continue;
        }
        m_wallBar->SetButtonAction(
            wall, m_registry->CreateProxy(wanted, shown->text(), FrameIcons::WallButtonImage(wall), button));
    }
}

void CMainFrame::createSceneCallBar() {
    m_sceneBar = new CMYToolBar(PackText("MainFrm", "strToolBarText"), QStringLiteral("sceneCallBar"), this);
    // Quick-call buttons start without text; UpdateQuickCallButtons fills it in.
    for (int i = 0; i < cmd::kQuickCallCount; ++i) {
        m_sceneBar->AddButton(m_registry->CreateProxy(cmd::kFirstQuickCall + i, QString(),
                                                      FrameIcons::SceneButtonImage(i + 1), m_sceneBar));
    }
    UpdateQuickCallButtons();
}

void CMainFrame::UpdateQuickCallButtons() {
    onGuiThread([this] {
        const std::vector<RibbonSceneEntry> scenes = currentScenes();
        const QString word = PackText("MainFrm", "strScene");
        // Button i shows scene id i + 1. If the current scenes contain that id, the button shows
        // the scene's name; otherwise it shows the strScene text followed by the id, so a missing
        // scene 4 shows that text followed by 4.
        for (int i = 0; i < cmd::kQuickCallCount; ++i) {
            const int id = i + 1;
            const auto found = std::find_if(scenes.begin(), scenes.end(),
                                            [id](const RibbonSceneEntry& s) { return s.id == id; });
            QString label =
                found != scenes.end() ? QString::fromStdString(found->name) : word + QString::number(id);
            // Doubling & stops Qt from treating it as a shortcut marker, so a name like A&B shows
            // literally.
            label.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* action = m_sceneBar->GetButton(i)->defaultAction();
            action->setText(label);
            action->setToolTip(label);
        }
    });
}

// ---- Mode switch ----

void CMainFrame::OnSwitchMode() {
    // Moves to the mode ViewModeRules gives after the current one; a visible preview pane is then
    // hidden.
    const int mode = ViewModeRules::NextMode(m_view->GetViewMode());
    m_view->SetViewMode(mode);
    if (m_previewPane && !m_previewPane->isHidden()) {
        m_previewPane->hide();
    }
    RefreshSceneLists();
    // The layout is applied before the buttons refresh. Listeners hear of the switch before
    // command states are updated.
    applyModeLayout(mode);
    UpdateQuickCallButtons();
    RefreshSceneLists();
    emit viewModeSwitched(mode);
    m_registry->UpdateStates();
}

void CMainFrame::applyModeLayout(int mode) {
    // Everything shown, hidden or set on the slider comes from ViewModeRules for this mode and the
    // current switch zoom level.
    const FrameModeLayout layout = ViewModeRules::LayoutFor(mode, m_view->GetSwitchZoomLevel());
    m_sourcePane->setVisible(layout.sourcePane);
    m_view->ShowSwitchPage(layout.switchPage);
    m_sceneBar->setVisible(layout.quickCallBar);
    m_wallBar->setVisible(layout.wallBar);
    {
        // Setting up the slider is not the operator moving it.
        const QSignalBlocker quiet(m_zoomSlider);
        m_zoomSlider->SetRange(layout.sliderMin, layout.sliderMax);
        m_zoomSlider->SetIncrement(layout.sliderStep);
        m_zoomSlider->SetPosition(layout.sliderPos);
    }
    m_zoomLabel->setVisible(layout.zoomLabel);
    // Panes are only ever hidden here, never shown, and only when they exist.
    if (layout.hideOutputPane && m_outputPane) {
        m_outputPane->hide();
    }
    if (layout.hidePreviewPane && m_previewPane) {
        m_previewPane->hide();
    }
    statusBar()->update();
}

} // namespace quorlen
