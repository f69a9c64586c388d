// The pass-through serial port on a pseudo-terminal: the test reads the far end of the line.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "LinkTestSupport.h"
#include "PassThroughPty.h"
#include "link/CommSettings.h"
#include "link/SerialPortOther.h"
#include "platform/TextCodec.h"

namespace quorlen {
namespace {

// Every InitPort call here passes this same mask, so no test varies the events it selects.
constexpr int kMask = 0x0001 | 0x0002; // character received, event character received

class SerialPortOtherTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_pty.Open();
        ASSERT_GT(m_pty.Com(), 0);
    }

    void TearDown() override {
        m_pty.HangUp();
        LinkTest::TearDown();
    }

    // Opens at 9600 baud, no parity, 8 data bits and 1 stop bit, where 1 means opened and 0 means
    // refused. The default of 512 equals the length of one ManyWrites write, so those writes pass
    // uncut.
    int Open(CSerialPortOther& port, int bufferSize = 512) {
        return port.InitPort(nullptr, m_pty.Com(), 9600, 'N', 8, 1, kMask, bufferSize);
    }

    bool DeviceOpen() const { return m_pty.DeviceOpen(); }
    std::string Receive(std::size_t count) { return m_pty.Receive(count); }
    // What the line holds now, without waiting.
    std::string Drain() { return m_pty.Pending(); }

    // The length comes from size(), so embedded zero bytes are sent, such as the first byte
    // written in the first test.
    static void Write(CSerialPortOther& port, const std::string& bytes) {
        port.WriteToPort(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()));
    }

    // Far more than a pseudo-terminal holds, each write different.
    static std::vector<std::string> ManyWrites() {
        std::vector<std::string> writes;
        for (int i = 0; i < 400; ++i) {
            std::string w(512, '\0');
            for (std::size_t b = 0; b < w.size(); ++b) {
                // There are 400 writes of 512 bytes, 204800 bytes in all. Byte b of write i is
                // (i*7 + b) & 0xFF, so write 0 starts 0, 1, 2 and write 1 starts 7, 8, 9, which
                // makes any lost, repeated or swapped chunk show as a mismatch.
                w[b] = static_cast<char>((i * 7 + static_cast<int>(b)) & 0xFF);
            }
            writes.push_back(std::move(w));
        }
        return writes;
    }

    test::PassThroughPty m_pty;
};

TEST_F(SerialPortOtherTest, WritesArriveWholeAndInOrder) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port), 1);
    EXPECT_TRUE(DeviceOpen());
    // Queued before the monitor runs, written once it does.
    Write(port, std::string("\x00\xFF\r\n", 4));
    ASSERT_EQ(port.StartMonitoring(), 1);
    EXPECT_EQ(port.StartMonitoring(), 1);
    Write(port, "PWR ON\r");
    port.WriteTextToPort("开机\n");
    // The text is expected in the form Utf8ToGbk gives it, so WriteTextToPort sends the GBK
    // encoding of its UTF-8 argument.
    const std::string expected = std::string("\x00\xFF\r\n", 4) + "PWR ON\r" + Utf8ToGbk("开机\n");
    EXPECT_EQ(Receive(expected.size()), expected);
}

TEST_F(SerialPortOtherTest, WritesFasterThanTheLineDrainsAllArrive) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    std::string expected;
    for (const std::string& w : ManyWrites()) {
        Write(port, w);
        expected += w;
    }
    const std::string got = Receive(expected.size());
    // Sizes are compared first so that a short read fails on its own; EXPECT_TRUE on == keeps
    // gtest from printing two 200 KB strings on a mismatch.
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(SerialPortOtherTest, WritesAreCutToTheBufferSize) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port, 16), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    Write(port, "0123456789ABCDEFGHIJ");
    port.WriteTextToPort("abcdefghijklmnopqrst");
    Write(port, "");
    port.WriteToPort(nullptr, 5);
    Write(port, "END");
    // Each write is cut to 16 bytes. The 20-byte write gives 0123456789ABCDEF, the text gives
    // abcdefghijklmnop, the empty write and the null pointer send nothing, and END adds 3, so 16 +
    // 16 + 3 = 35.
    EXPECT_EQ(Receive(35), "0123456789ABCDEFabcdefghijklmnopEND");
}

TEST_F(SerialPortOtherTest, InitPortWhileMonitoringReopensAndNeedsANewStart) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    Write(port, "one");
    EXPECT_EQ(Receive(3), "one");
    // InitPort on a monitored port reopens it at 19200 baud, even parity and 2 stop bits, and
    // leaves it unmonitored.
    ASSERT_EQ(port.InitPort(nullptr, m_pty.Com(), 19200, 'E', 8, 2, kMask, 512), 1);
    Write(port, "two");
    // Nothing is sent until monitoring restarts, yet this write is kept and arrives after the next
    // StartMonitoring.
    EXPECT_EQ(Drain(), "");
    ASSERT_EQ(port.StartMonitoring(), 1);
    EXPECT_EQ(Receive(3), "two");
}

TEST_F(SerialPortOtherTest, ClosePortStopsWithWritesPendingAndDropsThem) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    // Nobody reads, so the monitor is stuck in a write with more queued behind it.
    for (const std::string& w : ManyWrites()) {
        Write(port, w);
    }
    port.ClosePort();
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(port.StartMonitoring(), 0);
    Write(port, "after close");

    // Discards whatever reached the line before the close, so the reads below see only what the
    // reopened port sends.
    Drain();
    ASSERT_EQ(Open(port), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    Write(port, "NEXT");
    // Getting exactly NEXT and then nothing shows that neither the dropped queue nor the write
    // made after the close went out once the port reopened.
    EXPECT_EQ(Receive(4), "NEXT");
    EXPECT_EQ(Drain(), "");
    EXPECT_TRUE(m_notifier->Messages().empty());
}

TEST_F(SerialPortOtherTest, ClosePortClosesTheDeviceWithoutAMonitorToo) {
    CSerialPortOther port;
    ASSERT_EQ(Open(port), 1);
    port.ClosePort();
    EXPECT_FALSE(DeviceOpen());
    {
        CSerialPortOther destroyed;
        ASSERT_EQ(Open(destroyed), 1);
        ASSERT_EQ(destroyed.StartMonitoring(), 1);
        // Destroying a port that is monitoring with a write pending must close the device, as
        // ClosePort does.
        Write(destroyed, std::string(300, 'x'));
    }
    EXPECT_FALSE(DeviceOpen());
}

TEST_F(SerialPortOtherTest, UnknownPortIsNotOpenedAndNotReported) {
    CSerialPortOther port;
    // A port number the pseudo-terminal does not own gives 0, leaves nothing to monitor and raises
    // no message.
    EXPECT_EQ(port.InitPort(nullptr, 9999, 9600, 'N', 8, 1, kMask, 512), 0);
    EXPECT_EQ(port.StartMonitoring(), 0);
    EXPECT_TRUE(m_notifier->Messages().empty());
}

struct BadSettings {
    int baud;
    char parity;
    int data;
    int stop;
    const char* step;
};

TEST_F(SerialPortOtherTest, SettingsFailureClosesThePortAndReportsTheStep) {
    // The first six cases are expected to fail in BuildCommDCB(). Baud 12345 passes that step and
    // is expected to fail in SetCommState().
    const BadSettings cases[] = {
        {9600, 'X', 8, 1, "BuildCommDCB()"},  {9600, 'M', 8, 1, "BuildCommDCB()"},
        {9600, 'N', 9, 1, "BuildCommDCB()"},  {9600, 'N', 8, 3, "BuildCommDCB()"},
        {0, 'N', 8, 1, "BuildCommDCB()"},     {9600, '\0', 8, 1, "BuildCommDCB()"},
        {12345, 'N', 8, 1, "SetCommState()"},
    };
    // One port serves all cases, so each case also shows that a port which failed InitPort opens
    // and monitors again.
    CSerialPortOther port;
    for (const BadSettings& c : cases) {
        SCOPED_TRACE(c.step + std::string(" ") + FormatCommSettings(c.baud, c.parity, c.data, c.stop));
        m_notifier->Clear();
        // Open and monitoring first: the failing InitPort must stop and close them.
        ASSERT_EQ(Open(port), 1);
        ASSERT_EQ(port.StartMonitoring(), 1);
        EXPECT_EQ(port.InitPort(nullptr, m_pty.Com(), c.baud, c.parity, c.data, c.stop, kMask, 512), 0);
        EXPECT_FALSE(DeviceOpen());
        EXPECT_EQ(port.StartMonitoring(), 0);

        const auto messages = m_notifier->Messages();
        ASSERT_EQ(messages.size(), 1u);
        // The middle of the message is the system's error text, which varies, so only the fixed
        // head and the tail naming the port are matched. The size check below requires that text
        // to be non-empty.
        const std::string head = std::string("WARNING:  ") + c.step + " Failed with the following error: \n";
        const std::string tail = "\nPort: " + std::to_string(m_pty.Com()) + "\n";
        EXPECT_EQ(messages[0].text.rfind(head, 0), 0u) << messages[0].text;
        EXPECT_GT(messages[0].text.size(), head.size() + tail.size());
        EXPECT_TRUE(messages[0].text.ends_with(tail)) << messages[0].text;
        EXPECT_EQ(messages[0].caption, "Application Error");
        EXPECT_EQ(messages[0].icon, MsgIcon::Error);
    }
}

TEST_F(SerialPortOtherTest, StalledWriteIsReportedThroughTheSink) {
    // With both write waits at zero, a write that the unread line cannot take times out at once.
    Waits w = GetWaits();
    w.passThroughWriteBase = std::chrono::milliseconds(0);
    w.passThroughWritePerByte = std::chrono::milliseconds(0);
    SetWaits(w);
    CSerialPortOther port;
    std::promise<std::string> reported;
    bool first = true;
    // The sink takes the warning in place of the shared notifier, which is checked as empty at the
    // end.
    port.SetMessageSink([&](const std::string& text, const std::string& caption, MsgIcon icon) {
        // Only the first report is kept, because a second set_value on one promise throws
        // std::future_error.
        if (first) {
            first = false;
            reported.set_value(caption + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
        }
    });
    ASSERT_EQ(Open(port), 1);
    ASSERT_EQ(port.StartMonitoring(), 1);
    for (const std::string& w : ManyWrites()) {
        Write(port, w);
    }
    auto future = reported.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::milliseconds(test::PassThroughPty::kHangGuardMs)),
              std::future_status::ready);
    // The sink's arguments are joined with |: the caption, then the WriteFile() warning carrying
    // the ETIMEDOUT text and the port, then the icon as an int.
    const std::string expected =
        "Application Error|WARNING:  WriteFile() Failed with the following error: \n" +
        std::error_code(ETIMEDOUT, std::generic_category()).message() +
        "\nPort: " + std::to_string(m_pty.Com()) + "\n|" + std::to_string(static_cast<int>(MsgIcon::Error));
    EXPECT_EQ(future.get(), expected);
    port.ClosePort();
    EXPECT_FALSE(DeviceOpen());
    EXPECT_TRUE(m_notifier->Messages().empty());
}

struct SettingsCase {
    const char* text;
    bool valid;
    CommSettings expected;
};

TEST(CommSettingsTest, ReadsTheSettingsText) {
    using P = CommSettings::Parity;
    using S = CommSettings::StopBits;
    // Keys match in any case and any order, parity letters in either case, spaces may repeat and
    // stop may be 1.5. Refused are empty text, a missing, unknown or repeated key, a baud that is
    // not a positive number, parity S, two letters or none, 4 data bits, 0 stop bits and a pair
    // without =.
    const SettingsCase cases[] = {
        {"baud=9600 parity=N data=8 stop=1", true, {9600, P::None, 8, S::One}},
        {"BAUD=115200  Parity=e DATA=7 stop=2", true, {115200, P::Even, 7, S::Two}},
        {"stop=1.5 data=5 parity=o baud=300", true, {300, P::Odd, 5, S::OnePointFive}},
        {"", false, {}},
        {"baud=9600 parity=N data=8", false, {}},
        {"baud=9600 parity=N data=8 stop=1 xon=on", false, {}},
        {"baud=9600 baud=9600 parity=N data=8 stop=1", false, {}},
        {"baud=96x0 parity=N data=8 stop=1", false, {}},
        {"baud=-9600 parity=N data=8 stop=1", false, {}},
        {"baud=0 parity=N data=8 stop=1", false, {}},
        {"baud=9600 parity=S data=8 stop=1", false, {}},
        {"baud=9600 parity=NN data=8 stop=1", false, {}},
        {"baud=9600 parity= data=8 stop=1", false, {}},
        {"baud=9600 parity=N data=4 stop=1", false, {}},
        {"baud=9600 parity=N data=8 stop=0", false, {}},
        {"baud 9600 parity=N data=8 stop=1", false, {}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = BuildCommSettings(c.text);
        ASSERT_EQ(got.has_value(), c.valid);
        if (got) {
            EXPECT_EQ(got->baudRate, c.expected.baudRate);
            EXPECT_EQ(got->parity, c.expected.parity);
            EXPECT_EQ(got->dataBits, c.expected.dataBits);
            EXPECT_EQ(got->stopBits, c.expected.stopBits);
        }
    }
    // Writes the four keys in a fixed order with the parity as passed; the SCOPED_TRACE above uses
    // this form.
    EXPECT_EQ(FormatCommSettings(9600, 'E', 7, 2), "baud=9600 parity=E data=7 stop=2");
}

} // namespace
} // namespace quorlen
