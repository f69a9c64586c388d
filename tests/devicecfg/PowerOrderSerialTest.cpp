// Power on and power off through the pass-through serial port, on a pseudo-terminal whose far end the
// test reads.
#include "devicecfg/PowerOrder.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkTestSupport.h"
#include "link/PassThroughPty.h"
#include "link/SerialPortOther.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "widgets/NoticePresenter.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlen {
namespace {

using Result = PowerOrder::Result;
using Pauses = std::vector<std::chrono::milliseconds>;

// Serves as both a section name and a key name. The connect mode, port number, rate, stop bits,
// parity, data bits and delay are all stored under it.
constexpr const char* kSection = "LastConnectMode";

// Writes the list directly as UTF-16LE with no mark, the same bytes WritePowerOrderFile produces
// for text that does not start with U+FEFF.
void storeList(PowerOrderKind kind, const std::string& text) {
    const char* name = kind == PowerOrderKind::On ? "turnOnOrder.DAT" : "turnOffOrder.DAT";
    test::WriteBytes(ConfigFolder() / name, Utf8ToUtf16leBytes(text));
}

// Each call builds its own CSysConfManager. The tests read settings back only through PowerOrder,
// never through this helper.
void setConf(const char* section, const char* key, int value) {
    CSysConfManager().SetInt(section, key, value);
}

// Remembers on which thread each message was shown.
class ThreadNotifier : public UiNotifier {
public:
    // Records each notice together with the id of the thread that showed it, and answers as if OK
    // were pressed. The mutex is needed because Present and Shown may run on different threads.
    int Present(const Notice& notice) override {
        std::lock_guard lock(m_mutex);
        m_shown.push_back({NoticeText(notice), std::this_thread::get_id()});
        return kIdOk;
    }
    std::vector<std::pair<std::string, std::thread::id>> Shown() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::thread::id>> m_shown;
};

// Serial pass-through fixture. The pseudo-terminal's port number is stored with connect mode 1,
// and the sleeper records each pause instead of waiting, so tests run fast and can check the
// durations.
class PowerOrderSerialTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_pack.Use();
        m_pty.Open();
        ASSERT_GT(m_pty.Com(), 0);
        setConf(kSection, "LastConnectMode", 1);
        setConf(kSection, "LastComID", m_pty.Com());
        // Pauses are recorded in the order PowerOrder requests them. Each test compares the whole
        // sequence.
        m_order.SetSleeper([this](std::chrono::milliseconds d) { m_pauses.push_back(d); });
    }

    // The port is closed before the pseudo-terminal hangs up, and the language pack is restored
    // before the base fixture tears down.
    void TearDown() override {
        m_port.ClosePort();
        m_pty.HangUp();
        m_pack.Restore();
        LinkTest::TearDown();
    }

    bool DeviceOpen() const { return m_pty.DeviceOpen(); }
    std::string Receive(std::size_t count) { return m_pty.Receive(count); }
    termios LineSettings() const { return m_pty.LineSettings(); }

    test::EnglishPack m_pack;
    test::PassThroughPty m_pty;
    CCommunicateManager m_link{test::Context().Time()}; // never connected: nothing may go through the device
    CSerialPortOther m_port;
    // Declared after m_port and m_link, so both exist before PowerOrder is handed references to
    // them.
    PowerOrder m_order{m_port, m_link};
    Pauses m_pauses;
};

// On the serial way commas and angle brackets go out untouched, and non-Latin text is converted to
// GBK. Four stored lines give four 2000 ms pauses, the default when no delay is stored.
TEST_F(PowerOrderSerialTest, TextLinesArriveInOrder) {
    storeList(PowerOrderKind::On, "PWR,ON <1>\r\n开机\r\n\r\nEND\r\n");
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
    // A blank line writes nothing; every line, blank or not, is followed by the stored pause only.
    const std::string expected = "PWR,ON <1>" + Utf8ToGbk("开机") + "END";
    EXPECT_EQ(Receive(expected.size()), expected);
    EXPECT_EQ(m_pauses, (Pauses{2000ms, 2000ms, 2000ms, 2000ms}));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// Worked case, one line at a time: "0A 0B" and "0A0B" each give 0A 0B, "0 A0B" and "4G41" give
// nothing, "414" gives 41, the blank line gives nothing, and "ff00" gives FF 00. That makes 7
// bytes from 7 lines, with 7 pauses of 10 ms.
TEST_F(PowerOrderSerialTest, HexLinesArriveAsTheBytesTheirDigitsSpell) {
    setConf("LastHexMode", "LastHexMode", 1);
    setConf(kSection, "LastDealyTime", 10);
    storeList(PowerOrderKind::Off, "0A 0B\r\n0A0B\r\n0 A0B\r\n414\r\n4G41\r\n\r\nff00");
    EXPECT_EQ(m_order.Send(PowerOrderKind::Off), Result::Sent);
    const std::string expected("\x0A\x0B\x0A\x0B\x41\xFF\x00", 7);
    EXPECT_EQ(Receive(expected.size()), expected);
    EXPECT_EQ(m_pauses, Pauses(7, 10ms));
    EXPECT_TRUE(m_notifier->Messages().empty());
}

// Each case reopens the port from a settings file that holds only the keys the case sets. It then
// checks the line speed, the stop bits and the odd flag the pseudo-terminal reports.
TEST_F(PowerOrderSerialTest, PortIsOpenedWithTheStoredSettings) {
    struct Case {
        const char* name;
        std::optional<int> rate, stopBits, parity;
        speed_t speed;
        bool twoStopBits;
        bool odd; // a pseudo-terminal keeps the odd flag but not parity on/off
    };
    const Case cases[] = {
        {"defaults", std::nullopt, std::nullopt, std::nullopt, B9600, false, false},
        {"odd, two stop bits", 19200, 2, 1, B19200, true, true},
        {"none", 115200, 1, 2, B115200, false, false},
    };
    storeList(PowerOrderKind::On, "X");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An open port is kept between presses, so it must be closed here or the new settings
        // would never be applied.
        m_port.ClosePort();
        // Removing the file makes the absent optional keys fall back to their defaults. Those
        // defaults are 9600 baud, one stop bit and no odd parity.
        fs::remove(CSysConfManager::DefaultPath());
        CSysConfManager().SetString("SerialLink", "ExtraDevice", m_pty.SlaveName());
        setConf(kSection, "LastConnectMode", 1);
        setConf(kSection, "LastComID", m_pty.Com());
        // Only keys that have a value are written; an empty optional leaves its key absent.
        for (auto [key, value] : {std::pair{"LastComRate", c.rate}, std::pair{"LastComBits", c.stopBits},
                                  std::pair{"LastComCheckType", c.parity}}) {
            if (value) {
                setConf(kSection, key, *value);
            }
        }
        // ASSERT, because the line settings below mean nothing unless the port was opened for this
        // case.
        ASSERT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
        EXPECT_EQ(Receive(1), "X");
        const termios t = LineSettings();
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    }
}

// Index 0 gives 'E' and 1 gives 'O'. Index 2, and every index outside 0 to 2, gives 'N'.
TEST(PowerOrderParityTest, StoredIndexGivesTheLetter) {
    // Unlike the settings dialog, a missing index means even parity here.
    const std::pair<int, char> cases[] = {{0, 'E'}, {1, 'O'}, {2, 'N'}, {3, 'N'}, {-1, 'N'}};
    for (auto [index, letter] : cases) {
        EXPECT_EQ(ParityLetter(index), letter) << index;
    }
}

// The rate is changed to 4800 after the first press, but the far end still reports 19200. The Off
// button reuses the port the On button opened instead of reopening it.
TEST_F(PowerOrderSerialTest, AnOpenPortIsKeptForBothButtons) {
    setConf(kSection, "LastComRate", 19200);
    storeList(PowerOrderKind::On, "ON");
    storeList(PowerOrderKind::Off, "OFF");
    ASSERT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
    EXPECT_EQ(Receive(2), "ON");

    setConf(kSection, "LastComRate", 4800);
    ASSERT_EQ(m_order.Send(PowerOrderKind::Off), Result::Sent);
    EXPECT_EQ(Receive(3), "OFF");
    const termios t = LineSettings();
    EXPECT_EQ(::cfgetospeed(&t), B19200);
    EXPECT_TRUE(DeviceOpen());
}

// With no port number stored, the port failure is reported and the missing list is never reached.
TEST_F(PowerOrderSerialTest, PortThatCannotBeOpenedIsReportedBeforeTheList) {
    // Neither a port number nor a list is stored: only the port is reported.
    fs::remove(CSysConfManager::DefaultPath());
    setConf(kSection, "LastConnectMode", 1);
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::PortOpenFailed);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"serial port open failure!"});

    // Settings the port refuses: its own report comes first.
    m_notifier->Clear();
    CSysConfManager().SetString("SerialLink", "ExtraDevice", m_pty.SlaveName());
    setConf(kSection, "LastComID", m_pty.Com());
    // Nine data bits are refused by the port. Its own warning is shown first, then the generic
    // open failure, and the device end stays closed.
    setConf(kSection, "LastComDataBit", 9);
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::PortOpenFailed);
    auto texts = m_notifier->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("WARNING:  BuildCommDCB() Failed", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], "serial port open failure!");
    EXPECT_FALSE(DeviceOpen());

    // The next press tries again; the port stays open even though there is no list to send.
    m_notifier->Clear();
    // With valid settings the port opens and stays open. There is still no list, so no pause is
    // taken.
    setConf(kSection, "LastComDataBit", 8);
    EXPECT_EQ(m_order.Send(PowerOrderKind::On), Result::NoList);
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{"Please map instructions to this short-cut button first!"});
    EXPECT_TRUE(DeviceOpen());
    EXPECT_TRUE(m_pauses.empty());
}

// A failed write happens on the port's writer thread. Its message is held until ShowPortMessages
// runs, so it is shown on the thread that calls that method.
TEST_F(PowerOrderSerialTest, PortErrorsAreShownOnTheCallingThreadNotTheWriter) {
    auto notifier = std::make_shared<ThreadNotifier>();
    SetUiNotifier(notifier);
    storeList(PowerOrderKind::On, "A");
    ASSERT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
    EXPECT_EQ(Receive(1), "A");

    // The far end hangs up: the next write fails on the port's writer thread.
    m_pty.HangUp();
    ASSERT_EQ(m_order.Send(PowerOrderKind::On), Result::Sent);
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(test::PassThroughPty::kHangGuardMs);
    // Polls ShowPortMessages until something is shown or the hang guard time runs out, because the
    // writer thread fails at an unknown moment.
    while (notifier->Shown().empty() && std::chrono::steady_clock::now() < until) {
        m_order.ShowPortMessages();
        std::this_thread::yield();
    }
    const auto shown = notifier->Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].first.rfind("WARNING:  WriteFile() Failed", 0), 0u) << shown[0].first;
    // Every notice, not only the first, must have been shown on the test's own thread.
    for (const auto& [text, thread] : shown) {
        EXPECT_EQ(thread, std::this_thread::get_id()) << text;
    }
}

} // namespace
} // namespace quorlen
