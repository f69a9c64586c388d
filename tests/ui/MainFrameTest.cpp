/*
 * Drives the main window through GoogleTest and Qt Test: each case builds a CMainFrame on the
 * shared test context and subsystems, acts on it through its command registry, ribbon, bars and
 * panes, and checks what the widgets then show. The fixture signs in an administrator over an
 * English language pack before each case and undoes the shared state afterwards, so each case
 * starts from the same point. Ribbon rebuilds leave old widgets for deferred deletion, so helpers
 * that search the ribbon flush those first. The later cases check looks, drawing at twice the
 * pixel ratio and saved window placement; some of these need a second screen that scales by two.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "NestedLoops.h"
#include "WindowScript.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/LinkStatus.h"
#include "mainwindow/ApplicationLook.h"
#include "mainwindow/MYToolBar.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/RibbonBar.h"
#include "mainwindow/RibbonPanelWidget.h"
#include "mainwindow/ViewArea.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/ZoomSlider.h"
#include "model/OutputManager.h"
#include "platform/Paths.h"
#include "platform/ResourceFile.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/FrameSceneSource.h"
#include "shell/RecordingAppHost.h"
#include "shell/SarnovaApp.h"
#include "shell/Singletons.h"
#include "shell/UiLanguage.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/CommandRegistry.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

// An id in the command range that no subsystem registers, as a button whose dialog is not there.
constexpr int kUnregisteredCommand = 39999;

// Scenes per wall and for the matrix, and every call the frame makes.
class FakeScenes : public FrameSceneSource {
public:
    // Keyed by wall index; a wall with no entry lists no scenes.
    std::map<int, std::vector<RibbonSceneEntry>> walls;
    std::vector<RibbonSceneEntry> matrix;
    // Each call as (matrix mode, wall, scene id), in call order, for comparing with an expected
    // list.
    std::vector<std::tuple<bool, int, int>> calls;

    // In matrix mode the wall argument is ignored and the one matrix list comes back.
    std::vector<RibbonSceneEntry> ListScenes(bool isMatrix, int wall) const override {
        if (isMatrix) {
            return matrix;
        }
        const auto it = walls.find(wall);
        return it == walls.end() ? std::vector<RibbonSceneEntry>{} : it->second;
    }
    // Records the call first, then reports 1 whatever the arguments.
    int CallScene(bool isMatrix, int wall, int sceneId) override {
        calls.emplace_back(isMatrix, wall, sceneId);
        return 1;
    }
};

// Every case builds its frames on the shared context and subsystems; the helpers below read the
// live ribbon and bars.
class MainFrameTest : public test::DataHomeTest {
protected:
    // Every case starts as an administrator with English texts; cases that need another level sign
    // in again themselves.
    void SetUp() override {
        m_pack.Use();
        test::SignInAs(kLevelAdministrator);
    }
    // Pending deferred deletions run first; then the user, language pack, mode lock, device
    // sub-type and the model's input and output lists go back to their defaults, since several
    // cases change them.
    void TearDown() override {
        flush();
        SetCurrentUser(tagUserData{});
        m_pack.Restore();
        g_nViewModeLocked = 0;
        GetGlobalManager()->SetDeviceSubType(0);
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
    }

    // Runs the deletions a ribbon rebuild leaves for later.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Tab captions in tab bar order, as the current ribbon shows them.
    static QStringList tabs(const CMainFrame& frame) {
        QStringList out;
        for (int i = 0; i < frame.GetRibbon()->GetTabBar()->count(); ++i) {
            out << frame.GetRibbon()->GetTabBar()->tabText(i);
        }
        return out;
    }
    // Captions of the panels in the ribbon category at that index, in ribbon order.
    static QStringList panelCaptions(const CMainFrame& frame, int category) {
        QStringList out;
        for (RibbonPanelWidget* panel : frame.GetRibbon()->GetPanels(category)) {
            out << panel->Caption();
        }
        return out;
    }
    // The ribbon's own button for a command (not a menu stand-in).
    static QToolButton* ribbonButton(const CMainFrame& frame, int id) {
        // Old ribbons wait for deferred deletion and still hold buttons with the same command ids,
        // so they are deleted first; otherwise the search could return a button that is about to
        // go.
        flush();
        for (QToolButton* b : frame.GetRibbon()->findChildren<QToolButton*>()) {
            // A button without the property reads 0, so it matches no real command id; the first
            // match wins, and nullptr means no button carries the id.
            if (b->property("commandId").toInt() == id) {
                return b;
            }
        }
        return nullptr;
    }
    // A large button's caption as one line.
    static QString caption(const QToolButton* button) {
        // Only newlines are replaced; a caption without one comes back as it is.
        return button->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // Texts of every button of a bar, in button order.
    static QStringList buttonTexts(const CMYToolBar* bar) {
        QStringList out;
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            out << bar->GetButton(i)->text();
        }
        return out;
    }

private:
    // Switched in by SetUp and put back by TearDown.
    test::EnglishPack m_pack;
};

// The title is the program's name in the interface language, nothing else beside it.
TEST_F(MainFrameTest, TheTitleIsTheProgramsNameInTheInterfaceLanguage) {
    struct Case {
        UiLanguage language;
        QString title;
    };
    const Case cases[] = {
        {UiLanguage::English, QStringLiteral("Quorlen Management and Control Software")},
        {UiLanguage::Default, QStringLiteral("拼接处理器控制程序")},
        {UiLanguage::TraditionalChinese, QStringLiteral("拼接處理器控制程式")},
    };
    // A fresh frame is built after each language switch, and its title is compared whole.
    for (const Case& c : cases) {
        SetUiLanguage(c.language);
        CMainFrame frame(test::Context(), test::Subsystems());
        EXPECT_EQ(frame.windowTitle(), c.title);
    }
    // Back to the default language so later cases build frames as they expect.
    SetUiLanguage(UiLanguage::Default);
}

TEST_F(MainFrameTest, OpensWithTheRibbonPanesBarsAndStatusBar) {
    // No frame exists yet, so the global lookup is empty; it points at the frame while it lives
    // and is empty again once the frame is destroyed.
    EXPECT_EQ(GetMainFrame(), nullptr);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        // Shown so that the visibility checks below reflect the window as it is displayed.
        frame.show();
        EXPECT_EQ(GetMainFrame(), &frame);
        // Minimum 800 by 600, the ribbon serves as the menu widget, and the administrator sees all
        // three tabs.
        EXPECT_EQ(frame.minimumSize(), QSize(800, 600));
        EXPECT_EQ(frame.menuWidget(), frame.GetRibbon());
        EXPECT_EQ(tabs(frame), (QStringList{"Main Function", "Setup", "Management Tool"}));
        ASSERT_NE(frame.GetRibbon()->GetStyleButton(), nullptr);
        EXPECT_EQ(frame.GetRibbon()->GetStyleButton()->text(), QStringLiteral("Style"));
        EXPECT_EQ(frame.GetRibbon()->GetApplicationButton()->toolTip(), QStringLiteral("System menu"));

        COutlookBar* source = frame.GetSourcePane();
        EXPECT_TRUE(source->isVisible());
        EXPECT_EQ(frame.dockWidgetArea(source), Qt::LeftDockWidgetArea);
        EXPECT_EQ(source->windowTitle(), QStringLiteral("Source List"));
        // The source pane has three pages, and the first is the source tree itself.
        ASSERT_EQ(source->GetPageCount(), 3);
        EXPECT_EQ(source->GetPageButton(0)->text(), QStringLiteral("Source List"));
        EXPECT_EQ(source->GetPageButton(1)->text(), QStringLiteral("PlanSet"));
        EXPECT_EQ(source->GetPageButton(2)->text(), QStringLiteral("前置矩阵"));
        EXPECT_EQ(source->GetPage(0), frame.GetSourceTree());
        EXPECT_TRUE(frame.GetSourceTree()->isEnabled());

        // The output pane exists but starts hidden on the right; there is no preview pane until
        // one is created.
        ASSERT_NE(frame.GetOutputPane(), nullptr);
        EXPECT_FALSE(frame.GetOutputPane()->isVisible());
        EXPECT_EQ(frame.dockWidgetArea(frame.GetOutputPane()), Qt::RightDockWidgetArea);
        EXPECT_EQ(frame.GetOutputPane()->GetPageButton(0)->text(), QStringLiteral("Output Port List"));
        EXPECT_EQ(frame.GetPreviewPane(), nullptr);

        EXPECT_EQ(frame.GetSceneCallBar()->windowTitle(), QStringLiteral("Fast Scene Call"));
        // With no scene source set, the quick-call bar shows ten numbered placeholders; the wall
        // bar has six wall buttons and a seventh toggle.
        EXPECT_EQ(buttonTexts(frame.GetSceneCallBar()),
                  (QStringList{"Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6", "Scene7", "Scene8",
                               "Scene9", "Scene10"}));
        EXPECT_EQ(frame.GetWallScreenBar()->windowTitle(), QStringLiteral("Fast Screen Wall Switch"));
        EXPECT_EQ(buttonTexts(frame.GetWallScreenBar()),
                  (QStringList{"Screen Wall1", "Screen Wall2", "Screen Wall3", "Screen Wall4", "Screen Wall5",
                               "Screen Wall6", "Enable/disable Screen Walls"}));
        // Both bars share the top area, with the scenes left of the walls.
        EXPECT_EQ(frame.toolBarArea(frame.GetSceneCallBar()), Qt::TopToolBarArea);
        EXPECT_LT(frame.GetSceneCallBar()->x(), frame.GetWallScreenBar()->x());

        QStatusBar* status = frame.statusBar();
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->findChild<QLabel*>("statusLabel1")->text(), QStringLiteral("State_1"));
        EXPECT_EQ(status->findChild<QCheckBox*>("gridLineCheck")->text(), QStringLiteral("Grid Line"));
        // The zoom slider starts at 10 on a 0 to 100 range while the label reads 100%.
        EXPECT_EQ(frame.GetZoomLabel()->text(), QStringLiteral("100%"));
        EXPECT_EQ(frame.GetZoomSlider()->GetMinimum(), 0);
        EXPECT_EQ(frame.GetZoomSlider()->GetMaximum(), 100);
        EXPECT_EQ(frame.GetZoomSlider()->GetPosition(), 10);
        EXPECT_EQ(status->findChild<QLabel*>("statusLabel2")->text(), QStringLiteral("State_2"));

        // View mode 2 is the wall canvas, with the matrix switch page hidden.
        EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 2);
        EXPECT_FALSE(frame.GetViewArea()->IsSwitchPageShown());
        // A command nobody registered is greyed; the frame's own are live.
        QAction* unregistered = frame.GetCommandRegistry()->Action(kUnregisteredCommand);
        // The update sets the states read below; 35173 is the frame's own mode switch command and
        // needs no outside handler.
        frame.UpdateCommandStates();
        EXPECT_FALSE(unregistered->isEnabled());
        EXPECT_TRUE(frame.GetCommandRegistry()->Action(35173)->isEnabled());
    }
    EXPECT_EQ(GetMainFrame(), nullptr);
}

TEST_F(MainFrameTest, SwitchedOffWallsGetTheDisabledPlaceholder) {
    // Marks the third wall (index 2) as switched on in the stored configuration before the frame
    // reads it.
    CSysConfManager().SetInt("WallSetState", "wall3", 1);
    CMainFrame frame(test::Context(), test::Subsystems());
    // Every wall command gets a handler, so a disabled button can only come from the wall state.
    for (int wall = 0; wall < 6; ++wall) {
        frame.GetCommandRegistry()->Bind(35146 + wall, [] {});
    }
    frame.GetCommandRegistry()->UpdateStates();
    // Per button, either its own command id (35146 plus the index) when the wall is on, or the
    // placeholder 1000 when it is off. The first wall is on without any setting, and the stored
    // one turns on index 2, which carries 35148.
    const std::vector<int> expected{35146, 1000, 35148, 1000, 1000, 1000};
    for (int wall = 0; wall < 6; ++wall) {
        SCOPED_TRACE(wall);
        QToolButton* button = frame.GetWallScreenBar()->GetButton(wall);
        EXPECT_EQ(button->defaultAction()->data().toInt(), expected[static_cast<std::size_t>(wall)]);
        EXPECT_EQ(button->isEnabled(), expected[static_cast<std::size_t>(wall)] != 1000);
        // The caption is the same whether the wall is on or off.
        EXPECT_EQ(button->text(), QStringLiteral("Screen Wall%1").arg(wall + 1));
    }
    // Runtime changes reach the buttons through UpdateWallButtons: index 3 then carries 35149 and
    // index 2 falls back to the placeholder.
    frame.SetWallEnabled(3, 1);
    frame.SetWallEnabled(2, 0);
    frame.UpdateWallButtons();
    EXPECT_EQ(frame.GetWallScreenBar()->GetButton(3)->defaultAction()->data().toInt(), 35149);
    EXPECT_TRUE(frame.GetWallScreenBar()->GetButton(3)->isEnabled());
    EXPECT_EQ(frame.GetWallScreenBar()->GetButton(2)->defaultAction()->data().toInt(), 1000);
    EXPECT_FALSE(frame.GetWallScreenBar()->GetButton(2)->isEnabled());
    EXPECT_EQ(frame.IsWallEnabled(0), 1);
}

TEST_F(MainFrameTest, SwitchUserRebuildsTheRibbonAndGatesCommandsByLevel) {
    // A scene user gets neither the Setup tab nor the style button, and the source tree is
    // disabled.
    test::SignInAs(kLevelSceneUser);
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // The added plan button shows up as the '系统预案' panel after the communication panel.
    frame.AddPlanButton(3, "Evening", 2);
    EXPECT_EQ(tabs(frame), (QStringList{"Main Function", "Management Tool"}));
    EXPECT_EQ(panelCaptions(frame, 0), (QStringList{"Communication Control", QStringLiteral("系统预案")}));
    EXPECT_EQ(frame.GetRibbon()->GetStyleButton(), nullptr);
    EXPECT_FALSE(frame.GetSourceTree()->isEnabled());
    // A command reserved to administrators stays shut even once something handles it.
    bool ranUserDialog = false;
    frame.GetCommandRegistry()->Bind(32913, [&] { ranUserDialog = true; });
    // Trigger returns false without running the bound handler.
    EXPECT_FALSE(frame.GetCommandRegistry()->Trigger(32913));
    EXPECT_FALSE(ranUserDialog);

    test::SignInAs(kLevelAdministrator);
    frame.UpdateCommandStates(); // notices the new level on its own
    EXPECT_EQ(tabs(frame), (QStringList{"Main Function", "Setup", "Management Tool"}));
    EXPECT_NE(frame.GetRibbon()->GetStyleButton(), nullptr);
    EXPECT_TRUE(frame.GetSourceTree()->isEnabled());
    // The plan panel survives the rebuild and stays last in the first category.
    EXPECT_EQ(panelCaptions(frame, 0).last(), QStringLiteral("系统预案"));
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(32913));
    EXPECT_TRUE(ranUserDialog);

    test::SignInAs(kLevelNormalUser);
    // OnUserChanged rebuilds directly for the new level; a normal user keeps the source tree but
    // not the administrator command.
    frame.OnUserChanged();
    EXPECT_EQ(tabs(frame), (QStringList{"Main Function", "Management Tool"}));
    EXPECT_EQ(panelCaptions(frame, 1), (QStringList{"Screen wall power management"}));
    EXPECT_FALSE(frame.GetCommandRegistry()->Action(32913)->isEnabled());
    EXPECT_TRUE(frame.GetSourceTree()->isEnabled());
}

TEST_F(MainFrameTest, DevicePanelsSurviveARibbonRebuild) {
    CMainFrame frame(test::Context(), test::Subsystems());
    EXPECT_TRUE(panelCaptions(frame, 1).contains("Active area settings"));
    EXPECT_TRUE(panelCaptions(frame, 1).contains("3D sync card"));
    // Sub-type 1 drops both device panels, and with them the ribbon button of command 35169.
    GetGlobalManager()->SetDeviceSubType(1);
    frame.UpdateDevicePanels(); // the 3D-sync list is empty: no device loaded one
    EXPECT_FALSE(panelCaptions(frame, 1).contains("Active area settings"));
    EXPECT_FALSE(panelCaptions(frame, 1).contains("3D sync card"));
    EXPECT_EQ(ribbonButton(frame, 35169), nullptr);

    // Two user switches rebuild the ribbon twice, and the removed panel stays out, so the panel
    // set follows the device state rather than the rebuild.
    test::SignInAs(kLevelNormalUser);
    frame.OnUserChanged();
    test::SignInAs(kLevelAdministrator);
    frame.OnUserChanged();
    EXPECT_FALSE(panelCaptions(frame, 1).contains("Active area settings"));
    GetGlobalManager()->SetDeviceSubType(0);
    frame.UpdateDevicePanels();
    // Back at sub-type 0, the active area panel returns third in the category, along with its
    // button.
    EXPECT_EQ(panelCaptions(frame, 1).indexOf("Active area settings"), 2);
    EXPECT_NE(ribbonButton(frame, 35169), nullptr);
}

// A command run from a ribbon button may open a dialog that rebuilds the ribbon (a saved scene renames the
// scene lists): the clicked button and its panel's menu outlive the dialog, since the click is still
// being handled when it returns, and go once the main loop is idle.
TEST_F(MainFrameTest, ARibbonRebuiltFromADialogKeepsTheClickedButtonUntilTheClickHasEnded) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // QPointer turns null once the widget is deleted, which is how the test sees when the old
    // ribbon goes.
    QPointer<QToolButton> button = ribbonButton(frame, cmd::kSaveScene);
    ASSERT_NE(button, nullptr);
    QPointer<RibbonPanelWidget> panel;
    // Walks up the parent chain to the nearest RibbonPanelWidget ancestor.
    for (QObject* up = button; up && !panel; up = up->parent()) {
        panel = qobject_cast<RibbonPanelWidget*>(up);
    }
    ASSERT_NE(panel, nullptr);
    bool aliveAfterDialog = false;
    // The handler rebuilds the ribbon from inside a nested modal loop, as a dialog would, and
    // notes whether the button and panel still exist right after it returns.
    frame.GetCommandRegistry()->Bind(cmd::kSaveScene, [&] {
        test::InModalLoop([&] { frame.OnUserChanged(); });
        aliveAfterDialog = !button.isNull() && !panel.isNull();
    });
    // Clicks from inside the main loop and keeps the loop running until the button is deleted, so
    // deferred deletion gets its chance after the click.
    test::RunInMainLoop([&] { button->click(); }, [&] { return button.isNull(); });
    EXPECT_TRUE(aliveAfterDialog);
    EXPECT_TRUE(button.isNull()) << "the old ribbon goes once the click has ended";
    // The rebuilt ribbon carries its own save scene button.
    EXPECT_NE(ribbonButton(frame, cmd::kSaveScene), nullptr);
}

// The language box of "Setup" lists the application data's languages and shows the stored one. Choosing
// another stores it with the restart flag and ends the run, after which the application has the host
// start the program again; when the host could not, nothing is stored and the box shows the stored
// language again.
TEST_F(MainFrameTest, ChoosingAnotherLanguageInTheRibbonRestartsTheProgramInIt) {
    // Writes the bundled application data resource to its file so the language list can be read
    // from it.
    ASSERT_TRUE(WriteResourceToFile(CAppData::FilePath(), 569, "XML"));
    CSysConfManager settings;
    // Stored language 1 is the second box entry, '英文'.
    settings.SetInt("Lang", "CurLang", 1);
    settings.SetInt("DefaultAdddresss", "LastMode", 1); // no device to look for
    // Notices go to a recorder, and the previous notifier is kept for restoring after the run.
    auto notifier = std::make_shared<RecordingNotifier>();
    const std::shared_ptr<UiNotifier> previousNotifier = SetUiNotifier(notifier);
    SetUiLanguage(UiLanguage::English); // as a login in "英文" leaves it
    test::RecordingAppHost host;
    // The host reports a login and at first refuses to start the program again.
    host.login = 1;
    host.canStart = false;
    std::unique_ptr<CMainFrame> frame;
    // Finds the language box again on each call, after flushing, in case a ribbon rebuild replaced
    // it; it is the combo box carrying command id 32906.
    auto languageBox = [&frame]() -> QComboBox* {
        flush();
        for (QComboBox* box : frame->GetRibbon()->findChildren<QComboBox*>()) {
            if (box->property("commandId").toInt() == 32906) {
                return box;
            }
        }
        return nullptr;
    };
    const QStringList languages{"中文", "英文", "繁体", "俄语"};
    // Settings are read inside the callback, at the moment the restart was refused, and checked
    // after the run.
    std::string languageRefused;
    std::string flagRefused;
    // The host calls this at each named step of the application's run: the frame is built at 'main
    // window' and dropped at 'destroy main window', and the checks run at 'event loop'.
    host.onStep = [&](const std::string& step) {
        if (step == "main window") {
            frame = std::make_unique<CMainFrame>(GetSarnovaApp()->Context(), test::Subsystems());
            frame->show();
        }
        if (step == "destroy main window") {
            frame.reset();
        }
        if (step != "event loop") {
            return;
        }
        // Category 1 is Setup for the administrator, and its last panel is the language one.
        frame->GetRibbon()->SetCurrentCategory(1);
        EXPECT_EQ(panelCaptions(*frame, 1).last(), QStringLiteral("Language"));
        QComboBox* box = languageBox();
        ASSERT_NE(box, nullptr);
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) {
            entries << box->itemText(i);
        }
        EXPECT_EQ(entries, languages);
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_TRUE(box->isEnabled());

        // A narrow ribbon folds the panel: its menu offers the same entries, the stored one checked.
        RibbonPanelWidget* panel = frame->GetRibbon()->GetPanels(1).last();
        // The collapsed panel's button menu holds one action, whose submenu repeats the four
        // entries.
        QMenu* folded = panel->findChild<QToolButton*>(QStringLiteral("ribbonCollapsedPanel"))->menu();
        ASSERT_EQ(folded->actions().size(), 1);
        QMenu* entryMenu = folded->actions()[0]->menu();
        ASSERT_NE(entryMenu, nullptr);
        ASSERT_EQ(entryMenu->actions().size(), 4);
        EXPECT_TRUE(entryMenu->actions()[1]->isChecked());
        EXPECT_EQ(entryMenu->actions()[2]->text(), QStringLiteral("繁体"));
        // The host cannot start the program again: the operator is told, the run goes on as it was.
        entryMenu->actions()[2]->trigger();
        EXPECT_EQ(
            notifier->Texts(),
            (std::vector<std::string>{"The program cannot be started again; the language stays as it is."}));
        EXPECT_FALSE(host.quitRequested);
        // The stored language is still 1 and no restart flag was written; '<missing>' is only the
        // default that the read falls back to.
        languageRefused = CSysConfManager().GetString("Lang", "CurLang", "");
        flagRefused = CSysConfManager().GetString("RESTART", "RESTART", "<missing>");
        // Found again in case the refusal rebuilt the ribbon; the box still shows the stored
        // entry.
        box = languageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentIndex(), 1);

        host.canStart = true;
        // Down arrow moves the box to the next entry, index 2. This time the host can start, so
        // the run is asked to quit and no new notice is given.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_TRUE(host.quitRequested);
        EXPECT_EQ(notifier->Texts().size(), 1u);
    };
    {
        // The application runs the host's steps, calling onStep at each one; Run returns 0 and
        // leaves a restart pending.
        CSarnovaApp app(host);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(app.IsRestartPending());
    }
    SetUiNotifier(previousNotifier);
    SetUiLanguage(UiLanguage::Default);
    // After the run, the chosen language 2 is stored and the restart flag is set.
    EXPECT_EQ(languageRefused, "1");
    EXPECT_EQ(flagRefused, "<missing>");
    EXPECT_EQ(settings.GetInt("Lang", "CurLang", -1), 2);
    EXPECT_EQ(settings.GetInt("RESTART", "RESTART", 0), 1);
    // The new process is started once this run has shut down, its window gone.
    const std::vector<std::string> tail(host.steps.end() - 4, host.steps.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"event loop", "stop threads", "destroy main window",
                                              "new instance"}));
}

TEST_F(MainFrameTest, PlanButtonRunsItsPlan) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    std::vector<int> ran;
    frame.SetPlanRunner([&](int plan) { ran.push_back(plan); });
    // Plan 12 gets the ribbon command 360012, and its name contains an ampersand.
    frame.AddPlanButton(12, "Night & day", 4);
    QToolButton* button = ribbonButton(frame, 360012);
    ASSERT_NE(button, nullptr);
    // Qt reads a single ampersand in a button text as a mnemonic marker, so the caption doubles it
    // to show it.
    EXPECT_EQ(caption(button), QStringLiteral("Night && day"));
    // Triggering the command hands the plan number to the runner.
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(360012));
    EXPECT_EQ(ran, (std::vector<int>{12}));
}

TEST_F(MainFrameTest, SceneListsQuickCallLabelsAndCallsFollowTheMode) {
    auto scenes = std::make_shared<FakeScenes>();
    // Wall 0 has scenes numbered 1, 2 and 5; each fills the quick-call button at its number minus
    // one, and the rest keep their placeholders.
    scenes->walls[0] = {{1, "Lobby", 1, 0}, {2, "Hall", 2, 1}, {5, "Night", 5, 0}};
    // The matrix list has one scene, number 3.
    scenes->matrix = {{3, "Matrix three", 3, 0}};
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // Setting the source refills the bar and the application menu's Open list at once.
    frame.SetSceneSource(scenes);
    EXPECT_EQ(buttonTexts(frame.GetSceneCallBar()),
              (QStringList{"Lobby", "Hall", "Scene3", "Scene4", "Night", "Scene6", "Scene7", "Scene8",
                           "Scene9", "Scene10"}));
    // Open holds four sub-items, one more than the scenes, with Night last.
    const RibbonElement* open = &frame.GetRibbonModel().GetApplicationMenu().items.front();
    ASSERT_EQ(open->subItems.size(), 4u);
    EXPECT_EQ(open->subItems[3].caption, "Night");
    EXPECT_NE(ribbonButton(frame, 35001), nullptr); // the quick-call scene's large button

    // Command 35000 in wall mode reaches the source as the call (false, 0, 1); 35173 then switches
    // to matrix mode.
    EXPECT_TRUE(frame.GetCommandRegistry()->Trigger(35000));
    frame.GetCommandRegistry()->Trigger(35173);
    // In matrix mode the bar follows the matrix list: scene 3 at index 2 and placeholders
    // elsewhere. Open drops to two sub-items.
    EXPECT_EQ(frame.GetSceneCallBar()->GetButton(2)->text(), QStringLiteral("Matrix three"));
    EXPECT_EQ(frame.GetSceneCallBar()->GetButton(0)->text(), QStringLiteral("Scene1"));
    EXPECT_EQ(frame.GetRibbonModel().GetApplicationMenu().items.front().subItems.size(), 2u);
    // Calls matrix scene 3 by id, then switches back to wall mode, where the wall scenes return to
    // the bar.
    frame.CallSceneById(3);
    frame.GetCommandRegistry()->Trigger(35173);
    EXPECT_EQ(frame.GetSceneCallBar()->GetButton(0)->text(), QStringLiteral("Lobby"));

    // Exactly two calls reach the source, each carrying the mode that was current at the time.
    const std::vector<std::tuple<bool, int, int>> expected{{false, 0, 1}, {true, 0, 3}};
    EXPECT_EQ(scenes->calls, expected);
}

TEST_F(MainFrameTest, ModeSwitchRearrangesTheWindowAndBack) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    frame.GetCommandRegistry()->Trigger(35128); // the output pane, shown by the operator
    // Creates the preview pane, so both right-hand panes are open before the switch.
    frame.CreatePreviewPane(nullptr);
    ASSERT_TRUE(frame.GetOutputPane()->isVisible());
    ASSERT_TRUE(frame.GetPreviewPane()->isVisible());
    // Records every viewModeSwitched emission with its mode argument.
    QSignalSpy switched(&frame, &CMainFrame::viewModeSwitched);
    QToolButton* modeButton = ribbonButton(frame, 35173);
    ASSERT_NE(modeButton, nullptr);
    // The caption names the mode the click switches to.
    EXPECT_EQ(caption(modeButton), QStringLiteral("Switch Martix Mode"));

    // Mode 1 shows the matrix switch page and hides the source pane, both bars, both right-hand
    // panes and the zoom label. The slider becomes a 1 to 3 control set to the switch page's zoom
    // level.
    QTest::mouseClick(modeButton, Qt::LeftButton);
    EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 1);
    EXPECT_TRUE(frame.GetViewArea()->IsSwitchPageShown());
    EXPECT_FALSE(frame.GetSourcePane()->isVisible());
    EXPECT_FALSE(frame.GetSceneCallBar()->isVisible());
    EXPECT_FALSE(frame.GetWallScreenBar()->isVisible());
    EXPECT_FALSE(frame.GetOutputPane()->isVisible());
    EXPECT_FALSE(frame.GetPreviewPane()->isVisible());
    EXPECT_FALSE(frame.GetZoomLabel()->isVisible());
    EXPECT_EQ(frame.GetZoomSlider()->GetMinimum(), 1);
    EXPECT_EQ(frame.GetZoomSlider()->GetMaximum(), 3);
    EXPECT_EQ(frame.GetZoomSlider()->GetIncrement(), 1);
    EXPECT_EQ(frame.GetZoomSlider()->GetPosition(), frame.GetViewArea()->GetSwitchZoomLevel());
    EXPECT_EQ(caption(ribbonButton(frame, 35173)), QStringLiteral("Switch Split Mode"));
    // The wall canvas's commands grey out; the pane check boxes among them.
    frame.GetCommandRegistry()->Bind(35130, [] {});
    frame.UpdateCommandStates();
    for (int id : {222, 35128, 35130}) {
        EXPECT_FALSE(frame.GetCommandRegistry()->Action(id)->isEnabled()) << id;
    }
    // The output pane command is refused and the pane stays hidden.
    EXPECT_FALSE(frame.GetCommandRegistry()->Trigger(35128));
    EXPECT_FALSE(frame.GetOutputPane()->isVisible());

    // The button is looked up again rather than reused, since the switch may have rebuilt the
    // ribbon.
    QTest::mouseClick(ribbonButton(frame, 35173), Qt::LeftButton);
    EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 2);
    EXPECT_FALSE(frame.GetViewArea()->IsSwitchPageShown());
    EXPECT_TRUE(frame.GetSourcePane()->isVisible());
    EXPECT_TRUE(frame.GetSceneCallBar()->isVisible());
    EXPECT_TRUE(frame.GetWallScreenBar()->isVisible());
    EXPECT_TRUE(frame.GetZoomLabel()->isVisible());
    // Back in mode 2, the slider returns to its 0 to 100 range at 10.
    EXPECT_EQ(frame.GetZoomSlider()->GetMinimum(), 0);
    EXPECT_EQ(frame.GetZoomSlider()->GetMaximum(), 100);
    EXPECT_EQ(frame.GetZoomSlider()->GetPosition(), 10);
    // Panes the operator opened stay closed until asked for again.
    EXPECT_FALSE(frame.GetOutputPane()->isVisible());
    EXPECT_FALSE(frame.GetPreviewPane()->isVisible());
    frame.UpdateCommandStates();
    // 35130 is enabled again once the states are updated in mode 2.
    EXPECT_TRUE(frame.GetCommandRegistry()->Action(35130)->isEnabled());
    // Two emissions, carrying mode 1 and then mode 2.
    EXPECT_EQ(switched.count(), 2);
    EXPECT_EQ(switched.at(0).at(0).toInt(), 1);
    EXPECT_EQ(switched.at(1).at(0).toInt(), 2);
}

TEST_F(MainFrameTest, ModeSwitchIsDisabledWhileTheDeviceLocksTheMode) {
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // With the lock set, the update disables the mode button; a click and a direct trigger both
    // leave the mode at 2.
    g_nViewModeLocked = 1;
    frame.UpdateCommandStates();
    QToolButton* modeButton = ribbonButton(frame, 35173);
    ASSERT_NE(modeButton, nullptr);
    EXPECT_FALSE(modeButton->isEnabled());
    QTest::mouseClick(modeButton, Qt::LeftButton);
    EXPECT_FALSE(frame.GetCommandRegistry()->Trigger(35173));
    EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 2);

    // Clearing the lock and updating enables the same button again, and a click now switches to
    // mode 1.
    g_nViewModeLocked = 0;
    frame.UpdateCommandStates();
    EXPECT_TRUE(modeButton->isEnabled());
    QTest::mouseClick(modeButton, Qt::LeftButton);
    EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 1);
}

TEST_F(MainFrameTest, LayoutAndBarVisibilitySurviveARestart) {
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        // The size and the toggles below are saved with the layout when the window closes.
        frame.resize(1000, 700);
        CommandRegistry* commands = frame.GetCommandRegistry();
        commands->Trigger(35139); // quick-call bar off
        commands->Trigger(59393); // status bar off
        commands->Trigger(35128); // output pane on
        commands->Trigger(222);   // source pane off: it comes back next time all the same
        // Gives the output pane 320 pixels of width.
        frame.resizeDocks({frame.GetOutputPane()}, {320}, Qt::Horizontal);
        EXPECT_FALSE(frame.GetSourcePane()->isVisible());
        // The quick-call bar's command is a checkable action that now reads unchecked.
        EXPECT_TRUE(frame.GetCommandRegistry()->Action(35139)->isCheckable());
        EXPECT_FALSE(frame.GetCommandRegistry()->Action(35139)->isChecked());
        // Closing writes the layout that the next frame reads.
        frame.close();
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // The second frame gets its size and the bar and pane states back, and the source pane shows
    // again although it was off.
    EXPECT_EQ(frame.size(), QSize(1000, 700));
    EXPECT_FALSE(frame.GetSceneCallBar()->isVisible());
    EXPECT_TRUE(frame.GetWallScreenBar()->isVisible());
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_TRUE(frame.GetOutputPane()->isVisible());
    // The width only has to come within 12 pixels of the 320 asked for.
    EXPECT_NEAR(frame.GetOutputPane()->width(), 320, 12);
    EXPECT_TRUE(frame.GetSourcePane()->isVisible());
    EXPECT_FALSE(frame.GetCommandRegistry()->Action(59393)->isChecked());
}

TEST_F(MainFrameTest, ClosingOnTheMatrixPageKeepsTheWallCanvasArrangement) {
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        // Switches to the matrix page, which hides the quick-call bar.
        frame.GetCommandRegistry()->Trigger(35173);
        ASSERT_FALSE(frame.GetSceneCallBar()->isVisible());
    } // destroyed without a close: the layout is kept all the same
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    // The next frame opens on the wall canvas, with the bars and source pane the wall layout had.
    EXPECT_EQ(frame.GetViewArea()->GetViewMode(), 2);
    EXPECT_TRUE(frame.GetSceneCallBar()->isVisible());
    EXPECT_TRUE(frame.GetWallScreenBar()->isVisible());
    EXPECT_TRUE(frame.GetSourcePane()->isVisible());
}

// Builds an input port with just the fields the source tree case sets; the rest keep their
// defaults.
tagBasePort port(const std::string& name, int type, std::int32_t address, int level) {
    tagBasePort p;
    p.name = name;
    p.portType = type;
    p.address = address;
    p.addressLevel = level;
    return p;
}

TEST_F(MainFrameTest, SourceTreeNestsSubPortsAndReportsItsItems) {
    // Four ports: HDMI3 at address 3 with two sub-ports at level 1 built by MakePortAddress, and
    // DVI4 at address 4.
    CInputManager* inputs = GetInputManager();
    inputs->RemoveAllPorts();
    inputs->AddPort(port("HDMI3", 6, 3, 0));
    inputs->AddPort(port("HDMI3.1", 6, MakePortAddress(3, 1), 1));
    // Port type 255 shows as '(!)' in the tree, where types 6 and 8 show as HDMI and DVI.
    inputs->AddPort(port("HDMI3.2", 255, MakePortAddress(3, 2), 1));
    inputs->AddPort(port("DVI4", 8, 4, 0));
    CMainFrame frame(test::Context(), test::Subsystems());
    // The front matrix map pairs source '4' with '2', so DVI4 gets the '(矩阵输出2)' suffix.
    frame.SetFrontMatrixMapSource([] { return FrontMatrixMap{{"4", "2"}}; });
    QSignalSpy refreshed(&frame, &CMainFrame::sourceTreeRefreshed);
    // The task runner rebuilds the tree from its worker; the GUI thread does the work.
    std::atomic<bool> done{false};
    // RefreshSourceTree is called off the GUI thread; the wait below keeps the GUI thread
    // processing events until the call has returned, and only then joins.
    std::thread worker([&] {
        frame.RefreshSourceTree();
        done = true;
    });
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return done.load(); }));
    worker.join();

    QTreeWidget* tree = frame.GetSourceTree();
    // Sub-ports nest under their parent, which is expanded and made current; the item count and
    // the signal both give 4, sub-ports included.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    EXPECT_EQ(first->text(0), QStringLiteral("HDMI3(HDMI)"));
    ASSERT_EQ(first->childCount(), 2);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(first->child(1)->text(0), QStringLiteral("HDMI3.2(!)"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("DVI4(DVI)(矩阵输出2)"));
    EXPECT_EQ(tree->currentItem(), first);
    EXPECT_EQ(frame.GetSourceItemCount(), 4);
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_EQ(refreshed.at(0).at(0).toInt(), 4);

    // A rename reaches the item that shows the port, even with its parent collapsed.
    first->setExpanded(false);
    // Port 2 is the third one added, HDMI3.2; only its name changes, while its suffix and the
    // other items stay.
    inputs->SetPortName(2, "Camera");
    frame.UpdateSourceTreeTexts();
    EXPECT_EQ(first->child(1)->text(0), QStringLiteral("Camera(!)"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("DVI4(DVI)(矩阵输出2)"));

    // With no ports, the tree empties, has no current item and reports 0 in a second signal.
    inputs->RemoveAllPorts();
    frame.RefreshSourceTree();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(tree->currentItem(), nullptr);
    ASSERT_EQ(refreshed.count(), 2);
    EXPECT_EQ(refreshed.at(1).at(0).toInt(), 0);
}

TEST_F(MainFrameTest, OutputListShowsOutputsThatAreOnWithTheirWall) {
    COutputManager* outputs = GetOutputManager();
    outputs->RemoveAllPorts();
    // Output 2 is switched off, output 3 sits on wall 1, and output 1 is on no wall, which shows
    // as 'None'.
    for (int i = 0; i < 3; ++i) {
        tagBasePort p;
        p.name = "Output" + std::to_string(i + 1);
        p.displayType = 8;
        p.address = i + 1;
        p.wallIndex = i == 2 ? 1 : -1;
        p.outputState = i == 1 ? 0 : 1;
        outputs->AddPort(p);
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    QTreeWidget* tree = frame.GetOutputTree();
    // Only the two outputs that are on are listed. The wall index shows as ScreenN with N one
    // higher, and the item keeps the port's index, 2, in its user role.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Output1(None)(DVI_D Port1)"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Output3(Screen2)(DVI_D Port3)"));
    EXPECT_EQ(tree->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 2);

    // Moving output 0 to wall 3 shows as Screen4 once UpdateOutputListTexts has run.
    outputs->SetWallIndex(0, 3);
    frame.UpdateOutputListTexts();
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Output1(Screen4)(DVI_D Port1)"));
    // GetOutputLabel appends the port part of the listed output's text to the prefix; an index
    // outside the ports, such as 9 or -1, gives the prefix alone.
    EXPECT_EQ(frame.GetOutputLabel("Port", 2), "Port(DVI_D Port3)");
    EXPECT_EQ(frame.GetOutputLabel("Port", 9), "Port");
    EXPECT_EQ(frame.GetOutputLabel("Port", -1), "Port");
}

TEST_F(MainFrameTest, ApplicationMenuListsTheSavedScenesUnderOpen) {
    auto scenes = std::make_shared<FakeScenes>();
    // One saved scene, number 4, on wall 0.
    scenes->walls[0] = {{4, "Evening", 4, 0}};
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    frame.SetSceneSource(scenes);
    // Flushes first, so the menu read is the one the rebuild produced.
    flush();
    QMenu* menu = frame.GetRibbon()->GetApplicationMenu();
    ASSERT_NE(menu, nullptr);
    // value(0) yields nullptr instead of failing when the menu has no actions.
    QAction* open = menu->actions().value(0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    ASSERT_NE(open->menu(), nullptr);
    // The scene list stays reachable.
    EXPECT_TRUE(open->isEnabled());
    // A disabled header entry comes first, then one entry per scene.
    const QList<QAction*> entries = open->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("The saved scene"));
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Evening"));
    // Triggering the entry calls that scene through the source.
    entries[1]->trigger();
    ASSERT_EQ(scenes->calls.size(), 1u);
    EXPECT_EQ(std::get<2>(scenes->calls[0]), 4);

    // A click on "Open" runs the scene dialog command once something handles it.
    int opened = 0;
    frame.GetCommandRegistry()->Bind(32901, [&] { ++opened; });
    // The menu must be visible before a click at the centre of the Open action can land on it.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
    EXPECT_EQ(opened, 1);
    // The click runs the bound command once and closes the menu.
    EXPECT_FALSE(menu->isVisible());
}

// ---- How the window looks and where it opens ----

// How near the nearest pixel of `image` in `region` comes to `colour`: the sum of the three channels'
// differences, 0 for the very colour.
int nearestTo(const QImage& image, const QRect& region, const QColor& colour) {
    // Converted to RGB32 so pixel() gives plain colour values whatever the grab's format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Starts at 765, the largest possible sum, which is also what a region lying wholly outside
    // the image returns.
    int nearest = 3 * 255;
    // The region is clipped to the image. For example, a pixel (10, 20, 30) against the colour
    // (12, 18, 30) scores 2 + 2 + 0 = 4.
    for (int y = std::max(region.top(), 0); y <= region.bottom() && y < rgb.height(); ++y) {
        for (int x = std::max(region.left(), 0); x <= region.right() && x < rgb.width(); ++x) {
            const QColor c(rgb.pixel(x, y));
            nearest =
                std::min(nearest, std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                      std::abs(c.blue() - colour.blue()));
        }
    }
    return nearest;
}

TEST_F(MainFrameTest, DisabledCommandsShowTheDisabledTextColourInEveryLook) {
    CMainFrame frame(test::Context(), test::Subsystems());
    // Wall 0's command gets a handler, so its bar button is enabled.
    frame.GetCommandRegistry()->Bind(35146, [] {});
    // Input settings, held off by their rule.
    frame.GetCommandRegistry()->Register(32907, {.enabled = [] { return false; }});
    frame.show();
    frame.UpdateCommandStates();
    QToolButton* disabledLarge = ribbonButton(frame, 32907);
    QToolButton* enabledLarge = ribbonButton(frame, 35173);
    ASSERT_NE(disabledLarge, nullptr);
    ASSERT_NE(enabledLarge, nullptr);
    // Walls 2-6 are switched off at first: their bar buttons are disabled.
    QToolButton* enabledBar = frame.GetWallScreenBar()->GetButton(0);
    QToolButton* disabledBar = frame.GetWallScreenBar()->GetButton(1);
    ASSERT_FALSE(disabledLarge->isEnabled());
    ASSERT_TRUE(enabledLarge->isEnabled());
    ASSERT_FALSE(disabledBar->isEnabled());
    ASSERT_TRUE(enabledBar->isEnabled());

    struct Case {
        QToolButton* button;
        bool enabled;
        bool captionBelow; // large buttons: caption under the icon; bar buttons: beside it
    };
    // Each look is checked on one disabled and one enabled button of each kind.
    const Case cases[] = {{disabledLarge, false, true},
                          {enabledLarge, true, true},
                          {disabledBar, false, false},
                          {enabledBar, true, false}};
    // Looks 210 to 218, nine in all, are applied in turn.
    for (int look = 210; look <= 218; ++look) {
        SCOPED_TRACE(look);
        ApplyApplicationLook(look);
        QCoreApplication::processEvents(); // as the look command's event loop would
        // The applied look sets the application palette, and its active and disabled button text
        // colours are what the captions must match.
        const QPalette palette = QApplication::palette();
        const QColor normal = palette.color(QPalette::Active, QPalette::ButtonText);
        const QColor faded = palette.color(QPalette::Disabled, QPalette::ButtonText);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button->text().toStdString());
            const QImage shot = c.button->grab().toImage();
            const QSize icon = c.button->iconSize();
            // The caption area starts 4 pixels past the icon, below it or to its right, and runs
            // to the shot's edge.
            const QRect caption = c.captionBelow ? QRect(0, icon.height() + 4, shot.width(), shot.height())
                                                 : QRect(icon.width() + 4, 0, shot.width(), shot.height());
            const int toNormal = nearestTo(shot, caption, normal);
            const int toFaded = nearestTo(shot, caption, faded);
            // Text pixels come in the exact colour; the disabled caption nowhere near the normal one.
            if (c.enabled) {
                // Being within 10 of the exact colour passes; a disabled caption must also stay at
                // least 150 from the normal colour.
                EXPECT_LE(toNormal, 10);
            } else {
                EXPECT_LE(toFaded, 10);
                EXPECT_GE(toNormal, 150);
            }
        }
    }
    // Puts back the stored look so later cases see it.
    ApplyApplicationLook(LoadApplicationLook());
}

// Whether the opaque pixels of `picture` appear unchanged somewhere in `shot`.
bool showsUnchanged(const QImage& shot, const QImage& picture) {
    // Both are converted to ARGB32 so pixel values compare bit for bit.
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    // Tries every offset where the picture fits wholly inside the shot, so a picture larger than
    // the shot returns false.
    for (int oy = 0; oy + p.height() <= s.height(); ++oy) {
        for (int ox = 0; ox + p.width() <= s.width(); ++ox) {
            bool same = true;
            for (int y = 0; same && y < p.height(); ++y) {
                for (int x = 0; same && x < p.width(); ++x) {
                    const QRgb want = p.pixel(x, y);
                    // Pixels that are not fully opaque always match; opaque ones must equal the
                    // shot in red, green and blue, with the shot's alpha masked off.
                    same = qAlpha(want) != 255 || (s.pixel(ox + x, oy + y) & 0xffffff) == (want & 0xffffff);
                }
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MainFrameTest, RibbonIconsAreDrawnSharpAtTwiceThePixelRatio) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Needs a second screen with a pixel ratio of 2.
    ASSERT_GE(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.setGeometry(QRect(screens[1]->availableGeometry().topLeft() + QPoint(40, 40), QSize(1000, 700)));
    frame.show();
    // The frame's ratio reads 2 only once it is on that screen, so events are processed until it
    // does.
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return frame.devicePixelRatio() == 2.0; }));
    QToolButton* button = ribbonButton(frame, 35173);
    ASSERT_NE(button, nullptr);
    // 32 logical pixels make 64 device pixels on this screen.
    ASSERT_EQ(button->iconSize(), QSize(32, 32));

    // On the screen that scales by 2 the button shows the picture drawn at 64 pixels, not the 32-pixel
    // one stretched.
    const QImage shot = button->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    const QIcon icon = button->icon();
    // At ratio 1.0, pixmap gives the icon drawn at exactly 64 pixels. The other image is the
    // 32-pixel drawing scaled up, which the button must not show.
    const QImage sharp = icon.pixmap(QSize(64, 64), 1.0).toImage();
    const QImage stretched = icon.pixmap(QSize(32, 32), 1.0).toImage().scaled(64, 64);
    EXPECT_TRUE(showsUnchanged(shot, sharp));
    EXPECT_FALSE(showsUnchanged(shot, stretched));
}

TEST(WindowPlacementTest, KeepsAReachablePlaceAndCentresTheRest) {
    // The primary and second screens sit side by side, the second starting at x 1600.
    const QRect primary(0, 0, 1600, 1000);
    const QRect second(1600, 0, 1280, 1024);
    const QSize minimum(800, 600);
    struct Case {
        const char* what;
        QRect saved;
        QRect expected;
    };
    // A window with enough of it on some screen keeps its place: from 2430, half of the 900 pixels
    // lie on the second screen, which ends at 2880. Only 200 of the left-edge case's 900 lie on
    // the primary, so it is centred at (1600 - 900) / 2 = 350 and (1000 - 650) / 2 = 175.
    const Case cases[] = {
        {"on the primary", {100, 80, 900, 650}, {100, 80, 900, 650}},
        {"on the second screen", {1700, 100, 1000, 700}, {1700, 100, 1000, 700}},
        {"half off the right edge", {2430, 100, 900, 650}, {2430, 100, 900, 650}},
        {"mostly off the left edge", {-700, 100, 900, 650}, {350, 175, 900, 650}},
        {"on a screen that is gone", {5000, 4000, 900, 650}, {350, 175, 900, 650}},
        {"gone and larger than the primary", {5000, 0, 2000, 1200}, {0, 0, 1600, 1000}},
    };
    // A window on no screen that is larger than the primary is cut to the primary's whole area.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceRestoredWindow(c.saved, {primary, second}, minimum), c.expected);
    }
    // A primary screen smaller than the minimum still gets the minimum size.
    EXPECT_EQ(PlaceRestoredWindow({5000, 0, 900, 650}, {QRect(0, 0, 640, 480)}, minimum).size(), minimum);
}

TEST_F(MainFrameTest, PlaceSizeAndMaximisedStateSurviveARestart) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2);
    // A normal geometry on the second screen, offset from the corner of its available area.
    const QRect onSecond(screens[1]->availableGeometry().topLeft() + QPoint(120, 90), QSize(900, 650));
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        frame.setGeometry(onSecond);
        frame.close();
    }
    // The placement is stored in Workspace.ini in the configuration folder, under
    // MainFrame/Placement.
    const QString file = QString::fromStdString((ConfigFolder() / "Workspace.ini").string());
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("MainFrame/Placement").toRect(), onSecond);
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        EXPECT_EQ(frame.geometry(), onSecond);
        // Waits for the window system to maximise the window before closing, so the saved state is
        // maximised.
        frame.showMaximized();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return frame.isMaximized(); }));
        frame.close();
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    EXPECT_TRUE(frame.isMaximized());
    // normalGeometry keeps the place the window had before it was maximised.
    EXPECT_EQ(frame.normalGeometry(), onSecond);
}

TEST_F(MainFrameTest, AWindowLeftOnAMissingScreenOpensCentredOnThePrimary) {
    {
        CMainFrame frame(test::Context(), test::Subsystems());
        frame.show();
        frame.setGeometry(QRect(5000, 4000, 900, 650)); // on a screen unplugged since
        frame.close();
    }
    CMainFrame frame(test::Context(), test::Subsystems());
    frame.show();
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is kept; the centre may be off by rounding, so up to 2 pixels of Manhattan distance
    // are allowed.
    EXPECT_EQ(frame.size(), QSize(900, 650));
    EXPECT_LE((frame.geometry().center() - primary.center()).manhattanLength(), 2);
}

} // namespace
} // namespace quorlen
