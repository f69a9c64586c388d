// The power-order settings dialog driven as an operator would: against the simulated device for the
// ring-out way and a pseudo-terminal for the host port.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WindowScript.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/PowerOrder.h"
#include "devicecfg/ui/LoopCOMDialog.h"
#include "devicecfg/ui/OnOffScreenSet.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOutputs.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkTestSupport.h"
#include "link/PassThroughPty.h"
#include "link/SerialPortOther.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace quorlen {
namespace {

using Pauses = std::vector<std::chrono::milliseconds>;
using Texts = std::vector<std::string>;
// Section of the settings store where the dialog keeps its last way, host port settings and
// interval; the hex-mode flag is kept apart, under section and key both named "LastHexMode".
constexpr const char* kSection = "LastConnectMode";

// Stored command lists are files in the config folder; the tests read them back as raw bytes,
// which the expectations show to be UTF-16LE text with CRLF between lines.
fs::path listPath(const char* name) {
    return ConfigFolder() / name;
}

// The fallback "<missing>" lets a test tell a key that was never written from any stored value,
// which is how a refused action is shown to have stored nothing.
std::string setting(const char* section, const char* key) {
    return CSysConfManager().GetString(section, key, "<missing>");
}

// Runs the dialog against a real link to a simulated device on loopback, a serial port object, a
// PowerOrder whose pauses are recorded rather than slept, and a pseudo-terminal that stands in the
// list of host serial ports.
class OnOffScreenSetTest : public test::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_pack.Use();
        m_sim.SetGreeting("");
        // Port 0 lets the system choose a free port; the simulator's actual port is handed to the
        // link below.
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        InstallOutputHandlers(m_sim, m_outputs);
        // The device starts with bypass settings {19200, 1, 2}, which the ring-out test expects to
        // see as 19200 baud, Odd parity and two stop bits.
        m_outputs.Edit([](SimOutputData& d) { d.bypass = {19200, 1, 2}; });
        // Connect is given port 0, so the link must learn the simulator's real port first.
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        // Each pause the order would sleep is appended to m_pauses instead, so a test checks the
        // exact sequence of waits without spending them.
        m_order.SetSleeper([this](std::chrono::milliseconds d) { m_pauses.push_back(d); });
        m_pty.Open();
        // Com() is the number under which the pseudo-terminal appears as "COM<n>" in the dialog's
        // host port list.
        ASSERT_GT(m_pty.Com(), 0);
        // The dialog's exchanges go through the link's calls; their replies come through Qt's loop.
        SetGuiThread([](std::function<void()> call) {
            // Queued on qApp, a reply runs only when this thread's event loop runs, which settle()
            // does while it waits.
            QMetaObject::invokeMethod(qApp, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
    }
    void TearDown() override {
        // Waiting first lets every outstanding call come back while the GUI thread hook is still
        // set; only then is the hook cleared, the port closed and the link dropped.
        settle();
        SetGuiThread({});
        m_port.ClosePort();
        m_link.Disconnect();
        m_pack.Restore();
        LinkTest::TearDown();
    }

    // The dialog gets pointers to fixture members, which outlive every dialog a test makes; a test
    // needing another port list copies this context and sets listPorts.
    PassThroughContext context() {
        PassThroughContext c;
        c.port = &m_port;
        c.order = &m_order;
        c.link = &m_link;
        return c;
    }
    // Settling after show lets the dialog's first exchanges with the device finish, so the
    // device's settings are on screen before a test looks.
    std::unique_ptr<COnOffScreenSet> open() {
        auto dlg = std::make_unique<COnOffScreenSet>(context());
        dlg->show();
        settle();
        return dlg;
    }
    // Every reply of the link's calls has come back.
    void settle() {
        // qWaitFor keeps processing events while it polls; after 10 s it gives up and the
        // expectation fails rather than the test hanging.
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_link.Calls().Outstanding() == 0; }, 10000));
    }
    template <class T> static T* child(QWidget& parent, const char* name) {
        T* widget = parent.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing widget is reported by name and the helper still
        // returns, with null.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(QWidget& dlg, const char* name) {
        QAbstractButton* button = child<QAbstractButton>(dlg, name);
        // A click on a disabled button would do nothing unnoticed; this turns it into a failure
        // naming the button.
        ASSERT_TRUE(button->isEnabled()) << name;
        // Near the left edge: a radio button takes a click only on its mark and text, which may end
        // before the middle of a wide row.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        // A click may start link calls, so their replies are awaited before the test checks
        // anything.
        settle();
    }
    // Clears the box and enters it line by line with Return between lines, so "a\nb" arrives as
    // two typed lines, not as one pasted string.
    static void type(QWidget& dlg, const QString& text) {
        auto* box = child<QPlainTextEdit>(dlg, "commands");
        box->clear();
        box->setFocus();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTest::keyClick(box, Qt::Key_Return);
            }
            // Key events carry Latin-1 only; other characters arrive as an input method would put them.
            bool latin1 = true;
            for (QChar c : lines[i]) {
                latin1 = latin1 && c.unicode() < 0x80;
            }
            if (latin1) {
                QTest::keyClicks(box, lines[i]);
            } else {
                box->insertPlainText(lines[i]);
            }
        }
    }
    static void setInterval(QWidget& dlg, const QString& text) {
        auto* edit = child<QLineEdit>(dlg, "interval");
        edit->clear();
        // Typed key by key after clearing, so the line edit's key handling runs as it would for an
        // operator.
        QTest::keyClicks(edit, text);
    }
    static QString commands(QWidget& dlg) { return child<QPlainTextEdit>(dlg, "commands")->toPlainText(); }
    static void choose(QWidget& dlg, const char* combo, const QString& text) {
        auto* box = child<QComboBox>(dlg, combo);
        // findText returns -1 for an entry the box lacks, which stops the test before
        // setCurrentIndex could clear the selection.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << combo << " " << text.toStdString();
        box->setCurrentIndex(index);
    }
    // Each recorded command reads "flag,text", where the expectations show 1 for a hex line and 0
    // otherwise.
    std::vector<std::string> loopCommands() { return m_outputs.Get().loopCommands; }

    test::EnglishPack m_pack;
    SimOutputs m_outputs;
    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
    CSerialPortOther m_port;
    // Built from m_port and m_link, so both must stay declared above it: members are constructed
    // in declaration order.
    PowerOrder m_order{m_port, m_link};
    Pauses m_pauses;
    test::PassThroughPty m_pty;
};

TEST_F(OnOffScreenSetTest, StoredListsAreWrittenAndShownAgainOnReopen) {
    {
        auto dlg = open();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("串口透传设置"));
        EXPECT_EQ(child<QComboBox>(*dlg, "powerList")->currentText(), QStringLiteral("PowerOn"));
        EXPECT_EQ(child<QLineEdit>(*dlg, "interval")->text(), QStringLiteral("2000"));
        // The second line holds characters at or above 0x80, so type() inserts it instead of
        // sending keys.
        type(*dlg, QStringLiteral("PWR ON\n开机 1"));
        setInterval(*dlg, QStringLiteral("50"));
        click(*dlg, "store");

        // An untouched box follows the list; hex mode stores the digits without their spaces.
        choose(*dlg, "powerList", QStringLiteral("PowerDown"));
        EXPECT_EQ(commands(*dlg), QString());
        type(*dlg, QStringLiteral("AA 01  FF\n55 02"));
        child<QCheckBox>(*dlg, "hexFormat")->setChecked(true);
        click(*dlg, "store");
    }
    // The line break is stored as CRLF and the text as UTF-16LE, the non-ASCII line intact.
    EXPECT_EQ(test::ReadBytes(listPath("turnOnOrder.DAT")), Utf8ToUtf16leBytes("PWR ON\r\n开机 1"));
    // "AA 01  FF" becomes "AA01FF": every space between hex digits is dropped, doubled ones too.
    EXPECT_EQ(test::ReadBytes(listPath("turnOffOrder.DAT")), Utf8ToUtf16leBytes("AA01FF\r\n5502"));
    EXPECT_EQ(setting("LastHexMode", "LastHexMode"), "1");
    EXPECT_EQ(setting(kSection, "LastDealyTime"), "50");
    // A successful store shows no box.
    EXPECT_TRUE(m_notifier->Messages().empty());

    auto dlg = open();
    EXPECT_EQ(commands(*dlg), QStringLiteral("PWR ON\n开机 1"));
    EXPECT_EQ(child<QLineEdit>(*dlg, "interval")->text(), QStringLiteral("50"));
    EXPECT_TRUE(child<QCheckBox>(*dlg, "hexFormat")->isChecked());
    choose(*dlg, "powerList", QStringLiteral("PowerDown"));
    // The PowerDown list comes back as stored, without the spaces typed before storing.
    EXPECT_EQ(commands(*dlg), QStringLiteral("AA01FF\n5502"));

    // Typed text is not thrown away by choosing the list to store it in.
    type(*dlg, QStringLiteral("NEW"));
    // Unlike the untouched box above, which followed the list, edited text stays in place when the
    // list changes.
    choose(*dlg, "powerList", QStringLiteral("PowerOn"));
    EXPECT_EQ(commands(*dlg), QStringLiteral("NEW"));
}

TEST_F(OnOffScreenSetTest, BadInputIsRefusedWithoutTouchingWhatIsStored) {
    // Known contents and interval are planted first, so each refusal can be shown to leave them
    // unchanged.
    test::WriteBytes(listPath("turnOnOrder.DAT"), Utf8ToUtf16leBytes("AA"));
    CSysConfManager().SetInt(kSection, "LastDealyTime", 40);
    auto dlg = open();
    struct Case {
        const char* name;
        QString text;
        bool hex;
        std::string message;
    };
    const Case cases[] = {
        {"letter outside hex", QStringLiteral("AA\n4G41"), true,
         "Line 2 is not hexadecimal: \"G\" is not a digit 0-9 or A-F. Nothing was stored."},
        {"odd digit count", QStringLiteral("414"), true,
         "Line 1 is not hexadecimal: its digits do not make whole pairs (two digits a byte). Nothing was "
         "stored."},
        {"empty", QString(), false, "Please input the instructions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notifier->Clear();
        type(*dlg, c.text);
        // The interval changes to 999 each time, yet for hex cases the stored value must stay 40;
        // the empty case does not check the interval.
        setInterval(*dlg, QStringLiteral("999"));
        child<QCheckBox>(*dlg, "hexFormat")->setChecked(c.hex);
        click(*dlg, "store");
        EXPECT_EQ(m_notifier->Texts(), Texts{c.message});
        EXPECT_EQ(test::ReadBytes(listPath("turnOnOrder.DAT")), Utf8ToUtf16leBytes("AA"));
        // No case may write the hex-mode flag at all.
        EXPECT_EQ(setting("LastHexMode", "LastHexMode"), "<missing>");
        if (c.hex) {
            EXPECT_EQ(setting(kSection, "LastDealyTime"), "40");
        }
        EXPECT_EQ(commands(*dlg), c.text); // the operator's text stays to be mended
    }
    // The same check holds before anything is sent.
    m_notifier->Clear();
    type(*dlg, QStringLiteral("4G"));
    child<QCheckBox>(*dlg, "hexFormat")->setChecked(true);
    // The test button applies the same hex check, with the message ending in "Nothing was sent."
    // and no command reaching the device.
    click(*dlg, "test");
    EXPECT_EQ(m_notifier->Texts(), Texts{"Line 1 is not hexadecimal: \"G\" is not a digit 0-9 or A-F. "
                                         "Nothing was sent."});
    EXPECT_TRUE(loopCommands().empty());
}

TEST_F(OnOffScreenSetTest, DeleteRemovesTheChosenListOnly) {
    test::WriteBytes(listPath("turnOnOrder.DAT"), Utf8ToUtf16leBytes("ON"));
    test::WriteBytes(listPath("turnOffOrder.DAT"), Utf8ToUtf16leBytes("OFF"));
    auto dlg = open();
    choose(*dlg, "powerList", QStringLiteral("PowerDown"));
    // The second delete finds the list already gone and reports failure; the PowerOn list is left
    // alone.
    click(*dlg, "delete");
    click(*dlg, "delete");
    EXPECT_EQ(m_notifier->Texts(), (Texts{"Cancel the associated success",
                                          "Cancel the connection failure, please related instructions"}));
    EXPECT_FALSE(fs::exists(listPath("turnOffOrder.DAT")));
    EXPECT_TRUE(fs::exists(listPath("turnOnOrder.DAT")));
}

TEST_F(OnOffScreenSetTest, RingOutWayShowsAndWritesTheDeviceSettingsAndTestsThroughTheDevice) {
    auto dlg = open();
    EXPECT_TRUE(child<QRadioButton>(*dlg, "ringOutWay")->isChecked());
    // The device's settings are shown at once, not the defaults.
    EXPECT_EQ(child<QComboBox>(*dlg, "baudRate")->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(child<QComboBox>(*dlg, "parity")->currentText(), QStringLiteral("Odd"));
    EXPECT_EQ(child<QComboBox>(*dlg, "stopBits")->currentText(), QStringLiteral("2"));
    // Data bits cannot be chosen in the ring-out way.
    EXPECT_FALSE(child<QComboBox>(*dlg, "dataBits")->isEnabled());
    EXPECT_EQ(child<QPushButton>(*dlg, "apply")->text(), QStringLiteral("Apply"));

    choose(*dlg, "baudRate", QStringLiteral("38400"));
    choose(*dlg, "parity", QStringLiteral("None"));
    click(*dlg, "apply");
    // Choosing 38400 and None gives {38400, 2, 2}: baud, parity code 2 for None, stop bits
    // unchanged.
    EXPECT_EQ(m_outputs.Get().bypass, (std::array<std::int32_t, 3>{38400, 2, 2}));
    // The simulator now refuses the bypass command, so the next apply reports failure.
    m_sim.InjectFault(SimFault::Refuse, "SBYP");
    click(*dlg, "apply");
    EXPECT_EQ(m_notifier->Texts(), (Texts{"Apply succeed", "Apply failed"}));
    // The ring-out way is stored as "0".
    EXPECT_EQ(setting(kSection, "LastConnectMode"), "0");

    // Every line of the box goes to the device, an empty one too, with the device's pause and the interval.
    m_notifier->Clear();
    setInterval(*dlg, QStringLiteral("7"));
    type(*dlg, QStringLiteral("PWR ON\n\nX"));
    click(*dlg, "test");
    EXPECT_EQ(loopCommands(), (Texts{"0,PWR ON", "0,", "0,X"}));
    // Each line costs a 100 ms device pause followed by the 7 ms interval, so three lines give six
    // pauses.
    EXPECT_EQ(m_pauses, (Pauses{100ms, 7ms, 100ms, 7ms, 100ms, 7ms}));

    // Hex lines travel with the flag, as they would be stored; a line the frame cannot carry stops all.
    m_outputs.Edit([](SimOutputData& d) { d.loopCommands.clear(); });
    type(*dlg, QStringLiteral("AA 01"));
    child<QCheckBox>(*dlg, "hexFormat")->setChecked(true);
    click(*dlg, "test");
    EXPECT_EQ(loopCommands(), Texts{"1,AA01"});
    child<QCheckBox>(*dlg, "hexFormat")->setChecked(false);
    type(*dlg, QStringLiteral("A\nB,C"));
    click(*dlg, "test");
    EXPECT_EQ(loopCommands(), Texts{"1,AA01"});
    ASSERT_EQ(m_notifier->Texts().size(), 1u);
    EXPECT_EQ(m_notifier->Texts()[0].rfind("Line 2 cannot be sent through the device", 0), 0u);
}

TEST_F(OnOffScreenSetTest, HostPortIsOpenedWithTheChosenSettingsTestedAndClosed) {
    // A stored five-bit setting must appear once the host way is chosen.
    CSysConfManager().SetInt(kSection, "LastComDataBit", 5);
    auto dlg = open();
    click(*dlg, "hostWay");
    EXPECT_TRUE(child<QComboBox>(*dlg, "dataBits")->isEnabled());
    EXPECT_EQ(child<QComboBox>(*dlg, "dataBits")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(child<QPushButton>(*dlg, "apply")->text(), QStringLiteral("Open serial port"));

    // Closed port: nothing is sent.
    type(*dlg, QStringLiteral("PWR"));
    click(*dlg, "test");
    // With the port closed, the test button reports that and sends nothing.
    EXPECT_EQ(m_notifier->Texts(), Texts{"Please open serial port!"});

    m_notifier->Clear();
    choose(*dlg, "hostPort", QStringLiteral("COM%1").arg(m_pty.Com()));
    choose(*dlg, "baudRate", QStringLiteral("19200"));
    choose(*dlg, "parity", QStringLiteral("Odd"));
    choose(*dlg, "stopBits", QStringLiteral("2"));
    // A pseudo-terminal takes eight data bits only: a setting the port refuses leaves it closed and the
    // way unsaved.
    choose(*dlg, "dataBits", QStringLiteral("7"));
    click(*dlg, "apply");
    ASSERT_EQ(m_notifier->Texts().size(), 2u);
    // The first box comes from the serial port layer, the second from the dialog; only their
    // starts are compared.
    EXPECT_EQ(m_notifier->Texts()[0].rfind("WARNING:  SetCommState() Failed", 0), 0u);
    EXPECT_EQ(m_notifier->Texts()[1], "serial port open failure!");
    EXPECT_FALSE(m_port.IsOpen());
    // A failed open leaves no way stored.
    EXPECT_EQ(setting(kSection, "LastConnectMode"), "<missing>");

    m_notifier->Clear();
    choose(*dlg, "dataBits", QStringLiteral("8"));
    click(*dlg, "apply");
    EXPECT_EQ(m_notifier->Texts(), Texts{"Apply succeed"});
    EXPECT_TRUE(m_port.IsOpen());
    EXPECT_EQ(child<QPushButton>(*dlg, "apply")->text(), QStringLiteral("Close serial port"));
    const termios t = m_pty.LineSettings();
    EXPECT_EQ(::cfgetospeed(&t), B19200);
    // CSTOPB set means two stop bits reached the line.
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    // Parity Odd is stored as "1", the same code the device uses for Odd in its bypass settings.
    const std::pair<const char*, std::string> keys[] = {
        {"LastConnectMode", "1"}, {"LastComRate", "19200"},  {"LastComDataBit", "8"},
        {"LastComBits", "2"},     {"LastComCheckType", "1"}, {"LastComID", std::to_string(m_pty.Com())},
    };
    for (const auto& [key, value] : keys) {
        EXPECT_EQ(setting(kSection, key), value) << key;
    }

    // Empty lines are skipped on the host port; each sent line is followed by the interval.
    setInterval(*dlg, QStringLiteral("3"));
    type(*dlg, QStringLiteral("PWR\n\nON"));
    click(*dlg, "test");
    // The empty line is skipped, so five bytes arrive with no separator, and only two 3 ms pauses
    // follow, with no device pause.
    EXPECT_EQ(m_pty.Receive(5), "PWRON");
    EXPECT_EQ(m_pauses, (Pauses{3ms, 3ms}));
    type(*dlg, QStringLiteral("0A 0B\nff"));
    child<QCheckBox>(*dlg, "hexFormat")->setChecked(true);
    click(*dlg, "test");
    // Lower-case "ff" is taken as hex like "0A 0B", giving the three raw bytes.
    EXPECT_EQ(m_pty.Receive(3), std::string("\x0A\x0B\xFF", 3));

    click(*dlg, "apply");
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(child<QPushButton>(*dlg, "apply")->text(), QStringLiteral("Open serial port"));
    // The texts were not cleared since opening, so neither the tests nor the closing added a box.
    EXPECT_EQ(m_notifier->Texts(), Texts{"Apply succeed"});
}

TEST_F(OnOffScreenSetTest, HostPortThatCannotBeOpenedKeepsTheStoredWay) {
    PassThroughContext c = context();
    // One listed port whose device path does not exist, so opening it must fail.
    c.listPorts = [] { return std::vector<SerialPortEntry>{{"COM999", "/nonexistent"}}; };
    COnOffScreenSet dlg(c);
    dlg.show();
    settle();
    click(dlg, "hostWay");
    click(dlg, "apply");
    EXPECT_EQ(m_notifier->Texts(), Texts{"serial port open failure!"});
    EXPECT_EQ(setting(kSection, "LastConnectMode"), "<missing>");
    EXPECT_EQ(setting(kSection, "LastComID"), "<missing>");
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(OnOffScreenSetTest, HostPortListFollowsTheComputer) {
    using Ports = std::vector<SerialPortEntry>;
    // The stored way is the host port in every case, so a dialog falling back to ring-out proves
    // the port list overrides it.
    CSysConfManager().SetInt(kSection, "LastConnectMode", 1);
    struct Case {
        const char* name;
        Ports ports;
        int storedId;
        QString selected;
    };
    // With no ports the host way is disabled and ring-out chosen; a stored id that is listed is
    // selected; an unknown id (7) selects the last listed port.
    const Case cases[] = {
        {"no port: ring-out only", {}, 2, QString()},
        {"stored port", {{"COM1", "/a"}, {"COM2", "/b"}, {"COM3", "/c"}}, 2, QStringLiteral("COM2")},
        {"unknown port: the last", {{"COM1", "/a"}, {"COM2", "/b"}}, 7, QStringLiteral("COM2")},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        CSysConfManager().SetInt(kSection, "LastComID", cs.storedId);
        PassThroughContext c = context();
        // The ports are copied into the lambda, so the list outlives the loop's case reference.
        c.listPorts = [ports = cs.ports] { return ports; };
        COnOffScreenSet dlg(c);
        dlg.show();
        settle();
        EXPECT_EQ(child<QComboBox>(dlg, "hostPort")->currentText(), cs.selected);
        EXPECT_EQ(child<QRadioButton>(dlg, "hostWay")->isEnabled(), !cs.ports.empty());
        EXPECT_EQ(child<QComboBox>(dlg, "hostPort")->isEnabled(), !cs.ports.empty());
        EXPECT_EQ(child<QRadioButton>(dlg, "ringOutWay")->isChecked(), cs.ports.empty());
    }
}

TEST_F(OnOffScreenSetTest, CommandFileIsChosenTakenInAndStored) {
    const fs::path file = m_home.Root() / "projector.txt";
    // Traced by the expectations: this file leaves PowerDown chosen, hex off, interval 500 and
    // only "POWR0 " in the box, so the other lines set the dialog rather than becoming commands,
    // and text from "//" on is dropped while the space before it stays.
    test::WriteBytes(file, "00516F72766E1408\r\nPWR 4002 ASCII delay(500)\r\ncode=1\r\nPOWR0 // off\r\n");
    auto dlg = open();
    child<QCheckBox>(*dlg, "hexFormat")->setChecked(true);
    // The callback runs when a file dialog becomes visible inside the click's modal loop; Count()
    // tells how often that happened.
    test::WhenVisible<QFileDialog> chooser([&](QFileDialog* d) {
        d->selectFile(QString::fromStdString(file.string()));
        QMetaObject::invokeMethod(d, "accept"); // runs the dialog's own checks of the choice
    });
    click(*dlg, "import");
    EXPECT_EQ(chooser.Count(), 1);
    EXPECT_EQ(child<QComboBox>(*dlg, "powerList")->currentText(), QStringLiteral("PowerDown"));
    EXPECT_FALSE(child<QCheckBox>(*dlg, "hexFormat")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*dlg, "interval")->text(), QStringLiteral("500"));
    EXPECT_EQ(commands(*dlg), QStringLiteral("POWR0 \n"));
    // The taken-in list is also stored at once, with its interval and hex flag.
    EXPECT_EQ(test::ReadBytes(listPath("turnOffOrder.DAT")), Utf8ToUtf16leBytes("POWR0 \r\n"));
    EXPECT_EQ(setting(kSection, "LastDealyTime"), "500");
    EXPECT_EQ(setting("LastHexMode", "LastHexMode"), "0");

    // A file that cannot be read leaves the box as it was.
    type(*dlg, QStringLiteral("KEEP"));
    // Called directly, bypassing the chooser, so a path that cannot be read reaches the import.
    dlg->ImportCommandFile(m_home.Root() / "missing.txt");
    EXPECT_EQ(commands(*dlg), QStringLiteral("KEEP"));
    ASSERT_EQ(m_notifier->Texts().size(), 1u);
    // The failure box names the file.
    EXPECT_NE(m_notifier->Texts()[0].find("missing.txt"), std::string::npos);
}

TEST_F(OnOffScreenSetTest, LoopOutVariantShowsTheWayPartOnly) {
    // Both dialogs share one context, so the narrower loop-out variant shows the same device
    // settings as the full dialog.
    COnOffScreenSet full(context());
    full.show();
    CLoopCOMDialog loop(context());
    loop.show();
    settle();
    EXPECT_TRUE(child<QWidget>(loop, "wayPart")->isVisible());
    EXPECT_FALSE(child<QWidget>(loop, "commandPart")->isVisible());
    EXPECT_LT(loop.width(), full.width());
    EXPECT_EQ(child<QComboBox>(loop, "baudRate")->currentText(), QStringLiteral("19200"));
}

} // namespace
} // namespace quorlen
