// The running-state dump of the about box and the build-version text, against the simulator.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "devsim/SimRunState.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "shell/BuildVersion.h"
#include "shell/DeviceDiagnostics.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

// Each test starts with device folder 10-1-2-3, four ports, and a simulator whose run-state
// answers are fixed below.
class DeviceDiagnosticsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SetDeviceFolderName("10-1-2-3");
        // Port 3, sub-port 4.2, port 5 reporting no items, port 6 refusing the question.
        for (const std::int32_t address : {3, MakePortAddress(4, 2), 5, 6}) {
            tagBasePort p;
            // Keys follow the number of ports already added, so the four ports get keys 0 to 3.
            p.key = m_inputs.GetPortCount();
            p.address = address;
            m_inputs.AddPort(p);
        }
        InstallRunStateHandlers(m_sim, m_runState);
        // The count reported for a port is its list size: 3 for port 3 and 2 for 4.2. The empty
        // entry at index 0 is asked for but adds no line. Port 6 has no entry at all and refuses
        // the question.
        m_runState->With([](SimRunStateData& d) {
            d.items["3X"] = {"", "temp,41", "fan,2200"};
            d.items["4.2X"] = {"", "lock,1"};
            d.items["5X"] = {};
        });
    }

    std::string LogText() const { return test::ReadBytes(DeviceDiagnostics::RunStateLogPath()); }

    // The dump is handed a link of the test's own: the context's link stays without one, so every
    // question must go through the link handed over.
    void ConnectOwnLink() {
        // The simulator listens on a port the system picks, the link is told that port, and
        // Connect must return 1. The connect's requests are then cleared, so Frames shows only the
        // dump's questions.
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
    }

    std::shared_ptr<SimRunState> m_runState = std::make_shared<SimRunState>();
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    CInputManager m_inputs;
};

// One dump writes, for each port with items, its count line and then one line per non-empty item.
// These five lines match the count DumpRunState returns.
constexpr const char* kOneRun = "<3X,GDRS,3>\r\n"
                                "<3X,GDRS,1,temp,41>\r\n"
                                "<3X,GDRS,2,fan,2200>\r\n"
                                "<4.2X,GDRS,2>\r\n"
                                "<4.2X,GDRS,1,lock,1>\r\n";

TEST_F(DeviceDiagnosticsTest, LogNameRunsOnFromTheDeviceFolderName) {
    // The device folder name runs straight into run_state.log with no separator, inside the
    // DeviceInfo folder.
    EXPECT_EQ(DeviceDiagnostics::RunStateLogPath(), DeviceInfoFolder() / "10-1-2-3run_state.log");
    EXPECT_EQ(DeviceDiagnostics::RunStateLogPath().parent_path().filename(), "DeviceInfo");
}

TEST_F(DeviceDiagnosticsTest, EveryItemOfEveryPortIsAppendedAsOneLine) {
    ConnectOwnLink();
    // The context's link is not connected, so any question the dump asks must have gone through
    // m_link.
    ASSERT_EQ(test::Context().Link().IsConnected(), 0);
    // The return value is the number of lines written: three for port 3 and two for 4.2.
    EXPECT_EQ(DeviceDiagnostics::DumpRunState(m_link, m_inputs), 5);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{
                                 "<3X,GDRS,0>", "<3X,GDRS,0>", "<3X,GDRS,1>", "<3X,GDRS,2>", "<4.2X,GDRS,0>",
                                 "<4.2X,GDRS,0>", "<4.2X,GDRS,1>",
                                 "<5X,GDRS,0>", // count 0: no item asked, no line
                                 "<6X,GDRS,0>", // refused: no line either
                             }));
    EXPECT_EQ(LogText(), kOneRun);
}

TEST_F(DeviceDiagnosticsTest, SecondRunIsAppendedAfterTheFirst) {
    ConnectOwnLink();
    // Existing content is kept, and each dump adds its lines after it.
    test::WriteBytes(DeviceDiagnostics::RunStateLogPath(), "kept\r\n");
    DeviceDiagnostics::DumpRunState(m_link, m_inputs);
    DeviceDiagnostics::DumpRunState(m_link, m_inputs);
    EXPECT_EQ(LogText(), std::string("kept\r\n") + kOneRun + kOneRun);
}

TEST_F(DeviceDiagnosticsTest, AStopEndsTheQuestionsBeforeTheNextOne) {
    ConnectOwnLink();
    int asked = 0;
    // Stopped once two questions have gone out: the port's count and its first item.
    EXPECT_EQ(DeviceDiagnostics::DumpRunState(m_link, m_inputs, [&] { return ++asked > 2; }), 1);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<3X,GDRS,0>", "<3X,GDRS,0>"}));
    EXPECT_EQ(LogText(), "<3X,GDRS,3>\r\n");
}

TEST_F(DeviceDiagnosticsTest, WithoutALinkNothingIsWritten) {
    // m_link was never connected, so no question goes out and the count is 0.
    EXPECT_EQ(DeviceDiagnostics::DumpRunState(m_link, m_inputs), 0);
    EXPECT_EQ(LogText(), "");
}

// The date runs year, month and day together, the time is colon-separated, and every field is
// zero-padded; so midnight on 10 January 2030 gives 20300110-00:00:00.
TEST(BuildVersionTest, FieldsAreZeroPaddedWithoutSeparatorInTheDate) {
    const struct {
        int year, month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {2026, 3, 4, 5, 6, 7, "Build Version:20260304-05:06:07"},
        {1999, 12, 31, 23, 59, 59, "Build Version:19991231-23:59:59"},
        {2030, 1, 10, 0, 0, 0, "Build Version:20300110-00:00:00"},
    };
    for (const auto& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(FormatBuildVersion(t), c.text);
    }
}

TEST(BuildVersionTest, TakesTheFilesLastWriteTimeInLocalTime) {
    test::TempDataHome home;
    const auto file = home.Root() / "program";
    test::WriteBytes(file, "x");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    std::tm local{};
    // The expected text is built from the file's modification time converted to local time, the
    // same conversion BuildVersionOf must make.
    ASSERT_NE(::localtime_r(&info.st_mtime, &local), nullptr);
    EXPECT_EQ(BuildVersionOf(file), FormatBuildVersion(local));
    // A file that does not exist gives an empty text.
    EXPECT_EQ(BuildVersionOf(home.Root() / "missing"), "");
}

} // namespace
} // namespace quorlen
