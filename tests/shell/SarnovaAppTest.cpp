// The application's start-up and shutdown sequence with a recording window side, against the device
// simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "RecordingAppHost.h"
#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "link/ResourceUtils.h"
#include "link/SimLinkSupport.h"
#include "model/InputManager.h"
#include "platform/Paths.h"
#include "platform/RecordingBusyPopup.h"
#include "platform/Waits.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "shell/SarnovaApp.h"
#include "shell/Singletons.h"
#include "shell/UiLanguage.h"
#include "shell/UserManager.h"
#include "support/QuickAccount.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Steps = std::vector<std::string>;

constexpr auto kHangGuard = 10s;

class SarnovaAppTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        Waits w = test::StartupLinkWaits();
        w.taskStartPause = 0ms;
        w.loadStepPause = 0ms;
        w.afterLoadPause = 0ms;
        w.popupCheck = 1ms;
        SetWaits(w);
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_previousPopup = SetBusyPopup(m_popup);
        m_previousPack = GetLanguageFilePath();
        SetDeviceFolderName("");
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        g_nViewModeLocked = 0;

        // The default language list: CHN, ENG, FANTI, EYU.
        ASSERT_TRUE(ExtractResourceToFile(CAppData::FilePath(), 569, "XML"));
        GetAppData()->Reload();

        InstallIdentityHandlers(m_sim, m_identity);
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        CSysConfManager settings;
        settings.SetDefaultIP("127.0.0.1");
        settings.SetTCPorUDP(0);
        settings.SetInt("DefaultAdddresss", "LastMode", 0);
        m_options.devicePort = m_sim.Port();
    }

    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        SetBusyPopup(m_previousPopup);
        SetLanguageFilePath(m_previousPack);
        SetWaits(Waits{});
        SetDeviceFolderName("");
        SetUiLanguage(UiLanguage::Default);
        SetCurrentUser(tagUserData{});
    }

    int run() {
        CSarnovaApp app(m_host, m_options);
        return app.Run();
    }

    static std::string setting(const char* section, const char* key) {
        return CSysConfManager().GetString(section, key, "<missing>");
    }

    DeviceSimulator m_sim;
    SimIdentityState m_identity;
    test::RecordingAppHost m_host;
    CSarnovaApp::Options m_options;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::shared_ptr<RecordingBusyPopup> m_popup = std::make_shared<RecordingBusyPopup>();
    std::shared_ptr<BusyPopup> m_previousPopup;
    fs::path m_previousPack;
};

TEST_F(SarnovaAppTest, CancelledLoginEndsTheProgramBeforeManagersAndWindows) {
    m_host.login = std::nullopt;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(m_host.steps, (Steps{"crash handler", "interface language", "login 0", "stop threads",
                                   "destroy main window"}));
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(SarnovaAppTest, StartsInOrderAndIdentifiesTheLastDevice) {
    m_host.login = 1;
    fs::path packAtLogin;
    m_host.onStep = [&](const std::string& step) {
        if (step == "login 0") {
            packAtLogin = GetLanguageFilePath();
            SetUiLanguage(UiLanguage::English); // as the login does for "英文"
        }
    };
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(m_host.steps, (Steps{"crash handler", "interface language", "login 0", "interface language",
                                   "main window", "device panels", "view mode 2", "start service",
                                   "event loop", "stop threads", "destroy main window"}));
    // The stored language (the default one) names the program for the login; the chosen one after it.
    EXPECT_EQ(m_host.names, (Steps{"拼接处理器控制程序", "Quorlen Management and Control Software"}));
    EXPECT_EQ(m_host.languages, (std::vector<UiLanguage>{UiLanguage::Default, UiLanguage::English}));
    // The login runs with the stored language; the rest of the run with the chosen one.
    EXPECT_EQ(packAtLogin, ModuleDirectory() / "Config" / "CHN.ini");
    EXPECT_EQ(GetLanguageFilePath(), ModuleDirectory() / "Config" / "ENG.ini");

    // Identification, then the device load, each behind the busy popup.
    std::vector<std::string> codes;
    for (const SimRequest& r : m_sim.Requests()) {
        codes.push_back(r.code);
    }
    EXPECT_EQ(m_popup->ShowingCount(), 2);
    ASSERT_GE(m_popup->ShownTexts().size(), 2u);
    EXPECT_EQ(m_popup->ShownTexts()[0], "Loading data... please wait");
    EXPECT_EQ(m_popup->ShownTexts()[1], "Ready");
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(Steps(codes.begin(), codes.begin() + 5), (Steps{"QZKT", "RDFN", "GSTA", "RCOD", "GYNC"}));
    // The log moved into the device folder once the device was known.
    CLogManager::Flush();
    EXPECT_NE(test::ReadBytes(CLogManager::DisconnectedPath()).find("<RCOD>"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(CLogManager::DisconnectedPath()).find("<GYNC"), std::string::npos);
    EXPECT_NE(test::ReadBytes(CLogManager::DevicePath("1-2-3-4")).find("<GYNC"), std::string::npos);
}

TEST_F(SarnovaAppTest, StoredTransportIsUsedForTheStartupConnection) {
    CSysConfManager().SetTCPorUDP(1);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(m_host.Saw("start service"));
    // Over UDP the device is asked first whether it takes UDP; the identification then runs over UDP.
    std::vector<std::string> udp;
    for (const SimRequest& r : m_sim.Requests()) {
        if (r.code == "UDPS") {
            EXPECT_EQ(r.via, SimRequest::Via::Tcp);
        }
        if (r.via == SimRequest::Via::Udp) {
            udp.push_back(r.code);
        }
    }
    ASSERT_GE(udp.size(), 4u);
    EXPECT_EQ(Steps(udp.begin(), udp.begin() + 4), (Steps{"QZKT", "RDFN", "GSTA", "RCOD"}));
}

TEST_F(SarnovaAppTest, StoredLanguageSelectsThePackBeforeTheLogin) {
    struct LangCase {
        const char* stored; // nullptr: no key
        int loginLanguage;
        const char* pack;
        const char* nameAtLogin; // the program's name in the login window's title
    };
    const LangCase cases[] = {{nullptr, 0, "CHN.ini", "拼接处理器控制程序"},
                              {"-1", 0, "CHN.ini", "拼接处理器控制程序"},
                              {"1", 1, "ENG.ini", "Quorlen Management and Control Software"},
                              {"2", 2, "FANTI.ini", "拼接處理器控制程式"}};
    for (const LangCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        CSysConfManager settings;
        if (c.stored) {
            settings.SetString("Lang", "CurLang", c.stored);
        }
        m_host = test::RecordingAppHost{};
        m_host.login = std::nullopt;
        fs::path packAtLogin;
        m_host.onStep = [&](const std::string& step) {
            if (step.rfind("login", 0) == 0) {
                packAtLogin = GetLanguageFilePath();
            }
        };
        run();
        EXPECT_TRUE(m_host.Saw("login " + std::to_string(c.loginLanguage)));
        EXPECT_EQ(packAtLogin, ModuleDirectory() / "Config" / c.pack);
        EXPECT_EQ(m_host.names, Steps{c.nameAtLogin});
    }
}

TEST_F(SarnovaAppTest, NoNetworkModeMeansNoConnectionAndTheNotice) {
    struct NoticeCase {
        bool noticeOk;
        Steps after;
    };
    const NoticeCase cases[] = {
        {false, {"connect notice", "event loop"}},
        {true, {"connect notice", "connect config", "event loop"}},
    };
    CSysConfManager().SetInt("DefaultAdddresss", "LastMode", 1);
    for (const NoticeCase& c : cases) {
        m_host = test::RecordingAppHost{};
        m_host.noticeOk = c.noticeOk;
        run();
        Steps expected{"crash handler", "interface language", "login 0", "interface language", "main window"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.insert(expected.end(), {"stop threads", "destroy main window"});
        EXPECT_EQ(m_host.steps, expected);
        // The program's own name follows the user-interface variant (here the default one).
        EXPECT_EQ(m_host.names, (Steps{"拼接处理器控制程序", "拼接处理器控制程序"}));
    }
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
}

TEST_F(SarnovaAppTest, RefusedDeviceAtStartupClosesTheLinkAndShowsTheNotice) {
    m_identity.Edit([](SimIdentity& d) { d.status = 256; });
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(m_host.steps,
              (Steps{"crash handler", "interface language", "login 0", "interface language", "main window",
                     "connect notice", "event loop", "stop threads", "destroy main window"}));
    EXPECT_EQ(m_notifier->Texts(),
              (Steps{"Current equipment temperature is too high!",
                     "The current temperature is too high. Clear the prompt,restart device!"}));
    EXPECT_EQ(m_sim.Requests().back().bytes, "<CTMP>");
    // The identification's popup only: no load follows.
    EXPECT_EQ(m_popup->ShowingCount(), 1);
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, kHangGuard));
    EXPECT_EQ(setting("LastDevConfig", "LastDevConfig"), "");
}

TEST_F(SarnovaAppTest, ShutdownStopsThreadsBeforeTheManagersGoAndKeepsTheDevice) {
    m_host.exitCode = 7;
    int linkAtStop = -1;
    int closedAtStop = -1;
    m_host.onStep = [&](const std::string& step) {
        if (step == "stop threads") {
            linkAtStop = GetCommunicateManager()->IsConnected();
            closedAtStop = m_sim.WaitForClosedConnections(1, 0ms) ? 1 : 0;
        }
        if (step == "event loop") {
            GetSarnovaApp()->SetDecodersStarted();
        }
    };
    EXPECT_EQ(run(), 7);

    EXPECT_EQ(linkAtStop, 1);
    EXPECT_EQ(closedAtStop, 0);
    // Deleting the managers closed the link.
    EXPECT_TRUE(m_sim.WaitForClosedConnections(1, kHangGuard));
    // The workers end first, the window after them.
    const Steps tail(m_host.steps.end() - 3, m_host.steps.end());
    EXPECT_EQ(tail, (Steps{"stop preview", "stop threads", "destroy main window"}));
    EXPECT_EQ(setting("LastDevConfig", "LastDevConfig"), "1-2-3-4");
    EXPECT_TRUE(fs::exists(CAppData::FilePath()));
}

// A late caller after shutdown would get a new, empty manager that nobody ends; it fails loudly instead,
// until the application object is gone. Objects the shutdown did not release stay reachable.
TEST_F(SarnovaAppTest, ManagersReleasedAtShutdownAreNotMadeAgainByTheirGetters) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        CSarnovaApp app(m_host, m_options);
        app.StartInitialManager();
        ASSERT_NE(GetInputManager(), nullptr);
        app.ReleaseManagers();
        EXPECT_DEATH(GetInputManager(), "after shutdown");
        EXPECT_DEATH(GetCommunicateManager(), "after shutdown");
        EXPECT_DEATH(GetGlobalManager(), "after shutdown");
        EXPECT_NE(GetAppData(), nullptr);
    }
    // A later run (a test, the next instance in a process) starts with fresh managers.
    EXPECT_EQ(GetInputManager()->GetPortCount(), 0);
}

TEST_F(SarnovaAppTest, LanguageSwitchStartsTheNewInstanceAfterShutdown) {
    test::AddQuickAccount("op", "op_pw", kLevelNormalUser);
    CSysConfManager().SetLastUserName("op"); // as op's login left it
    std::string languageAtRestart;
    std::string deviceAtRestart;
    std::string flagAtRestart;
    m_host.onStep = [&](const std::string& step) {
        if (step == "event loop") {
            // What the ribbon's language box runs: the context's switch is the application's.
            EXPECT_TRUE(GetSarnovaApp()->Context().RestartInLanguage(1));
        }
        if (step == "new instance") {
            languageAtRestart = setting("Lang", "CurLang");
            deviceAtRestart = setting("LastDevConfig", "LastDevConfig");
            flagAtRestart = setting("RESTART", "RESTART");
        }
    };
    EXPECT_EQ(run(), 0);
    const Steps tail(m_host.steps.end() - 5, m_host.steps.end());
    EXPECT_EQ(tail, (Steps{"quit", "event loop", "stop threads", "destroy main window", "new instance"}));
    EXPECT_EQ(languageAtRestart, "1");
    EXPECT_EQ(deviceAtRestart, "1-2-3-4");
    EXPECT_EQ(flagAtRestart, "1");

    // The new instance skips the login: it goes on as op, in the stored language ("英文"). (It finds no
    // device this time, which shows the rest of the start-up is the usual one.)
    SetCurrentUser(tagUserData{});
    CSysConfManager().SetInt("DefaultAdddresss", "LastMode", 1);
    m_host = test::RecordingAppHost{};
    m_host.login = std::nullopt;
    {
        CSarnovaApp next(m_host, m_options);
        EXPECT_EQ(next.Run(), 0);
        EXPECT_TRUE(next.WasRestarted());
        EXPECT_EQ(next.GetLanguageIndex(), 1);
    }
    EXPECT_EQ(m_host.steps, (Steps{"crash handler", "interface language", "interface language", "main window",
                                   "connect notice", "event loop", "stop threads", "destroy main window"}));
    EXPECT_EQ(GetCurrentUser().name, "op");
    EXPECT_EQ(GetUiLanguage(), UiLanguage::English);
    // The flag served that one start: the next logs in again.
    EXPECT_EQ(setting("RESTART", "RESTART"), "0");
    m_host = test::RecordingAppHost{};
    m_host.login = std::nullopt;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(m_host.Saw("login 1"));
}

// Nobody to go on as (the account went, or the flag was set by hand): the restarted run logs in.
TEST_F(SarnovaAppTest, ARestartWithoutItsLastUserLogsIn) {
    CSysConfManager settings;
    settings.SetInt("RESTART", "RESTART", 1);
    settings.SetLastUserName("gone");
    m_host.login = std::nullopt;
    CSarnovaApp app(m_host, m_options);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.WasRestarted());
    EXPECT_EQ(m_host.steps, (Steps{"crash handler", "interface language", "login 0", "stop threads",
                                   "destroy main window"}));
    EXPECT_EQ(GetCurrentUser().id, -1);
    EXPECT_EQ(setting("RESTART", "RESTART"), "0");
}

TEST_F(SarnovaAppTest, QuitDuringStartupSkipsTheRestAndStillShutsDown) {
    m_host.onStep = [&](const std::string& step) {
        if (step == "main window") {
            m_host.PostQuit();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(m_host.steps, (Steps{"crash handler", "interface language", "login 0", "interface language",
                                   "quit", "main window", "stop threads", "destroy main window"}));
    EXPECT_EQ(m_sim.ConnectionCount(), 0);
    EXPECT_TRUE(fs::exists(CAppData::FilePath()));
}

} // namespace
} // namespace quorlen
