// Accepting or refusing the device on a fresh link, against the device simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RecordingAppHost.h"
#include "base/DeviceFolder.h"
#include "base/LogManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimIdentity.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/CurrentUser.h"
#include "shell/DeviceIdentification.h"
#include "shell/Singletons.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Upper bound for waiting on the simulator's count of closed connections, so a link that never
// closes fails the case instead of stalling the run.
constexpr auto kHangGuard = 10s;

// Each test gets its own simulator on loopback and its own link, and starts from fixed globals:
// device subtype 0, no device folder, view mode unlocked, and an administrator as the current
// user.
class DeviceIdentificationTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        // These waits stay in force for the whole test and are put back to a default Waits in
        // TearDown.
        SetWaits(test::StartupLinkWaits());
        m_previousNotifier = SetUiNotifier(m_notifier);
        // Starting from the disconnected log path lets logLandsIn show whether identification
        // moved the log to the device's folder.
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        GetGlobalManager()->SetDeviceSubType(0);
        SetDeviceFolderName("");
        g_nViewModeLocked = 0;
        // The administrator level matters because the "device panels" hook step is only taken for
        // administrators, as OnlyAdministratorsGetTheDevicePanels checks.
        tagUserData admin;
        admin.id = 0;
        admin.name = "Admin";
        admin.level = kLevelAdministrator;
        SetCurrentUser(admin);

        // Handlers go in before the network starts, so the simulator answers the very first
        // identity request.
        InstallIdentityHandlers(m_sim, m_identity);
        // Port 0 lets the system pick a free port; the bound port is read back through
        // m_sim.Port() and handed to the link before Connect.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        // Connect reports success as 1; any other value stops the test here, before a case can run
        // on a dead link.
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
    }

    // Disconnect comes first so nothing on the link can reach the notifier or globals while they
    // are being put back.
    void TearDown() override {
        m_link.Disconnect();
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
        SetCurrentUser(tagUserData{});
        SetDeviceFolderName("");
        GetGlobalManager()->SetDeviceSubType(0);
    }

    // Each recorded request is listed by its parsed code, or by its raw bytes when no code was
    // parsed, so frames of either kind show up in the order they arrived.
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const SimRequest& r : m_sim.Requests()) {
            out.push_back(r.code.empty() ? r.bytes : r.code);
        }
        return out;
    }

    // Where the next line of the communication log goes.
    static fs::path logLandsIn() {
        // The marker is flushed before reading so the file on disk already holds it. The
        // disconnected path is probed before the device path, and an empty path comes back when
        // neither file holds the marker.
        GetLogManager()->AppendLog("marker line");
        CLogManager::Flush();
        for (const fs::path& p : {CLogManager::DisconnectedPath(), CLogManager::DevicePath("1-2-3-4")}) {
            if (test::ReadBytes(p).find("marker line") != std::string::npos) {
                return p;
            }
        }
        return {};
    }

    DeviceSimulator m_sim;
    SimIdentityState m_identity;
    // The link takes the test context's clock.
    CCommunicateManager m_link{test::Context().Time()};
    test::RecordingAppHost m_hooks;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

// One accepted device class: the type word the simulator reports, the device subtype before and
// after identification, the expected view mode lock, and the exact hook steps in order.
struct ServedCase {
    std::uint32_t type;
    std::int32_t subTypeBefore;
    std::int32_t subTypeAfter;
    int viewModeLock;
    std::vector<std::string> hooks;
};

// All cases run on one link, so each iteration resets the subtype, the lock, the hook steps and
// the recorded requests. The last row passes only if the low three bytes are ignored: 0xB1FFFFFF
// gives the same result as 0xB1000000.
TEST_F(DeviceIdentificationTest, ServedDeviceClassesAreAccepted) {
    const ServedCase cases[] = {
        {0xA0000000u, 1, 1, 1, {"device panels", "view mode 2"}},
        {0xB0000000u, 1, 0, 1, {"device panels", "view mode 1"}},
        {0xC0000000u, 1, 0, 0, {"device panels"}},
        {0xB1000000u, 0, 1, 0, {"device panels"}},
        {0xC1000000u, 0, 1, 0, {"device panels"}},
        {0xB1FFFFFFu, 0, 1, 0, {"device panels"}}, // only the top byte counts
    };
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The change applies to the simulator's next replies.
        m_identity.Edit([&](SimIdentity& d) { d.deviceType = c.type; });
        GetGlobalManager()->SetDeviceSubType(c.subTypeBefore);
        g_nViewModeLocked = 0;
        m_hooks.steps.clear();
        m_sim.ClearRequests();
        // The hook object lives across all cases, so the scene store reload is checked as exactly
        // one more than before this case.
        const int reloads = m_hooks.sceneStoreReloads;

        EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::Identified);
        EXPECT_EQ(m_hooks.sceneStoreReloads, reloads + 1);
        EXPECT_EQ(codes(), (std::vector<std::string>{"QZKT", "RDFN", "GSTA", "RCOD"}));
        EXPECT_EQ(m_link.IsConnected(), 1);
        EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), c.subTypeAfter);
        EXPECT_EQ(g_nViewModeLocked.load(), c.viewModeLock);
        EXPECT_EQ(m_hooks.steps, c.hooks);
        // The simulator's default device code gives the folder name "1-2-3-4".
        EXPECT_EQ(GetDeviceFolderName(), "1-2-3-4");
        EXPECT_EQ(GetLogManager()->GetPath(), CLogManager::DevicePath("1-2-3-4"));
        EXPECT_TRUE(m_notifier->Messages().empty());
    }
    EXPECT_EQ(CLogManager::DevicePath("1-2-3-4"),
              ConfigFolder() / "DeviceInfo" / "1-2-3-4" / "Log" / "kdtrix.log");
    // After the last accepted case, new log lines go to the device's log file, not the
    // disconnected one.
    EXPECT_EQ(logLandsIn(), CLogManager::DevicePath("1-2-3-4"));
}

TEST_F(DeviceIdentificationTest, DeviceCodeNamesTheFolderInReplyOrder) {
    // The code's four values are joined with '-' in the order the reply gives them; the -1 yields
    // a double dash: 10, -1, 0, 7 become "10--1-0-7".
    m_identity.Edit([](SimIdentity& d) { d.code = {10, -1, 0, 7}; });
    EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::Identified);
    EXPECT_EQ(GetDeviceFolderName(), "10--1-0-7");
}

// One refused device: model, type word and status reported by the simulator, whether the
// device-code read fails, the expected outcome, and the requests expected before the link closes.
struct RefusedCase {
    const char* name;
    std::int32_t model;
    std::uint32_t type;
    std::int32_t status;
    bool codeFails;
    IdentifyOutcome outcome;
    std::vector<std::string> requests;
};

// The request lists show each refusal stops at a different step. Model 1407 is refused after the
// first request alone. A type is refused after three requests, including 0xB2000000 next to the
// served 0xB1000000. A status of 256 ends with the extra CTMP frame.
TEST_F(DeviceIdentificationTest, RefusedDevicesCloseTheLinkAndKeepNoFolder) {
    const RefusedCase cases[] = {
        {"wrong model", 1407, 0xA0000000u, 0, false, IdentifyOutcome::WrongModel, {"QZKT"}},
        {"unserved class",
         1408,
         0xD0000000u,
         0,
         false,
         IdentifyOutcome::UnservedType,
         {"QZKT", "RDFN", "GSTA"}},
        {"neighbour class",
         1408,
         0xB2000000u,
         0,
         false,
         IdentifyOutcome::UnservedType,
         {"QZKT", "RDFN", "GSTA"}},
        {"over-temperature",
         1408,
         0xA0000000u,
         256,
         false,
         IdentifyOutcome::OverTemperature,
         {"QZKT", "RDFN", "GSTA", "CTMP"}},
        {"no device code",
         1408,
         0xA0000000u,
         0,
         true,
         IdentifyOutcome::NoDeviceCode,
         {"QZKT", "RDFN", "GSTA", "RCOD"}},
    };
    // Counts the connections the simulator should have seen closed so far; each refusal adds
    // exactly one.
    int closed = 0;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_identity.Edit([&](SimIdentity& d) {
            d.model = c.model;
            d.deviceType = c.type;
            d.status = c.status;
        });
        if (c.codeFails) {
            // Only the "no device code" row makes the RCOD request fail.
            m_sim.InjectFault(SimFault::DeviceError, "RCOD");
        }
        // A refusal leaves the link closed, so every row after the first reconnects before
        // identifying.
        if (!m_link.IsConnected()) {
            ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        }
        GetGlobalManager()->SetDeviceSubType(0);
        m_sim.ClearRequests();
        m_hooks.steps.clear();
        m_notifier->Clear();

        EXPECT_EQ(IdentifyDevice(m_link, m_hooks), c.outcome);
        EXPECT_EQ(codes(), c.requests);
        // Only the over-temperature is told; every other refusal is silent.
        EXPECT_EQ(m_notifier->Messages().size(), c.outcome == IdentifyOutcome::OverTemperature ? 2u : 0u);
        EXPECT_EQ(m_link.IsConnected(), 0);
        EXPECT_EQ(m_link.LinkState(), kLinkNone);
        EXPECT_TRUE(m_sim.WaitForClosedConnections(++closed, kHangGuard));
        EXPECT_EQ(GetDeviceFolderName(), "");
        EXPECT_EQ(g_nViewModeLocked.load(), 0);
        EXPECT_EQ(GetGlobalManager()->GetDeviceSubType(), 0);
        EXPECT_TRUE(m_hooks.steps.empty());
        EXPECT_EQ(m_hooks.sceneStoreReloads, 0);
        // A refused device never moves the log off the disconnected path, and no folder is created
        // for the default device code.
        EXPECT_EQ(logLandsIn(), CLogManager::DisconnectedPath());
        EXPECT_FALSE(fs::exists(ConfigFolder() / "DeviceInfo" / "1-2-3-4"));
    }
}

// Status 256 alone is enough for this refusal; the other identity fields keep the simulator's
// defaults.
TEST_F(DeviceIdentificationTest, OverTemperatureTellsTwiceThenSendsTheClearFrame) {
    m_identity.Edit([](SimIdentity& d) { d.status = 256; });
    EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::OverTemperature);

    const auto messages = m_notifier->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Current equipment temperature is too high!");
    // Both messages use their text as their caption as well.
    EXPECT_EQ(messages[0].caption, messages[0].text);
    EXPECT_EQ(messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages[1].text, "The current temperature is too high. Clear the prompt,restart device!");
    EXPECT_EQ(messages[1].caption, messages[1].text);
    EXPECT_EQ(messages[1].icon, MsgIcon::None);
    // Exactly the six bytes, no prefix and nothing after them.
    const std::string bytes = m_sim.ReceivedBytes();
    // Both the tail of all bytes received and the last parsed request must be the bare frame.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "<CTMP>");
    EXPECT_EQ(m_sim.Requests().back().bytes, "<CTMP>");
}

// The same link first identifies a device, then identifies again while the RCOD reply is withheld.
// The folder and the log path left by the first device must not outlive the failed read.
TEST_F(DeviceIdentificationTest, FailedCodeReadDropsThePreviousDevicesFolder) {
    EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::Identified);
    EXPECT_EQ(GetDeviceFolderName(), "1-2-3-4");

    m_sim.InjectFault(SimFault::Silence, "RCOD");
    EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::NoDeviceCode);
    EXPECT_EQ(GetDeviceFolderName(), "");
    EXPECT_EQ(logLandsIn(), CLogManager::DisconnectedPath());
}

TEST_F(DeviceIdentificationTest, OnlyAdministratorsGetTheDevicePanels) {
    struct LevelCase {
        int level;
        bool panels;
    };
    for (const LevelCase c : {LevelCase{kLevelAdministrator, true}, LevelCase{kLevelNormalUser, false},
                              LevelCase{kLevelSceneUser, false}}) {
        SCOPED_TRACE(c.level);
        // Only the level is changed; the rest of the current user is kept from SetUp.
        tagUserData user = GetCurrentUser();
        user.level = c.level;
        SetCurrentUser(user);
        m_hooks.steps.clear();
        EXPECT_EQ(IdentifyDevice(m_link, m_hooks), IdentifyOutcome::Identified);
        EXPECT_EQ(m_hooks.Saw("device panels"), c.panels);
        // The view mode is fixed for every user.
        EXPECT_TRUE(m_hooks.Saw("view mode 2"));
    }
}

} // namespace
} // namespace quorlen
