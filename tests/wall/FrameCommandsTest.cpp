/*
 * Tests FrameCommands, which decides whether each main-frame command id is enabled or checked and
 * carries out the command. The rules depend on the view mode, the signed-in user's level, the
 * current wall, the dialogs the host offers and what the device reports. The fixture signs in as
 * administrator and builds the commands over the shared test model, a WallViewModel, a fake frame
 * host that records what it was asked to show, and a fake device state. Tests that wait for device
 * answers set up the simulator first, then call onGuiThread, run commands and call settle. Boxes
 * and questions go through the host, and the fake host passes them to the notifier the tests read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "devsim/SimScenes.h"
#include "devsim/SimWindows.h"
#include "model/ModelTestSupport.h"
#include "model/OutputManager.h"
#include "model/WallSyncStatus.h"
#include "platform/BackgroundJob.h"
#include "shell/CurrentUser.h"
#include "support/Gate.h"
#include "support/GuiQueue.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "wall/WallViewModel.h"

namespace quorlen {
namespace {

using test::FakeDeviceState;
using test::FakeFrameHost;

class FrameCommandsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        test::SignInAs(kLevelAdministrator);
        m_commands = std::make_unique<FrameCommands>(test::Context().Model(), m_view, m_host, m_device);
    }
    // The GUI queue is dropped before the commands. The signed-in user and the output ports are
    // then reset so the next test starts without them.
    void TearDown() override {
        m_gui.reset();
        m_commands.reset();
        SetCurrentUser(tagUserData{});
        test::Renew(test::Context().Model().outputs);
        ModelTest::TearDown();
    }

    // A wall of `screens` side by side, 1920 x 1080 each, output n + 1 on screen n + 1.
    void buildWall(int wall, int screens) {
        // Default ports are made only when none exist, so a test that adds its own ports
        // beforehand keeps them.
        if (GetOutputManager()->GetPortCount() == 0) {
            GetOutputManager()->InitDefaultPorts(); // the screens' outputs must be wall outputs
        }
        tagSpliceModel layout;
        layout.nHorzScreens = screens;
        layout.nVertScreens = 1;
        std::vector<tagScreenInfo> infos;
        for (int i = 0; i < screens; ++i) {
            // Each screen is 1920 x 1080 with inclusive corners. Two screens give {0, 0, 1919,
            // 1079} and {1920, 0, 3839, 1079}, as the SOPS frames of the unmap test show.
            infos.push_back({i + 1, i + 1, i * 1920, 0, i * 1920 + 1919, 1079, 0});
        }
        m_view.BuildWallScreens(infos, layout, wall);
    }

    // From here on the test thread is the program's GUI thread: the commands' device calls answer there,
    // and an exchange started on it stops the test. What a test sets up on the device comes before.
    void onGuiThread() { m_gui.emplace(); }
    // Runs the GUI thread's queue until every device call of the commands has answered.
    void settle() {
        // Fails the test if the queue stops before every call of the link has been answered.
        ASSERT_TRUE(
            m_gui->RunUntil([] { return test::Context().Model().link.get()->Calls().Outstanding() == 0; }));
    }

    // Empty until onGuiThread runs; settle dereferences it, so settle must only follow
    // onGuiThread.
    std::optional<test::GuiQueue> m_gui;
    WallViewModel m_view;
    FakeFrameHost m_host;
    std::shared_ptr<FakeDeviceState> m_device = std::make_shared<FakeDeviceState>();
    std::unique_ptr<FrameCommands> m_commands;
};

// ---- Enable and check rules ----

struct Situation {
    // Mode 2 is the wall canvas and mode 1 is the matrix page, as the case names below show.
    int mode = 2;
    // Wall index 0 is the wall the cases call wall 1.
    int wall = 0;
    bool dialog = false;
    bool syncSupported = false;
    int syncStatus = 0;
    bool logo = false;
    bool ip = false;
    int chassis = 0;
    // -1 is the frame's sync mode before any sync command sets it.
    int syncMode = -1;
    int snapToWindows = 0;
    int autoFit = 0;
    bool quickCallBar = true;
};

struct RuleCase {
    const char* name;
    int id;
    int level;
    Situation situation;
    bool enabled;
    // std::nullopt means the command has no check state at all, as opposed to false, which means
    // unchecked.
    std::optional<bool> checked;
};

TEST_F(FrameCommandsTest, EnableAndCheckRulesFollowModeLevelAndDevice) {
    const int admin = kLevelAdministrator;
    const int normal = kLevelNormalUser;
    const int scene = kLevelSceneUser;
    const RuleCase cases[] = {
        {"current look", 215, admin, {}, true, true},
        {"other look", 216, admin, {}, true, false},
        {"looks are the administrator's", 216, normal, {}, false, false},
        {"source pane on the wall canvas", 222, admin, {}, true, true},
        {"source pane on the matrix page", 222, admin, {.mode = 1}, false, true},
        {"source pane not for a scene user", 222, scene, {}, false, true},
        {"snap for a normal user", 35174, normal, {.snapToWindows = 1}, true, true},
        {"snap on the matrix page", 35174, normal, {.mode = 1}, false, false},
        {"auto-fit checked", 35130, admin, {.autoFit = 1}, true, true},
        {"quick-call bar hidden", 35139, admin, {.quickCallBar = false}, true, false},
        {"active area reset", 35159, admin, {}, true, std::nullopt},
        {"active area reset on the matrix page", 35159, admin, {.mode = 1}, false, std::nullopt},
        {"active area reset not for a normal user", 35159, normal, {}, false, std::nullopt},
        {"unmap on the matrix page", 35168, admin, {.mode = 1}, false, std::nullopt},
        {"unmap for a scene user", 35168, scene, {}, false, std::nullopt},
        {"sync to backplane in matrix mode", 35182, admin, {.mode = 1, .syncMode = 2}, true, true},
        {"sync off unchecked while backplane", 35183, admin, {.mode = 1, .syncMode = 2}, true, false},
        {"sync on the wall canvas", 35182, admin, {}, false, false},
        {"current wall button", 35148, scene, {.wall = 2}, true, true},
        {"other wall button", 35148, admin, {}, true, false},
        {"wall button on the matrix page", 35148, admin, {.mode = 1}, false, false},
        {"preview sync unsupported", 35194, admin, {}, false, false},
        {"preview sync on wall 1, off", 35194, normal, {.syncSupported = true}, true, false},
        {"preview sync on wall 1, on", 35194, admin, {.syncSupported = true, .syncStatus = 1}, true, true},
        {"preview sync on wall 2",
         35194,
         admin,
         {.wall = 1, .syncSupported = true, .syncStatus = 1},
         false,
         false},
        {"sync settings on wall 1", 35197, admin, {.dialog = true, .chassis = 20}, true, std::nullopt},
        {"sync settings on a chassis without sync",
         35197,
         admin,
         {.dialog = true, .chassis = 15},
         false,
         std::nullopt},
        {"sync settings on wall 2",
         35197,
         admin,
         {.wall = 1, .dialog = true, .chassis = 20},
         false,
         std::nullopt},
        {"sync settings without its dialog", 35197, admin, {.chassis = 20}, false, std::nullopt},
        {"logos without a logo input only tell so", 35186, admin, {}, true, std::nullopt},
        {"logos without their dialog", 35186, admin, {.logo = true}, false, std::nullopt},
        {"logos with their dialog", 35186, admin, {.dialog = true, .logo = true}, true, std::nullopt},
        {"IP cards without an IP input", 35172, admin, {.dialog = true}, false, std::nullopt},
        {"IP cards with an IP input", 35172, admin, {.dialog = true, .ip = true}, true, std::nullopt},
        {"input settings without their dialog", 32907, admin, {}, false, std::nullopt},
        {"input settings are their subsystem's", 32907, admin, {.dialog = true}, false, std::nullopt},
        {"preview", 35161, admin, {.dialog = true}, false, false},
        {"switched-off wall placeholder", 1000, admin, {}, false, std::nullopt},
        {"no-action command", 32912, normal, {}, true, std::nullopt},
        {"periodic refresh", 35176, normal, {.dialog = true}, true, std::nullopt},
        {"periodic refresh for a scene user", 35176, scene, {.dialog = true}, false, std::nullopt},
        {"walls on and off on the matrix page",
         35152,
         admin,
         {.mode = 1, .dialog = true},
         false,
         std::nullopt},
        {"caption bar option for anybody", 220, scene, {}, true, std::nullopt},
        {"a command of another handler", 35137, admin, {}, false, std::nullopt},
    };
    // Every case sets every input again: the host's dialogs are cleared first, and the sync status
    // array is filled for wall 0 and for the case's own wall.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Situation& s = c.situation;
        test::SignInAs(c.level);
        m_view.SetViewMode(s.mode);
        m_view.SetCurrentWall(s.wall);
        m_host.dialogs.clear();
        if (s.dialog) {
            m_host.dialogs.insert(c.id);
        }
        m_host.quickCallBar = s.quickCallBar;
        m_device->syncSupported = s.syncSupported;
        m_device->syncStatus = {s.syncStatus, 0, 0, 0, 0, 0};
        m_device->syncStatus[static_cast<std::size_t>(s.wall)] = s.syncStatus;
        m_device->logo = s.logo;
        m_device->ip = s.ip;
        m_device->chassis = s.chassis;
        MainFrameState& state = m_commands->State();
        state.syncMode = s.syncMode;
        state.snapToWindows = s.snapToWindows;
        state.autoFit = s.autoFit;

        EXPECT_EQ(m_commands->IsEnabled(c.id), c.enabled);
        EXPECT_EQ(m_commands->IsChecked(c.id), c.checked);
    }
}

// Each command is refused for the signed-in level or for the page, so Execute returns false. It
// sends no frame, shows no box and leaves the look and snap state at their starting values.
TEST_F(FrameCommandsTest, ARefusedCommandDoesNothingWhenItArrivesAnyway) {
    DeviceSimulator sim;
    Connect(sim);
    buildWall(0, 2);
    test::SignInAs(kLevelNormalUser);
    EXPECT_FALSE(m_commands->Execute(35168)); // unmap is the administrator's
    EXPECT_FALSE(m_commands->Execute(216));
    m_view.SetViewMode(1);
    EXPECT_FALSE(m_commands->Execute(35174)); // a wall canvas command on the matrix page
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_EQ(m_commands->State().look, kDefaultLook);
    EXPECT_EQ(m_commands->State().snapToWindows, 0);
}

// Sync settings need both wall index 0 and their dialog. When either is missing the command is
// disabled before the chassis is read, so the read count stays 0.
TEST_F(FrameCommandsTest, TheChassisIsOnlyAskedForOnWallOneWithTheDialog) {
    m_view.SetCurrentWall(2);
    m_host.dialogs.insert(35197);
    EXPECT_FALSE(m_commands->IsEnabled(35197));
    m_host.dialogs.clear();
    m_view.SetCurrentWall(0);
    EXPECT_FALSE(m_commands->IsEnabled(35197));
    EXPECT_EQ(m_device->chassisReads, 0);
}

// ---- Snaps, looks, panes ----

TEST_F(FrameCommandsTest, OneSnapModeOnTurnsTheOthersOffAndOffLeavesAllOff) {
    // Each step is a command and the snap flags after it. Turning one snap mode on turns the other
    // two off, and pressing the mode that is already on leaves all three off.
    const MainFrameState& s = m_commands->State();
    const auto snaps = [&s] { return std::array<int, 3>{s.snapToWindows, s.snapToGridLines, s.snapToBoth}; };
    const struct {
        int id;
        std::array<int, 3> after;
    } steps[] = {
        {35174, {1, 0, 0}}, {35175, {0, 1, 0}}, {35181, {0, 0, 1}}, {35181, {0, 0, 0}},
        {35175, {0, 1, 0}}, {35174, {1, 0, 0}}, {35174, {0, 0, 0}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(m_commands->Execute(step.id));
        EXPECT_EQ(snaps(), step.after) << step.id;
    }
}

TEST_F(FrameCommandsTest, LooksAreKeptAndAppliedAndPanesToggle) {
    ASSERT_TRUE(m_commands->Execute(217));
    EXPECT_EQ(m_commands->State().look, 217);
    EXPECT_EQ(m_host.looks, std::vector<int>{217});
    EXPECT_EQ(m_commands->IsChecked(217), true);
    EXPECT_EQ(m_commands->IsChecked(215), false);

    // The source pane and the quick-call bar start shown, so one press hides each of them.
    ASSERT_TRUE(m_commands->Execute(222));
    EXPECT_FALSE(m_host.sourcePane);
    ASSERT_TRUE(m_commands->Execute(35139));
    EXPECT_FALSE(m_host.quickCallBar);

    // The output pane is made on first use, then toggled.
    ASSERT_TRUE(m_commands->Execute(35128));
    EXPECT_TRUE(m_host.outputPane);
    EXPECT_TRUE(m_host.outputPaneVisible);
    ASSERT_TRUE(m_commands->Execute(35128));
    EXPECT_FALSE(m_host.outputPaneVisible);
}

// ---- Zoom ----

TEST_F(FrameCommandsTest, ZoomRatioMovesTheSliderWithinItsRangeAndLabelsTheRealZoom) {
    const struct {
        double ratio;
        int slider;
        const char* label;
    } cases[] = {
        {0.5, 50, "50.0%"},
        {0.054, 10, " 5.4%"},
        {1.5, 100, "150.0%"},
        {0.999, 99, "99.9%"},
    };
    for (const auto& c : cases) {
        m_commands->SetZoomRatio(c.ratio);
        EXPECT_EQ(m_host.sliderPosition, c.slider) << c.ratio;
        EXPECT_EQ(m_host.zoomLabel, c.label) << c.ratio;
    }
}

TEST_F(FrameCommandsTest, ZoomSliderZoomsTheCanvasOrSetsTheSwitchPageLevel) {
    m_host.sliderPosition = 40;
    ASSERT_TRUE(m_commands->Execute(32929));
    EXPECT_DOUBLE_EQ(m_view.GetZoomFactor(), 0.4);
    EXPECT_EQ(m_host.zoomLabel, "40.0%");

    // On the matrix page the slider sets the switch page's zoom level instead, and the canvas zoom
    // stays at 0.4.
    m_view.SetViewMode(1);
    m_host.sliderPosition = 2;
    ASSERT_TRUE(m_commands->Execute(32929));
    EXPECT_EQ(m_host.switchZoomLevels, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(m_view.GetZoomFactor(), 0.4);
}

// ---- Walls ----

TEST_F(FrameCommandsTest, ShowWallMakesItCurrentWithItsLayoutAndZoomsToFit) {
    // The wall is two 1920-wide screens, 3840 pixels in all. The 1960-wide client leaves 1920
    // inside the margins, and 1920 / 3840 gives 50%.
    buildWall(3, 2);           // 3840 x 1080
    m_host.clientWidth = 1960; // 1920 pixels inside the margins
    ASSERT_TRUE(m_commands->Execute(35149));
    EXPECT_EQ(m_view.GetCurrentWall(), 3);
    EXPECT_EQ(m_view.GetCurrentLayout(), m_view.GetWallLayout(3));
    EXPECT_EQ(m_host.zoomLabel, "50.0%");
    EXPECT_EQ(m_host.wallButtonUpdates, 1);
    EXPECT_EQ(m_commands->IsChecked(35149), true);
}

TEST_F(FrameCommandsTest, SwitchingTheCurrentWallOffShowsWallOne) {
    m_host.dialogs.insert(35152);
    m_commands->SetWallEnabled(2, 1);
    m_view.SetCurrentWall(2);
    // The dialog switches wall index 2 off while it is open.
    m_host.onDialog = [this](int) { m_commands->SetWallEnabled(2, 0); };

    // Cancel keeps what the dialog already changed but leaves the buttons and the wall alone.
    ASSERT_TRUE(m_commands->Execute(35152));
    EXPECT_EQ(m_commands->IsWallEnabled(2), 0);
    EXPECT_EQ(m_view.GetCurrentWall(), 2);
    EXPECT_EQ(m_host.wallButtonUpdates, 0);

    // With OK, the current wall that was switched off gives way to wall index 0, which is enabled,
    // and the wall buttons are updated.
    m_host.dialogAnswer[35152] = true;
    ASSERT_TRUE(m_commands->Execute(35152));
    EXPECT_EQ(m_view.GetCurrentWall(), 0);
    EXPECT_GE(m_host.wallButtonUpdates, 1);
    EXPECT_EQ(m_commands->IsWallEnabled(0), 1);
}

TEST_F(FrameCommandsTest, WallFlagsAndRefreshIntervalComeFromTheSettings) {
    CSysConfManager settings;
    // The key "wall3" holds the flag for wall index 2.
    settings.SetInt("WallSetState", "wall3", 1);
    settings.SetInt("REFRESHTIME", "REFRESHTIME", 4);
    FrameCommands commands(test::Context().Model(), m_view, m_host, m_device);
    EXPECT_EQ(commands.IsWallEnabled(2), 1);
    EXPECT_EQ(commands.IsWallEnabled(1), 0);
    // A stored refresh time of 4 reads as 10.
    EXPECT_EQ(commands.State().refreshInterval, 10);
    commands.SetRefreshInterval(5);
    // Setting 5 leaves the stored value at 10.
    EXPECT_EQ(CSysConfManager().GetInt("REFRESHTIME", "REFRESHTIME", 0), 10);
}

// ---- Active area ----

TEST_F(FrameCommandsTest, ResetActiveAreaClearsTheAreaThenClosesTheWallsWindows) {
    DeviceSimulator sim;
    Connect(sim);
    m_view.SetCurrentWall(2);
    // The view shows the area on wall C with a canvas rect of its own.
    m_view.SetActiveArea(2, {true, {0, 0, 1920, 1080}, tagPortRect{0, 0, 192, 108}});
    m_view.LoadWindowList(std::vector<std::int32_t>{1, 4, 1, 1, 0, 0, 0, 99, 99}, 2);
    EXPECT_EQ(Frames(sim), std::vector<std::string>{"<RICT,4C>"}); // the load reads each window's cut
    sim.ClearRequests();
    onGuiThread();
    ASSERT_TRUE(m_commands->Execute(35159));
    settle();
    // SACT names the wall by number, 3 for index 2, and is followed by SHUT. The windows are
    // removed and the area is disabled and loses its canvas rect. One information box reports
    // success.
    EXPECT_EQ(Frames(sim), (std::vector<std::string>{"<SACT,3,0,0,-1,-1>", "<SHUT,0C>"}));
    EXPECT_EQ(m_view.GetWindowCount(2), 0);
    EXPECT_FALSE(m_view.IsActiveAreaEnabled(2));
    EXPECT_EQ(m_view.GetActiveAreaCanvas(2), tagPortRect{});
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "Reset active area done");
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Reset active area");
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Information);

    // With no active area left the command sends nothing.
    sim.ClearRequests();
    // The area is now disabled, so the reset sends no frame.
    ASSERT_TRUE(m_commands->Execute(35159));
    EXPECT_EQ(sim.RequestCount(), 0u);
}

TEST_F(FrameCommandsTest, ARefusedActiveAreaResetKeepsTheWindowsAndSaysSo) {
    DeviceSimulator sim;
    Connect(sim);
    m_view.SetActiveArea(0, {true, {0, 0, 1920, 1080}, std::nullopt});
    m_view.LoadWindowList(std::vector<std::int32_t>{1, 4, 1, 1, 0, 0, 0, 99, 99}, 0);
    sim.ClearRequests();
    // When SACT is refused, no SHUT follows: the window stays, the area stays enabled and an error
    // box is shown.
    sim.InjectFault(SimFault::Refuse, "SACT");
    onGuiThread();
    ASSERT_TRUE(m_commands->Execute(35159));
    settle();
    EXPECT_EQ(Frames(sim), std::vector<std::string>{"<SACT,1,0,0,-1,-1>"});
    EXPECT_EQ(m_view.GetWindowCount(0), 1);
    EXPECT_TRUE(m_view.IsActiveAreaEnabled(0));
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "Reset active area failed!");
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Error);
}

// ---- Unmap ----

TEST_F(FrameCommandsTest, UnmapWithAWindowOpenOrWithoutYesSendsNothing) {
    DeviceSimulator sim;
    Connect(sim);
    buildWall(0, 2);
    m_view.LoadWindowList(std::vector<std::int32_t>{1, 4, 1, 1, 0, 0, 0, 99, 99}, 0);
    sim.ClearRequests();
    // Unmap is refused with a box while any window is open on the wall.
    ASSERT_TRUE(m_commands->Execute(35168));
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{"Please close all windows before this operation"});

    m_view.RemoveAllWindows(0);
    m_notifier->Clear();
    // The answer No to the question stops the command before any frame, and screen 1 keeps output
    // 1.
    m_notifier->QueueAnswer(kIdNo);
    ASSERT_TRUE(m_commands->Execute(35168));
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Unmap the outputs for current screen wall?"});
    EXPECT_EQ(sim.RequestCount(), 0u);
    EXPECT_EQ(m_view.GetScreens(0)[0].outputPort, 1);
}

TEST_F(FrameCommandsTest, UnmapFreesEveryScreenAndItsOutputEvenWhereTheDeviceRefuses) {
    DeviceSimulator sim;
    int sops = 0;
    // The device refuses the second SOPS and accepts the other two.
    sim.On("SOPS", [&sops](const SimRequest& r) {
        return std::optional<std::string>(++sops == 2 ? "<" + r.code + ",RTNS>" : "<" + r.code + ",RTOK>");
    });
    Connect(sim);
    COutputManager* outputs = GetOutputManager();
    outputs->RemoveAllPorts();
    for (int address = 1; address <= 3; ++address) {
        tagBasePort port;
        port.address = address;
        port.screenAssigned = 1;
        port.wallIndex = 1;
        outputs->AddPort(port);
    }
    buildWall(1, 3);
    m_view.SetCurrentWall(1);
    m_notifier->QueueAnswer(kIdYes);
    onGuiThread();
    ASSERT_TRUE(m_commands->Execute(35168));
    settle();

    // SOPS carries the output with the wall letter B (wall index 1), then 0, then the screen's
    // inclusive corners.
    EXPECT_EQ(Frames(sim),
              (std::vector<std::string>{"<SOPS,1B,0,0,0,1919,1079>", "<SOPS,2B,0,1920,0,3839,1079>",
                                        "<SOPS,3B,0,3840,0,5759,1079>"}));
    // Every screen and every port is freed locally, including the one the device refused:
    // outputPort becomes -1, screenAssigned becomes 0 and wallIndex becomes -1.
    for (const FrameScreen& screen : m_view.GetScreens(1)) {
        EXPECT_EQ(screen.outputPort, -1) << screen.screenNo;
    }
    for (const tagBasePort& port : outputs->GetPorts()) {
        EXPECT_EQ(port.screenAssigned, 0) << port.address;
        EXPECT_EQ(port.wallIndex, -1) << port.address;
    }
    // The page is redrawn and the output list rebuilt after each screen; the question is all the operator
    // sees.
    EXPECT_EQ(m_host.outputListRefreshes, 3);
    EXPECT_EQ(m_host.invalidations, 3);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Unmap the outputs for current screen wall?"});
}

// ---- Sync, preview sync, logos ----

TEST_F(FrameCommandsTest, SyncIsSentOnlyWhenTheModeChangesAndKeptOnlyWhenAccepted) {
    DeviceSimulator sim;
    Connect(sim);
    m_view.SetViewMode(1);
    onGuiThread();
    const auto press = [this](int id) {
        ASSERT_TRUE(m_commands->Execute(id));
        settle();
    };
    // In matrix mode 35182 sets sync mode 2. The second press asks for the mode already set, so
    // only one SYNC frame is sent.
    press(35182);
    EXPECT_EQ(m_commands->State().syncMode, 2);
    press(35182);
    EXPECT_EQ(Frames(sim), std::vector<std::string>{"<SYNC,1,2,-1,-1>"});

    // With the link fault, the first press of 35183 leaves the mode at 2. A later accepted press
    // sets it to 0 and sends SYNC with 0.
    sim.InjectFault(SimFault::NoLink, "SYNC");
    press(35183);
    EXPECT_EQ(m_commands->State().syncMode, 2);
    press(35183);
    EXPECT_EQ(m_commands->State().syncMode, 0);
    EXPECT_EQ(Frames(sim).back(), "<SYNC,1,0,-1,-1>");
}

TEST_F(FrameCommandsTest, PreviewSyncFlipsTheCurrentWallsFlagAndRereadsTheStatus) {
    DeviceSimulator sim;
    Connect(sim);
    m_device->syncSupported = true;
    onGuiThread();
    // The flag starts at 0, so the first press sends 1. Once the status reads 1, the next press
    // sends 0. The status is read again after each press.
    ASSERT_TRUE(m_commands->Execute(35194));
    settle();
    m_device->syncStatus[0] = 1;
    ASSERT_TRUE(m_commands->Execute(35194));
    settle();
    EXPECT_EQ(Frames(sim), (std::vector<std::string>{"<WRPE,1,1>", "<WRPE,1,0>"}));
    EXPECT_EQ(m_device->syncRefreshes, 2);
}

// The device answers late: the command returns at once, the GUI thread handles what comes meanwhile, and
// the frame's state is what the device answered once it has.
TEST_F(FrameCommandsTest, SyncCommandsLeaveTheGuiThreadFreeWhileTheDeviceIsLate) {
    struct Case {
        const char* name;
        int viewMode;
        int command;
        const char* held;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"preview sync",
         2,
         35194,
         "WRPE",
         {"<WRPE,1,1>", "<GFNS,784>", "<RRPE,1>", "<RRPE,2>", "<RRPE,3>", "<RRPE,4>", "<RRPE,5>",
          "<RRPE,6>"}},
        {"sync to backplane", 1, 35182, "SYNC", {"<SYNC,1,2,-1,-1>"}},
    };
    CWallSyncStatus& status = *test::Context().Model().wallSyncStatus.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Before the simulator, whose handlers reach them until it stops.
        test::Gate answer;
        SimIdentityState identity;
        DeviceSimulator sim;
        InstallIdentityHandlers(sim, identity);
        identity.Edit([](SimIdentity& d) {
            d.functions[784] = 1;
            d.wallSync = {0, 1, 0, 0, 0, 0};
        });
        // The simulator's own handler for the code is kept, so the held answer is still the one
        // the device would give.
        const DeviceSimulator::Handler device = sim.HandlerOf(c.held);
        sim.On(c.held, [&answer, device](const SimRequest& r) -> std::optional<std::string> {
            answer.Wait(std::chrono::seconds(20));
            // A code without a handler of its own is acknowledged.
            return device ? device(r) : std::optional<std::string>("<" + r.code + ",RTOK>");
        });
        Connect(sim);
        status.Refresh(*test::Context().Model().link.get());
        sim.ClearRequests();
        m_view.SetViewMode(c.viewMode);
        // The device state the program reads, not the scripted one.
        FrameCommands commands(test::Context().Model(), m_view, m_host);
        onGuiThread();

        ASSERT_TRUE(commands.Execute(c.command));
        bool handled = false;
        // A task posted after the command runs while the answer is held, which shows that Execute
        // did not wait for the device. Nothing changes until then: the sync mode stays -1 and the
        // status stays 0.
        PostToGuiThread([&handled] { handled = true; });
        ASSERT_TRUE(m_gui->RunUntil([&handled] { return handled; }));
        EXPECT_EQ(commands.State().syncMode, -1);
        EXPECT_EQ(status.GetStatus(0), 0);

        answer.Open();
        settle();
        // Preview sync sends WRPE, then refreshes the status with GFNS 784 and RRPE 1 to 6. Sync
        // to backplane sends only SYNC.
        EXPECT_EQ(Frames(sim), c.frames);
        if (c.command == 35194) {
            EXPECT_EQ(status.GetStatus(0), 1);
            EXPECT_EQ(commands.IsChecked(35194), std::optional<bool>(true));
        } else {
            EXPECT_EQ(commands.State().syncMode, 2);
        }
        // The queue is dropped with each case's simulator and built again by the next case's
        // onGuiThread.
        m_gui.reset();
    }
}

TEST_F(FrameCommandsTest, LogosWithoutALogoInputShowTheResourceText) {
    // With no logo input the command only shows the message, and no dialog runs.
    ASSERT_TRUE(m_commands->Execute(35186));
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"All signl not support logo!"});
    EXPECT_TRUE(m_host.dialogRuns.empty());
}

// The commands hand their boxes to the window; they never ask the process notifier themselves.
TEST_F(FrameCommandsTest, BoxesGoToTheWindowAndAQuestionWithoutAnAnswerIsNo) {
    struct QuietHost : FakeFrameHost {
        std::vector<Notice> notices;
        std::vector<Notice> questions;
        void ShowNotice(const Notice& notice) override { notices.push_back(notice); }
        // Answers every question No, so unmap stops after asking and sends no frame.
        bool AskYesNo(const Notice& question) override {
            questions.push_back(question);
            return false;
        }
    } host;
    DeviceSimulator sim;
    Connect(sim);
    FrameCommands commands(test::Context().Model(), m_view, host, m_device);
    buildWall(0, 2);
    ASSERT_TRUE(commands.Execute(35186));
    ASSERT_TRUE(commands.Execute(35168));
    EXPECT_EQ(host.notices, std::vector<Notice>{{"All signl not support logo!"}});
    EXPECT_EQ(host.questions,
              (std::vector<Notice>{{"Unmap the outputs for current screen wall?", {}, MsgIcon::Warning}}));
    // Neither box reaches the process notifier.
    EXPECT_TRUE(m_notifier->Messages().empty());
    EXPECT_EQ(sim.RequestCount(), 0u);
}

// ---- Periodic refresh ----

TEST_F(FrameCommandsTest, PeriodicRefreshStartsOnlyAfterOkWhileConnectedAndStopsOnTheNextPress) {
    m_host.dialogs.insert(35176);

    // Cancelled: stays off, and the next press opens the dialog again.
    ASSERT_TRUE(m_commands->Execute(35176));
    EXPECT_EQ(m_commands->State().periodicRefresh, 0);
    EXPECT_EQ(m_host.refreshTimerPeriod, -1);
    EXPECT_TRUE(m_host.captions.empty());

    m_host.dialogAnswer[35176] = true;
    // OK while the device is disconnected runs the dialog but does not start the refresh.
    m_device->connected = false;
    ASSERT_TRUE(m_commands->Execute(35176));
    EXPECT_EQ(m_commands->State().periodicRefresh, 0);
    EXPECT_EQ(m_host.dialogRuns.size(), 2u);

    m_device->connected = true;
    // The interval set in the dialog is 5, yet the timer runs every 10000 ms, matching the stored
    // value of 10 seen in the settings test.
    m_host.onDialog = [this](int) { m_commands->SetRefreshInterval(5); };
    ASSERT_TRUE(m_commands->Execute(35176));
    EXPECT_EQ(m_commands->State().periodicRefresh, 1);
    EXPECT_EQ(m_host.refreshTimerPeriod, 10000);
    EXPECT_EQ(m_host.captions[35176], "Cancel time to refresh");

    // While refreshing, a press stops the timer and restores the caption without running the
    // dialog again; only three dialog runs are counted.
    ASSERT_TRUE(m_commands->Execute(35176));
    EXPECT_EQ(m_commands->State().periodicRefresh, 0);
    EXPECT_EQ(m_host.refreshTimerPeriod, -1);
    EXPECT_EQ(m_host.captions[35176], "Periodic refreshing");
    EXPECT_EQ(m_host.dialogRuns.size(), 3u);
}

TEST_F(FrameCommandsTest, SceneRefreshOnTheWallCanvasReadsTheWindowsOrLeavesTheWallOnFailure) {
    DeviceSimulator sim;
    auto windows = std::make_shared<SimWindowState>();
    InstallWindowHandlers(sim, windows);
    InstallSceneHandlers(sim, windows, std::make_shared<SimSceneState>());
    SimWindow current;
    current.id = 7;
    current.source = "3";
    current.level = 2;
    current.right = 959;
    current.bottom = 539;
    // The device's window list for wall letter B (index 1) holds window 7 with inclusive corners
    // 959 and 539.
    windows->SetWindows('B', {current});
    Connect(sim);
    m_view.SetCurrentWall(1);
    m_view.LoadWindowList(std::vector<std::int32_t>{1, 9, 1, 1, 0, 0, 0, 9, 9}, 1);
    onGuiThread();
    m_commands->SceneRefresh();
    settle();
    // The loaded window 9 is replaced by the device's window 7, whose rect becomes exclusive, {0,
    // 0, 960, 540}.
    const std::vector<WallWindow> read = m_view.GetWindows(1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].windowId, 7);
    EXPECT_EQ(read[0].source, 3);
    EXPECT_EQ(read[0].rect, (tagPortRect{0, 0, 960, 540}));

    windows->SetWindows('B', {});
    // When the device is silent the refresh fails and the wall keeps its one window, even though
    // the device now lists none.
    sim.InjectFault(SimFault::Silence, "CALL");
    m_commands->SceneRefresh();
    settle();
    EXPECT_EQ(m_view.GetWindowCount(1), 1);
}

// On the matrix page the refresh reads the device's current switching (matrix scene 0) into the view.
TEST_F(FrameCommandsTest, SceneRefreshOnTheMatrixPageReadsTheSwitchListOrKeepsItOnFailure) {
    DeviceSimulator sim;
    std::atomic<bool> refuse{false};
    // Only the request for matrix scene 0 ("0N") gets a list; any other request, or any request
    // while refuse is set, is refused.
    sim.On("CALL", [&refuse](const SimRequest& r) -> std::optional<std::string> {
        if (refuse || r.args.empty() || r.args[0] != "0N") {
            return std::string("<CALL,RTNS>");
        }
        return std::string("<CALL,3,1,4,2>");
    });
    Connect(sim);
    m_view.SetViewMode(1);
    onGuiThread();
    m_commands->SceneRefresh();
    settle();
    EXPECT_EQ(Frames(sim), std::vector<std::string>{"<CALL,0N>"});
    // In the answer 3, 1, 4, 2, the first value is the count, so the switch list reads 1, 4, 2.
    EXPECT_EQ(m_view.GetSwitchList(), (std::vector<std::int32_t>{1, 4, 2}));

    refuse = true;
    m_commands->SceneRefresh();
    settle();
    // The refused read leaves the previous list in place.
    EXPECT_EQ(m_view.GetSwitchList(), (std::vector<std::int32_t>{1, 4, 2}));
}

} // namespace
} // namespace quorlen
