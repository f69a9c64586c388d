// The external device dialog driven as an operator would: its fields and buttons, the grid's in-place
// editors, Enter and Esc, and what reaches the list file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scenes/ThirdPartyDevice.h"
#include "scenes/ui/ThirdPartyDeviceDlg.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Dlg = CThirdPartyDeviceDlg;

// Each test runs in the data home that DataHomeTest sets up, so the list file it reads and writes
// is the test's own; the English pack and a recording notifier are swapped in for the test and put
// back afterwards.
class ThirdPartyDeviceDlgTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_pack.Use();
        // The previous notifier is kept so TearDown can reinstall it; whatever the dialog tells
        // the operator lands in m_notifier as texts.
        m_previousNotifier = SetUiNotifier(m_notifier);
    }
    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
    }

    // The dialog gets no parent and a port lister that always reports COM1 and COM2 with their
    // device paths, so the COM choices do not depend on the machine; m_grid points into the
    // returned dialog and is usable only while it lives.
    std::unique_ptr<Dlg> open() {
        auto dlg = std::make_unique<Dlg>(nullptr, [] {
            return std::vector<SerialPortEntry>{{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyUSB0"}};
        });
        m_grid = dlg->findChild<QTableWidget*>("deviceGrid");
        return dlg;
    }
    template <class W> W* child(Dlg& dlg, const char* name) {
        // A missing widget is a non-fatal failure that names it, and the null pointer is still
        // returned.
        auto* w = dlg.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Sets only the name, the way's radio button (wayTcp, wayUdp or waySerial), the address and
    // the port; the COM and baud choices keep what they held, which a second add relies on.
    void fill(Dlg& dlg, const char* name, const char* way, const char* ip, const char* port) {
        child<QLineEdit>(dlg, "deviceName")->setText(QString::fromUtf8(name));
        child<QRadioButton>(dlg, way)->setChecked(true);
        child<QLineEdit>(dlg, "ipAddress")->setText(QString::fromUtf8(ip));
        child<QLineEdit>(dlg, "port")->setText(QString::fromUtf8(port));
    }
    void click(Dlg& dlg, const char* button) {
        QTest::mouseClick(child<QPushButton>(dlg, button), Qt::LeftButton);
    }

    Texts row(int r) const {
        Texts cells;
        for (int c = 0; c < Dlg::kColumnCount; ++c) {
            const auto* item = m_grid->item(r, c);
            cells.push_back(item ? item->text().toStdString() : "<none>");
        }
        return cells;
    }
    // Reads the list file again on each call, so it shows what the dialog last wrote rather than
    // what the grid holds.
    static std::vector<CThirdPartyDevice> stored() {
        return LoadThirdPartyDevices(kThirdPartyDevicesName).devices;
    }
    static fs::path listFile() { return ThirdPartyDevicesPath(kThirdPartyDevicesName); }

    // Opens the in-place editor of a cell, lets `edit` change it and ends the edit with Enter.
    template <class Edit> void editCell(int r, int c, Edit edit) {
        m_grid->setCurrentCell(r, c);
        // The editor is found as the cell's index widget; if none opened, the assertion ends this
        // helper only and the calling test goes on.
        m_grid->editItem(m_grid->item(r, c));
        QWidget* editor = m_grid->indexWidget(m_grid->model()->index(r, c));
        ASSERT_NE(editor, nullptr);
        edit(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on a queued call
    }

    test::EnglishPack m_pack;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
    QTableWidget* m_grid = nullptr;
};

TEST_F(ThirdPartyDeviceDlgTest, AddressCheck) {
    // Each rejected address is tried on its own: a last octet of 255, a first octet of 0 or 255, a
    // zero-padded octet, and the all-zero address.
    EXPECT_TRUE(Dlg::IsValidIp("10.0.0.1"));
    for (const char* bad : {"192.168.1.255", "0.1.2.3", "255.1.1.1", "192.168.01.1", "0.0.0.0"}) {
        EXPECT_FALSE(Dlg::IsValidIp(bad)) << bad;
    }
}

TEST_F(ThirdPartyDeviceDlgTest, OpensOnTheListWithUnknownWaysShownAsTcpAndWritesThemBackAsTcp) {
    // Way codes as stored: "2" shows UDP, the unknown "7" shows TCP, "3" shows the serial word;
    // the data and stop bits have no column in the grid.
    ASSERT_TRUE(SaveThirdPartyDevices({{"a", "2", "10.0.0.2", "5000", "COM2", "19200", "8", "1"},
                                       {"b", "7", "10.0.0.3", "6000", "COM1", "300", "8", "1"},
                                       {"c", "3", "", "", "COM4", "115200", "7", "2"}},
                                      kThirdPartyDevicesName));
    auto dlg = open();
    ASSERT_EQ(m_grid->rowCount(), 3);
    EXPECT_EQ(row(0), (Texts{"a", "UDP", "10.0.0.2", "5000", "COM2", "19200"}));
    EXPECT_EQ(row(1), (Texts{"b", "TCP", "10.0.0.3", "6000", "COM1", "300"}));
    EXPECT_EQ(row(2), (Texts{"c", "串口", "", "", "COM4", "115200"}));
    EXPECT_TRUE(child<QRadioButton>(*dlg, "wayTcp")->isChecked());
    EXPECT_EQ(child<QComboBox>(*dlg, "comPort")->currentData().toString(), "COM1");
    EXPECT_EQ(child<QComboBox>(*dlg, "baudRate")->currentText(), "300");
    EXPECT_TRUE(m_notifier->Texts().empty());

    // Closing writes the list: the unknown "7" comes back as TCP's "1", and the data and stop
    // bits, which the grid never held, come back empty.
    dlg->close();
    const std::vector<CThirdPartyDevice> expected = {{"a", "2", "10.0.0.2", "5000", "COM2", "19200", "", ""},
                                                     {"b", "1", "10.0.0.3", "6000", "COM1", "300", "", ""},
                                                     {"c", "3", "", "", "COM4", "115200", "", ""}};
    EXPECT_EQ(stored(), expected);
}

TEST_F(ThirdPartyDeviceDlgTest, ChoicesHoldTheTwelveRatesAndComNamesWithTheirDevices) {
    auto dlg = open();
    auto* baud = child<QComboBox>(*dlg, "baudRate");
    Texts rates;
    for (int i = 0; i < baud->count(); ++i) {
        rates.push_back(baud->itemText(i).toStdString());
    }
    EXPECT_EQ(rates, (Texts{"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000", "56000",
                            "57600", "115200"}));
    auto* com = child<QComboBox>(*dlg, "comPort");
    // Twenty names, COM1 to COM20; only those the lister reported carry their device path in the
    // text, while the item data stays the bare name that is stored.
    ASSERT_EQ(com->count(), 20);
    EXPECT_EQ(com->itemText(0), "COM1 (/dev/ttyS0)");
    EXPECT_EQ(com->itemText(1), "COM2 (/dev/ttyUSB0)");
    EXPECT_EQ(com->itemText(2), "COM3");
    EXPECT_EQ(com->itemData(19).toString(), "COM20");
}

TEST_F(ThirdPartyDeviceDlgTest, AddRefusesInTheDialogsOrderAndWritesNothingThen) {
    ASSERT_TRUE(SaveThirdPartyDevices({{"proj", "1", "10.0.0.2", "5000", "COM1", "300", "", ""}},
                                      kThirdPartyDevicesName));
    // The file's bytes before any refusal; equal bytes at the end show that no refused add wrote.
    const std::string before = test::ReadBytes(listFile());
    auto dlg = open();
    struct Case {
        const char* name;
        const char* way;
        const char* ip;
        const char* port;
        const char* message;
    };
    // Each case breaks one rule and passes every rule checked before it, so its single message
    // shows the order: duplicate name, the two reserved names, empty name, address, port range,
    // empty port. The first three leave the address empty and still get only the name's message.
    const std::vector<Case> cases = {
        {"proj", "wayTcp", "", "", "设备名称不能重复!请重新命名!"},
        {"Controller", "wayTcp", "", "", "设备名称不能为控制器!"},
        {"LoopDev", "wayUdp", "", "", "设备名称不能为环出设备!"},
        {"", "wayTcp", "10.0.0.1", "1", "设备名称不能为空!"},
        {"new", "wayTcp", "", "80", "IP格式不正确"}, // an empty address reads 0.0.0.0
        {"new", "wayUdp", "192.168.1.255", "80", "IP格式不正确"},
        {"new", "wayTcp", "10.0.0.1", "65536", "端口号的范围为0-65535!"},
        {"new", "wayUdp", "10.0.0.1", "", "端口号不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, so the message list holds this case's message alone.
        m_notifier->Clear();
        fill(*dlg, c.name, c.way, c.ip, c.port);
        click(*dlg, "addDevice");
        EXPECT_EQ(m_notifier->Texts(), Texts{c.message});
        EXPECT_EQ(m_grid->rowCount(), 1);
        EXPECT_EQ(child<QLineEdit>(*dlg, "deviceName")->text().toStdString(), c.name); // the fields keep it
    }
    EXPECT_EQ(test::ReadBytes(listFile()), before);
}

TEST_F(ThirdPartyDeviceDlgTest, AddAppendsTheFieldsAndWritesAtOnceTheSerialWayUnchecked) {
    auto dlg = open();
    // Stored as way "1" for TCP; COM index 1 is COM2 and baud index 11 is 115200, the last of the
    // twelve rates.
    fill(*dlg, "proj", "wayTcp", "10.0.0.1", "4352");
    child<QComboBox>(*dlg, "comPort")->setCurrentIndex(1);
    child<QComboBox>(*dlg, "baudRate")->setCurrentIndex(11);
    click(*dlg, "addDevice");
    EXPECT_EQ(row(0), (Texts{"proj", "TCP", "10.0.0.1", "4352", "COM2", "115200"}));

    // With the serial way, the address "999.1" and port "99999" pass unchecked, and this add keeps
    // COM2 and 115200 because fill leaves the choices alone.
    fill(*dlg, "line", "waySerial", "999.1", "99999");
    click(*dlg, "addDevice");
    EXPECT_TRUE(m_notifier->Texts().empty());
    const std::vector<CThirdPartyDevice> expected = {
        {"proj", "1", "10.0.0.1", "4352", "COM2", "115200", "", ""},
        {"line", "3", "999.1", "99999", "COM2", "115200", "", ""}};
    EXPECT_EQ(stored(), expected);
}

TEST_F(ThirdPartyDeviceDlgTest, UpdateOverwritesTheNamedRowUncheckedAndAlwaysWrites) {
    ASSERT_TRUE(SaveThirdPartyDevices({{"a", "1", "10.0.0.2", "5000", "COM1", "300", "8", "1"}},
                                      kThirdPartyDevicesName));
    auto dlg = open();
    // No row is named "nobody", so the grid is left as it was.
    fill(*dlg, "nobody", "wayUdp", "10.0.0.9", "1");
    click(*dlg, "updateDevice");
    EXPECT_EQ(row(0), (Texts{"a", "TCP", "10.0.0.2", "5000", "COM1", "300"}));
    // Written although nothing changed: the data and stop bits come back empty.
    EXPECT_EQ(stored().at(0).GetDataBit(), "");

    // Row "a" takes the way, address and port as typed; neither the address nor the port is
    // checked.
    fill(*dlg, "a", "wayUdp", "0.1.2.3", "70000");
    click(*dlg, "updateDevice");
    EXPECT_EQ(row(0), (Texts{"a", "UDP", "0.1.2.3", "70000", "COM1", "300"}));
    EXPECT_EQ(stored().at(0).GetPort(), "70000");
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(ThirdPartyDeviceDlgTest, ARowClickFillsTheFields) {
    ASSERT_TRUE(SaveThirdPartyDevices({{"a", "1", "10.0.0.2", "5000", "COM1", "300", "", ""},
                                       {"b", "3", "x", "y", "COM2", "57600", "", ""},
                                       {"c", "2", "10.0.0.4", "7", "COM77", "12345", "", ""}},
                                      kThirdPartyDevicesName));
    auto dlg = open();
    // Shown so the cells have a geometry for visualItemRect and the click lands on them.
    dlg->show();
    auto clickRow = [this](int r) {
        // Clicks the centre of the row's first cell, in viewport coordinates.
        const QRect cell = m_grid->visualItemRect(m_grid->item(r, 0));
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Row b's way "3" checks the serial button; its address "x" and port "y" are copied as plain
    // text.
    clickRow(1);
    EXPECT_EQ(child<QLineEdit>(*dlg, "deviceName")->text(), "b");
    EXPECT_TRUE(child<QRadioButton>(*dlg, "waySerial")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*dlg, "ipAddress")->text(), "x");
    EXPECT_EQ(child<QLineEdit>(*dlg, "port")->text(), "y");
    EXPECT_EQ(child<QComboBox>(*dlg, "comPort")->currentData().toString(), "COM2");
    EXPECT_EQ(child<QComboBox>(*dlg, "baudRate")->currentText(), "57600");

    // Texts not among the choices leave the choices as they were.
    clickRow(2);
    // Row c's way "2" still checks UDP, while COM77 and 12345 match no choice, so row b's COM2 and
    // 57600 stay.
    EXPECT_TRUE(child<QRadioButton>(*dlg, "wayUdp")->isChecked());
    EXPECT_EQ(child<QComboBox>(*dlg, "comPort")->currentData().toString(), "COM2");
    EXPECT_EQ(child<QComboBox>(*dlg, "baudRate")->currentText(), "57600");
}

TEST_F(ThirdPartyDeviceDlgTest, InPlaceEditsAreCheckedForAddressAndPortOnly) {
    ASSERT_TRUE(SaveThirdPartyDevices({{"a", "1", "10.0.0.2", "5000", "COM1", "300", "", ""},
                                       {"b", "1", "10.0.0.3", "6000", "COM1", "300", "", ""}},
                                      kThirdPartyDevicesName));
    auto dlg = open();
    dlg->show();
    auto type = [](const char* text) {
        return [text](QWidget* editor) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            ASSERT_NE(line, nullptr);
            line->setText(QString::fromUtf8(text));
        };
    };
    editCell(0, Dlg::kColIp, type("192.168.01.1"));
    // A refused address edit reports its own message, not the one Add uses, and the cell goes back
    // to its old text.
    EXPECT_EQ(m_notifier->Texts(), Texts{"IP地址不正确"});
    EXPECT_EQ(row(0)[Dlg::kColIp], "10.0.0.2");

    m_notifier->Clear();
    // 65536 is one past the top of the range; the port cell keeps 5000.
    editCell(0, Dlg::kColPort, type("65536"));
    EXPECT_EQ(m_notifier->Texts(), Texts{"端口号的范围为0-65535!"});
    EXPECT_EQ(row(0)[Dlg::kColPort], "5000");

    m_notifier->Clear();
    editCell(0, Dlg::kColIp, type("10.0.0.7"));
    editCell(1, Dlg::kColName, type("a")); // names edited in place are not checked
    editCell(1, Dlg::kColWay, [](QWidget* editor) {
        auto* box = qobject_cast<QComboBox*>(editor);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(2); // the serial entry, shown in the pack's words
    });
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_EQ(row(1), (Texts{"a", "串口", "10.0.0.3", "6000", "COM1", "300"}));
    // Written at once.
    const std::vector<CThirdPartyDevice> expected = {{"a", "1", "10.0.0.7", "5000", "COM1", "300", "", ""},
                                                     {"a", "3", "10.0.0.3", "6000", "COM1", "300", "", ""}};
    // Row 0 has the new address with its port unchanged; row 1 is now also named "a", with way "3"
    // for the serial entry.
    EXPECT_EQ(stored(), expected);
}

TEST_F(ThirdPartyDeviceDlgTest, EnterAddsAndEscDeletesTheSelectedDevice) {
    auto dlg = open();
    dlg->show();
    auto* name = child<QLineEdit>(*dlg, "deviceName");
    fill(*dlg, "one", "wayTcp", "10.0.0.1", "1");
    name->setFocus();
    // Return here and Enter below each add one device while the name field has focus.
    QTest::keyClick(name, Qt::Key_Return);
    fill(*dlg, "two", "wayTcp", "10.0.0.1", "2");
    QTest::keyClick(name, Qt::Key_Enter);
    ASSERT_EQ(m_grid->rowCount(), 2);

    QTest::keyClick(name, Qt::Key_Escape); // nothing selected: nothing removed, the list still written
    EXPECT_EQ(m_grid->rowCount(), 2);
    EXPECT_TRUE(dlg->isVisible());

    m_grid->selectRow(0);
    // With row 0 selected, Escape removes "one" and writes the shorter list at once.
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_EQ(m_grid->rowCount(), 1);
    EXPECT_EQ(row(0)[0], "two");
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].GetDevName(), "two");
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ThirdPartyDeviceDlgTest, ADamagedListIsReportedOnceAndAFailedWriteIsReported) {
    // The bytes open like a Boost serialization XML archive and then break off, so reading them
    // fails.
    test::WriteBytes(listFile(), "<boost_serialization>garbage");
    auto dlg = open();
    // Our own words, in the session's language (English here).
    EXPECT_EQ(m_notifier->Texts(), Texts{"The external device list file is damaged and cannot be read!"});
    EXPECT_EQ(m_grid->rowCount(), 0);

    m_notifier->Clear();
    // Putting a plain file where the list's folder was makes the next write fail.
    fs::remove_all(listFile().parent_path());
    test::WriteBytes(listFile().parent_path(), "not a folder");
    fill(*dlg, "one", "wayTcp", "10.0.0.1", "1");
    click(*dlg, "addDevice");
    EXPECT_EQ(m_notifier->Texts(), Texts{"The external device list could not be saved!"});
    EXPECT_EQ(m_grid->rowCount(), 1); // the edit stays in the dialog for the next try
}

} // namespace
} // namespace quorlen
