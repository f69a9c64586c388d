// Power on and power off through the device (WBYP) against the simulated device, and the hex conversion
// of the pass-through way.
#include "devicecfg/PowerOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOutputs.h"
#include "link/CommunicateManager.h"
#include "link/LinkTestSupport.h"
#include "link/SerialPortOther.h"
#include "platform/BackgroundJob.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlen {
namespace {

using Result = PowerOrder::Result;
using Frames = std::vector<std::string>;
using Pauses = std::vector<std::chrono::milliseconds>;
using Bytes = std::vector<unsigned char>;

// The On button's text. The Off button's text is the same without the final '!'.
const std::string kMapFirst = "Please map instructions to this short-cut button first!";

fs::path listPath(PowerOrderKind kind) {
    return ConfigFolder() / (kind == PowerOrderKind::On ? "turnOnOrder.DAT" : "turnOffOrder.DAT");
}

// The file as the settings dialog leaves it: UTF-16LE, no byte-order mark.
void storeList(PowerOrderKind kind, const std::string& text) {
    test::WriteBytes(listPath(kind), Utf8ToUtf16leBytes(text));
}

// Device-way fixture. The simulator listens on loopback port 0 and reports its real port for the
// link to connect to, and its requests are cleared so connection traffic is never counted. The
// sleeper records each pause and then runs m_onPause, which lets a test act between lines.
class PowerOrderTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_pack.Use();
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        InstallOutputHandlers(m_sim, m_outputs);
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
        m_order.SetSleeper([this](std::chrono::milliseconds d) {
            m_pauses.push_back(d);
            if (m_onPause) {
                m_onPause();
            }
        });
    }

    void TearDown() override {
        m_pack.Restore();
        LinkTest::TearDown();
    }

    // Raw bytes of every request the simulator received since its requests were last cleared, in
    // arrival order.
    Frames SentFrames() const {
        Frames frames;
        for (const SimRequest& r : m_sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }

    static void setConf(const char* section, const char* key, int value) {
        CSysConfManager().SetInt(section, key, value);
    }

    test::EnglishPack m_pack;
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    CSerialPortOther m_port;
    PowerOrder m_order{m_port, m_link};
    Pauses m_pauses;
    std::function<void()> m_onPause;
};

// Each line becomes one "<WBYP,0,text>" frame, with the text in GBK. Three lines give six pauses,
// 3 × (100 + 2000) = 6300 ms in total. After the delay is set to 50, the Off list's single line
// gives {100 ms, 50 ms}.
TEST_F(PowerOrderTest, EachButtonSendsItsOwnListLineByLineWithThePauses) {
    storeList(PowerOrderKind::On, "PWR ON\r\n开机 1\r\nINPUT HDMI1");
    storeList(PowerOrderKind::Off, "PWR OFF");

    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
    EXPECT_EQ(SentFrames(),
              (Frames{"<WBYP,0,PWR ON>", "<WBYP,0," + Utf8ToGbk("开机 1") + ">", "<WBYP,0,INPUT HDMI1>"}));
    // The device's 100 ms after each line, then the stored pause (2000 ms when none is stored).
    EXPECT_EQ(m_pauses, (Pauses{100ms, 2000ms, 100ms, 2000ms, 100ms, 2000ms}));
    EXPECT_GE(std::accumulate(m_pauses.begin(), m_pauses.end(), 0ms), 6300ms);

    m_sim.ClearRequests();
    m_pauses.clear();
    setConf("LastConnectMode", "LastDealyTime", 50);
    EXPECT_EQ(m_order.Send(PowerOrderKind::Off), Result::Sent);
    EXPECT_EQ(SentFrames(), Frames{"<WBYP,0,PWR OFF>"});
    EXPECT_EQ(m_pauses, (Pauses{100ms, 50ms}));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

struct ListCase {
    const char* name;
    int hexMode;
    std::string list;
    Frames frames;
};

// On the device way hex text goes into the frame unconverted, with the stored hex flag copied as
// it is, even 3. Each frame brings exactly two pauses, and an empty list sends nothing and waits
// for nothing.
TEST_F(PowerOrderTest, BlankLinesAndLineFeedOnlyLines) {
    const ListCase cases[] = {
        {"CR-only line sends an empty text", 0, "A\r\n\r\nB", {"<WBYP,0,A>", "<WBYP,0,>", "<WBYP,0,B>"}},
        {"LF-only line ends the list", 0, "A\n\nB", {"<WBYP,0,A>"}},
        {"line break after the last line", 0, "A\r\nB\r\n", {"<WBYP,0,A>", "<WBYP,0,B>"}},
        {"empty list", 0, "", {}},
        {"hex text goes to the device as it is", 1, "AA01FF\r\n0 A0B", {"<WBYP,1,AA01FF>", "<WBYP,1,0 A0B>"}},
        {"hex flag passed on unchanged", 3, "41", {"<WBYP,3,41>"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        m_pauses.clear();
        setConf("LastHexMode", "LastHexMode", c.hexMode);
        storeList(PowerOrderKind::On, c.list);
        EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
        EXPECT_EQ(SentFrames(), c.frames);
        EXPECT_EQ(m_pauses.size(), 2 * c.frames.size());
    }
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(PowerOrderTest, RefusedLineEndsTheSequenceSilently) {
    storeList(PowerOrderKind::On, "A\r\nB\r\nC");
    // Refuse the second line: armed while the first line's pause runs.
    m_onPause = [this] {
        if (m_pauses.size() == 1) {
            m_sim.InjectFault(SimFault::Refuse, "WBYP");
        }
    };
    // B is refused. No message is shown, no pause follows B, and C is never sent.
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Refused);
    EXPECT_EQ(SentFrames(), (Frames{"<WBYP,0,A>", "<WBYP,0,B>"}));
    EXPECT_EQ(m_pauses, (Pauses{100ms, 2000ms}));
    EXPECT_TRUE(m_notifier->Messages().empty());

    // Without a link nothing is taken either.
    m_onPause = nullptr;
    m_pauses.clear();
    // Without a link the send is refused at once, before any pause.
    m_link.Disconnect();
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Refused);
    EXPECT_TRUE(m_pauses.empty());
}

TEST_F(PowerOrderTest, LineThatCannotTravelInACommandStopsBeforeAnythingIsSent) {
    const std::string unsendable[] = {"PWR,ON", "a<b", "a>b", "\"9\"ON", "😀", std::string("A\0B", 3)};
    for (const std::string& line : unsendable) {
        SCOPED_TRACE(line);
        m_notifier->Clear();
        storeList(PowerOrderKind::Off, "PWR OFF\r\n" + line + "\r\nEND");
        EXPECT_EQ(m_order.Send(PowerOrderKind::Off), Result::UnsendableLine);
        EXPECT_EQ(m_sim.RequestCount(), 0u);
        EXPECT_TRUE(m_pauses.empty());
        const auto texts = m_notifier->Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("Line 2 of turnOffOrder.DAT"), std::string::npos) << texts[0];
    }
}

// Each button's missing list is reported with its own text, empty caption and OK button. The other
// button's stored list is never sent instead.
TEST_F(PowerOrderTest, MissingListShowsTheButtonsTextAndSendsNothing) {
    struct Case {
        PowerOrderKind missing;
        PowerOrderKind stored; // the other button's list is no stand-in
        std::string text;
    };
    const Case cases[] = {
        {PowerOrderKind::On, PowerOrderKind::Off, kMapFirst},
        {PowerOrderKind::Off, PowerOrderKind::On, "Please map instructions to this short-cut button first"},
    };
    for (const Case& c : cases) {
        m_notifier->Clear();
        fs::remove(listPath(c.missing));
        storeList(c.stored, "PWR");
        EXPECT_EQ(m_order.Send(c.missing), Result::NoList);
        const auto messages = m_notifier->Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, ""); // the application's title
        EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(m_sim.RequestCount(), 0u);
    EXPECT_TRUE(m_pauses.empty());
}

// A list with an odd byte count or an unpaired high surrogate sends nothing. It shows one message
// that starts with the file name and ends with the On button's text, and leaves the file's bytes
// unchanged.
TEST_F(PowerOrderTest, DamagedListSendsNothingAndIsLeftAsItWas) {
    const std::string damaged[] = {
        Utf8ToUtf16leBytes("PWR ON\r\nPWR OFF") + "\x0D",
        Utf8ToUtf16leBytes("PWR ON\r\n") + std::string("\x3D\xD8\x0D\x00", 4),
    };
    for (const std::string& bytes : damaged) {
        m_notifier->Clear();
        test::WriteBytes(listPath(PowerOrderKind::On), bytes);
        EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::DamagedList);
        EXPECT_EQ(m_sim.RequestCount(), 0u);
        EXPECT_TRUE(m_pauses.empty());
        const auto texts = m_notifier->Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind("turnOnOrder.DAT cannot be used (", 0), 0u) << texts[0];
        EXPECT_TRUE(texts[0].ends_with(kMapFirst)) << texts[0];
        EXPECT_EQ(test::ReadBytes(listPath(PowerOrderKind::On)), bytes);
    }
}

// Mode 0 sends each line followed by 100 ms and the stored delay, and a negative delay counts as
// 0. Modes 2 and -1 send no frames but still wait the stored delay once per line, 2000 ms when
// none is stored.
TEST_F(PowerOrderTest, PauseAndUnknownWayComeFromTheSettings) {
    struct Case {
        const char* name;
        int mode;
        std::optional<int> delay; // nothing: key absent
        Frames frames;
        Pauses pauses;
    };
    const Case cases[] = {
        {"stored pause", 0, 300, {"<WBYP,0,A>", "<WBYP,0,B>"}, {100ms, 300ms, 100ms, 300ms}},
        {"no pause", 0, 0, {"<WBYP,0,A>", "<WBYP,0,B>"}, {100ms, 0ms, 100ms, 0ms}},
        {"negative pause is none", 0, -5, {"<WBYP,0,A>", "<WBYP,0,B>"}, {100ms, 0ms, 100ms, 0ms}},
        {"unknown way only waits", 2, std::nullopt, {}, {2000ms, 2000ms}},
        {"negative way only waits", -1, 10, {}, {10ms, 10ms}},
    };
    storeList(PowerOrderKind::On, "A\r\nB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        m_pauses.clear();
        // Removed each case so a delay from an earlier case cannot carry over into a case with no
        // delay stored.
        fs::remove(ConfigFolder() / "sys.ini");
        setConf("LastConnectMode", "LastConnectMode", c.mode);
        if (c.delay) {
            setConf("LastConnectMode", "LastDealyTime", *c.delay);
        }
        EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
        EXPECT_EQ(SentFrames(), c.frames);
        EXPECT_EQ(m_pauses, c.pauses);
    }
    EXPECT_TRUE(m_notifier->Messages().empty());
}

struct HexCase {
    std::string text;
    Bytes bytes;
};

// Spaces between pairs are skipped. A pair split by a space, a non-hex digit, a tab or a non-ASCII
// byte stops the conversion, keeping the bytes before it, and a lone last digit is dropped. For
// example, "41 4G 42" gives {0x41}.
TEST(PowerOrderHexTest, DigitPairsBecomeBytesUpToTheFirstBadPair) {
    const HexCase cases[] = {
        {"0A 0B", {0x0A, 0x0B}},
        {"0A0B", {0x0A, 0x0B}},
        {"0 A0B", {}},
        {"414", {0x41}},
        {"4G41", {}},
        {"41 4G 42", {0x41}},
        {"  41   42  ", {0x41, 0x42}},
        {"ff Aa 00", {0xFF, 0xAA, 0x00}},
        {"41\t42", {0x41}},
        {"41开", {0x41}},
        {"", {}},
        {" ", {}},
    };
    for (const HexCase& c : cases) {
        EXPECT_EQ(HexTextToBytes(c.text), c.bytes) << '"' << c.text << '"';
    }
    std::string longLine;
    for (int i = 0; i < 600; ++i) {
        longLine += "5A";
    }
    // 600 pairs come back cut to kMaxPowerOrderBytes bytes, so that limit is at most 600.
    EXPECT_EQ(HexTextToBytes(longLine), Bytes(kMaxPowerOrderBytes, 0x5A));
}

// The settings dialog's test of a typed list runs as a job: its Escape stops before the next line,
// whether the pause comes from a sleeper or waits on the job's clock.
TEST_F(PowerOrderTest, ACancelledTestRunStopsBeforeTheNextLine) {
    // In the first block the cancel comes in the first pause, the device's 100 ms after A, and the
    // stored 5 ms pause is never taken. B and C are never sent.
    const std::vector<std::string> lines{"A", "B", "C"};
    {
        SCOPED_TRACE("sleeper");
        JobControl control;
        m_onPause = [&control] { control.Cancel(); };
        m_order.SendTestLines(lines, false, true, 5ms, control);
        EXPECT_EQ(SentFrames(), Frames{"<WBYP,0,A>"});
        EXPECT_EQ(m_pauses, Pauses{100ms});
    }
    {
        SCOPED_TRACE("the job's clock");
        m_sim.ClearRequests();
        // With no sleeper, the pause waits on the job's clock. The test controls that clock next.
        m_order.SetSleeper(nullptr);
        // The clock stands still: only the cancel can end the hour's pause.
        const std::shared_ptr<Clock> previous = SetClock(std::make_shared<ManualClock>());
        BackgroundJob job("power command test");
        ASSERT_TRUE(job.Start([&](JobControl& control) {
            m_order.SendTestLines(lines, true, true, std::chrono::hours(1), control);
        }));
        // Waits up to about 5 s for the first frame, so the cancel arrives during the pause and
        // not before A is sent.
        for (int i = 0; i < 5000 && m_sim.RequestCount() == 0; ++i) {
            std::this_thread::sleep_for(1ms);
        }
        job.Cancel();
        job.Join();
        SetClock(previous);
        // The second argument of SendTestLines shows up as the frame's flag, here 1.
        EXPECT_EQ(SentFrames(), Frames{"<WBYP,1,A>"});
    }
}

} // namespace
} // namespace quorlen
