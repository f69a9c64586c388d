// The clock settings dialog against the simulated device: the outputs with clocks, loading a clock into
// the dialog and its two pages, every set button, the saves, and the clock data transfer with its busy
// popup run from the dialog's buttons.
#include <gtest/gtest.h>

#include "ClockDialogFixture.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using test::MessageBoxScript;
using test::WhenVisible;
namespace fs = std::filesystem;

// Adds nothing to the shared fixture, so every test starts with wall outputs 1 to 3, two clocks on
// "1Y" (only the first filled in), three clocks with zones on "3Y", the Qt notifier and popup, and
// a link connected to the simulator.
class ClockSetDlgTest : public test::ClockDialogTest {};

TEST_F(ClockSetDlgTest, OpensWithTheOutputsThatHaveClocksAndLoadsClockOneOfTheFirst) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    auto* outputs = child<QListWidget>(&dlg, "outputs");
    // Two rows, not three: the simulator has a clock entry only for "1Y" and "3Y", so Output 2 is
    // left out of the list.
    ASSERT_EQ(outputs->count(), 2);
    EXPECT_EQ(outputs->item(0)->text(), QStringLiteral("Output 1"));
    EXPECT_EQ(outputs->item(1)->text(), QStringLiteral("Output 3"));
    EXPECT_EQ(outputs->currentRow(), 0);

    // One id per clock of "1Y", counted from 1.
    EXPECT_EQ(items(child<QComboBox>(&dlg, "clockId")), (QStringList{"1", "2"}));
    EXPECT_EQ(child<QComboBox>(&dlg, "clockId")->currentIndex(), 0);
    auto* zones = child<QComboBox>(&dlg, "timeZone");
    EXPECT_EQ(items(zones), (QStringList{"Beijing", "New York", "London", "Paris", "Moscow", "Sydney",
                                         "Tokyo", "Bangkok"}));
    EXPECT_EQ(zones->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(&dlg, "display")->currentText(), QStringLiteral("Show only clock section"));
    auto* tabs = child<QTabWidget>(&dlg, "pages");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Clock image"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Clock text"));

    // The page fields show clock 0's values from the fixture, 11 and 12 on the image page and 21
    // on the text page, so this also checks that each page reads its own pair.
    QWidget* image = child<QWidget>(&dlg, "imagePage");
    EXPECT_EQ(child<QLineEdit>(image, "x")->text(), QStringLiteral("11"));
    EXPECT_EQ(child<QLineEdit>(image, "y")->text(), QStringLiteral("12"));
    EXPECT_EQ(child<QComboBox>(image, "backTransparency")->currentText(), QStringLiteral("No Transparency"));
    EXPECT_EQ(child<QComboBox>(image, "transparency")->currentText(), QStringLiteral("Transparency"));
    QWidget* text = child<QWidget>(&dlg, "textPage");
    EXPECT_EQ(child<QLineEdit>(text, "x")->text(), QStringLiteral("21"));
    EXPECT_EQ(child<QComboBox>(text, "format")->currentText(),
              QStringLiteral("English long format 24 hours"));
    // 16711680 is red on the wire, 65280 green.
    EXPECT_EQ(child<ColourButton>(text, "backColour")->Colour(), QColor(255, 0, 0));
    EXPECT_EQ(child<ColourButton>(text, "fontColour")->Colour(), QColor(0, 255, 0));
    EXPECT_EQ(child<QComboBox>(text, "backTransparency")->currentText(), QStringLiteral("opaque"));
    EXPECT_EQ(child<QComboBox>(text, "textTransparency")->currentText(), QStringLiteral("Transparent"));

    // The current clock pairs the output's code with the id shown in the drop-down, which starts
    // at 1.
    EXPECT_EQ(dlg.GetCurrentClock(), (std::pair<std::string, int>{"1Y", 1}));
}

TEST_F(ClockSetDlgTest, ChineseSessionsGetTheChineseFixedTexts) {
    // Overrides the fixture's LC_ALL=C for this test only; the UI language stays Default, so the
    // fixed texts here follow the locale.
    test::ScopedEnv chinese("LC_ALL", "zh_CN.UTF-8");
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    EXPECT_EQ(child<QComboBox>(&dlg, "timeZone")->itemText(0), QStringLiteral("北京"));
    EXPECT_EQ(child<QComboBox>(&dlg, "display")->itemText(3), QStringLiteral("两者同时显示"));
    EXPECT_EQ(child<QTabWidget>(&dlg, "pages")->tabText(1), QStringLiteral("时钟文本"));
    EXPECT_EQ(child<QComboBox>(child<QWidget>(&dlg, "textPage"), "format")->itemText(2),
              QStringLiteral("中文长格式12时制"));
}

TEST_F(ClockSetDlgTest, ADeviceWithoutClocksGivesAnEmptyDialogThatSendsNothing) {
    // Clearing the map takes away every output's clock entry, so the three wall outputs answer
    // only the GFNS query and nothing is listed.
    m_clocks.Update([](SimClockOutputs& o) { o.clear(); });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    EXPECT_EQ(child<QListWidget>(&dlg, "outputs")->count(), 0);
    EXPECT_EQ(child<QComboBox>(&dlg, "clockId")->count(), 0);
    EXPECT_EQ(child<QComboBox>(&dlg, "timeZone")->count(), 0);
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,GFNS,772>", "<2Y,GFNS,772>", "<3Y,GFNS,772>"}));
    // Dropped so the checks below see only what the button clicks sent.
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    // With no output and no clock selected, each of these buttons returns without a frame or a
    // message box.
    for (const char* name : {"setTimeZone", "setDisplay", "saveCurrent"}) {
        child<QPushButton>(&dlg, name)->click();
    }
    child<QPushButton>(child<QWidget>(&dlg, "imagePage"), "setPosition")->click();
    child<QPushButton>(child<QWidget>(&dlg, "textPage"), "setColours")->click();
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(ClockSetDlgTest, ChangingTheOutputLoadsClockOneAndChangingTheClockReloadsTheOutput) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    m_sim.ClearRequests();
    child<QListWidget>(&dlg, "outputs")->setCurrentRow(1);
    // Choosing "3Y" first sends GCKN, and GCKP goes out once, for clock 1.
    EXPECT_EQ(frames().front(), "<3Y,GCKN>");
    EXPECT_EQ(frames("GCKP"), (std::vector<std::string>{"<3Y,GCKP,1>"}));
    // Entries 0, 1 and 3 answered: three names, and position 3 is the zone of entry 3.
    EXPECT_EQ(items(child<QComboBox>(&dlg, "timeZone")), (QStringList{"Paris", "Moscow", "Tokyo"}));
    EXPECT_EQ(child<QComboBox>(&dlg, "clockId")->count(), 3);

    m_sim.ClearRequests();
    auto* clockId = child<QComboBox>(&dlg, "clockId");
    clockId->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which Qt sends only for the operator's
    // choice; emitting it here is what makes the dialog reload.
    emit clockId->activated(2);
    // Index 2 becomes clock id 3, and the queries stay on "3Y".
    EXPECT_EQ(frames("GCKI"), (std::vector<std::string>{"<3Y,GCKI,3>"}));
    EXPECT_EQ(frames("GTXB"), (std::vector<std::string>{"<3Y,GTXB,3>"}));
    // The reload keeps the chosen index instead of going back to the first clock.
    EXPECT_EQ(clockId->currentIndex(), 2);

    // Changing the output always goes back to clock 1.
    m_sim.ClearRequests();
    child<QListWidget>(&dlg, "outputs")->setCurrentRow(0);
    // Only the GCKI query is checked; it shows id 1 on "1Y" even though index 2 was chosen on
    // "3Y".
    EXPECT_EQ(frames("GCKI"), (std::vector<std::string>{"<1Y,GCKI,1>"}));
}

TEST_F(ClockSetDlgTest, ZoneIdsOutsideTheTableAndNoClocksAreShownAsTheDeviceSaysThem) {
    m_clocks.Update([](SimClockOutputs& o) {
        o["1Y"].zones = {9,           1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt};
        o["1Y"].replies = {{"GCKN", "0"}};
    });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    // A zone id n names entry n - 1 of the table, so 1 gives "Beijing" here, and on "3Y" the ids
    // 4, 5 and 7 gave Paris, Moscow and Tokyo; 9 has no entry and shows as an empty item.
    EXPECT_EQ(items(child<QComboBox>(&dlg, "timeZone")), (QStringList{"", "Beijing"}));
    EXPECT_EQ(child<QComboBox>(&dlg, "clockId")->count(), 0);
    // A GCKN reply of "0" gives no clocks, so no per-clock query is sent.
    EXPECT_TRUE(frames("GCKI").empty());
    EXPECT_TRUE(frames("GCKE").empty());
    // Without clocks the set commands carry clock id 0.
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    // Closing the display drop-down sends SCKE by itself, with no button pressed.
    closeDropDown(child<QComboBox>(&dlg, "display"), 2);
    // Boxes appear only once the replies have come back through the event loop, so this wait comes
    // before the box check.
    ASSERT_TRUE(settled());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,SCKE,0,2>"}));
    EXPECT_EQ(boxes.Texts(), (QStringList{"Set Fail!"}));
}

TEST_F(ClockSetDlgTest, TimeZoneAndDisplaySetsAndTheirKeys) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    auto* zones = child<QComboBox>(&dlg, "timeZone");
    // Trace of the frames below: index 4 and setTimeZone send zone 5 (index + 1); closing on index
    // 5 sends 6; the display closed on 1 sends 1; Escape sends the display again; Return sends the
    // zone of index 5, which is 6.
    zones->setCurrentIndex(4);
    child<QPushButton>(&dlg, "setTimeZone")->click();
    closeDropDown(zones, 5);
    // The display drop-down closed without a change still sends.
    closeDropDown(child<QComboBox>(&dlg, "display"), 1);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible()) << "Escape sets the display mode and leaves the dialog open";
    QTest::keyClick(&dlg, Qt::Key_Return);
    ASSERT_TRUE(settled());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,SCKI,1,5>", "<1Y,SCKI,1,6>", "<1Y,SCKE,1,1>",
                                                  "<1Y,SCKE,1,1>", "<1Y,SCKI,1,6>"}));
    // The simulator keeps the last zone set, 6.
    EXPECT_EQ(m_clocks.Snapshot().at("1Y").clocks[0].zonePosition, 6);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "a set that worked shows nothing";

    // With SCKI and SCKE in the refused list, each of the two buttons ends in a single "Set Fail!"
    // box.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].refused = {"SCKI", "SCKE"}; });
    child<QPushButton>(&dlg, "setTimeZone")->click();
    child<QPushButton>(&dlg, "setDisplay")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(boxes.Texts(), (QStringList{"Set Fail!", "Set Fail!"}));

    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(ClockSetDlgTest, SavingOneOutputOrAllOfThem) {
    setOutputs({{1, "Output 1"}, {2, "Output 2"}, {3, "Output 3"}, {4, "Output 4"}});
    m_clocks.Update([](SimClockOutputs& o) {
        // operator[] adds an empty entry for "4Y", which is enough for saveAll to send to it.
        o["4Y"];
        o["3Y"].refused = {"SVCK"};
    });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "saveCurrent")->click();
    ASSERT_TRUE(settled());
    // The Default language gives the Chinese success text while the failure texts stay English;
    // the box has an empty caption.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("设置成功!")}));
    EXPECT_EQ(boxes.Captions().last(), QString());

    m_sim.ClearRequests();
    child<QPushButton>(&dlg, "saveAll")->click();
    // The second output with clocks refuses: reported once by address, then the success notice.
    EXPECT_EQ(boxes.Texts().mid(1), (QStringList{"3 Set Fail!", QStringLiteral("设置成功!")}));
    // Output 2 has no entry, so the save goes to "1Y", "3Y" and "4Y" in that order.
    EXPECT_EQ(frames("SVCK"), (std::vector<std::string>{"<1Y,SVCK>", "<3Y,SVCK>", "<4Y,SVCK>"}));
    // Two saves on "1Y": the saveCurrent above and the saveAll.
    EXPECT_EQ(m_clocks.Snapshot().at("1Y").saves, 2);

    // Row 1 is now Output 3, which refuses SVCK.
    child<QListWidget>(&dlg, "outputs")->setCurrentRow(1);
    child<QPushButton>(&dlg, "saveCurrent")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(boxes.Texts().last(), QStringLiteral("Set Fail!"));
}

TEST_F(ClockSetDlgTest, EnglishAndTraditionalFormsHaveNoSaveAllButton) {
    for (const UiLanguage form : {UiLanguage::English, UiLanguage::TraditionalChinese}) {
        SetUiLanguage(form);
        CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
        // The dialog is built under each language in turn, and neither build has the button.
        EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("saveAll")), nullptr);
    }
    SetUiLanguage(UiLanguage::English);
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    MessageBoxScript boxes;
    child<QPushButton>(&dlg, "saveCurrent")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(boxes.Texts(), (QStringList{"Set Success!"}));
    // Set back by hand; if an assertion above ends the test early, the next test's SetUp sets
    // Default again.
    SetUiLanguage(UiLanguage::Default);
}

TEST_F(ClockSetDlgTest, PicturePageSetsTheClockTheDialogSelected) {
    // A back value of 2 on clock 2 has no entry in the image page's back transparency drop-down.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].clocks[1].imageBack = 2; });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    auto* clockId = child<QComboBox>(&dlg, "clockId");
    clockId->setCurrentIndex(1);
    emit clockId->activated(1);
    QWidget* page = child<QWidget>(&dlg, "imagePage");
    // A value without an entry selects nothing, and nothing is sent as -1.
    EXPECT_EQ(child<QComboBox>(page, "backTransparency")->currentIndex(), -1);
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    child<QLineEdit>(page, "x")->setText("300");
    child<QLineEdit>(page, "y")->clear();
    child<QPushButton>(page, "setPosition")->click();
    child<QPushButton>(page, "setBackTransparency")->click();
    closeDropDown(child<QComboBox>(page, "transparency"), 1);
    child<QPushButton>(page, "setTransparency")->click();
    ASSERT_TRUE(settled());
    // Clock id 2 on every frame; the cleared y goes as 0, the back transparency with no selection
    // as -1, and the transparency twice, once for the closed drop-down and once for the button.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,SCKP,2,300,0>", "<1Y,SCKR,2,-1>", "<1Y,SCKB,2,1>",
                                                  "<1Y,SCKB,2,1>"}));
    // Only the position reports success.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("设置成功!")}));
    const SimClock clock = m_clocks.Snapshot().at("1Y").clocks[1];
    EXPECT_EQ(clock.imageX, 300);
    EXPECT_EQ(clock.imageY, 0);
    EXPECT_EQ(clock.imageTransparency, 1);

    // With SCKP and SCKB refused, the two buttons add one failure box each, in two different
    // texts.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].refused = {"SCKP", "SCKB"}; });
    child<QPushButton>(page, "setPosition")->click();
    child<QPushButton>(page, "setTransparency")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(boxes.Texts().mid(1), (QStringList{"Set Fail!", QStringLiteral("Set Fail！")}));
}

TEST_F(ClockSetDlgTest, PositionsTakeDigitsOnlyButShowTheDevicesSign) {
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].clocks[0].imageX = -40; });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    auto* x = child<QLineEdit>(child<QWidget>(&dlg, "imagePage"), "x");
    EXPECT_EQ(x->text(), QStringLiteral("-40"));
    x->clear();
    // The device's -40 is shown as it came, but typed input keeps only the digits, so "-1a2"
    // becomes "12".
    QTest::keyClicks(x, "-1a2");
    EXPECT_EQ(x->text(), QStringLiteral("12"));
}

TEST_F(ClockSetDlgTest, TextPageSendsBothColoursAndEveryValue) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    QWidget* page = child<QWidget>(&dlg, "textPage");
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    // Unchanged colours go back as they came.
    child<QPushButton>(page, "setColours")->click();
    // Only the font colour changed: the background shown still goes with it.
    auto* font = child<ColourButton>(page, "fontColour");
    // The picker stands in for the colour dialog, so the click sets blue without opening a modal
    // window.
    font->SetPicker([](QWidget*, const QColor&) { return QColor(0, 0, 255); });
    font->click();
    child<QPushButton>(page, "setColours")->click();
    child<QLineEdit>(page, "x")->setText("5");
    child<QLineEdit>(page, "y")->setText("6");
    child<QPushButton>(page, "setPosition")->click();
    closeDropDown(child<QComboBox>(page, "format"), 4);
    child<QPushButton>(page, "setBackTransparency")->click();
    closeDropDown(child<QComboBox>(page, "textTransparency"), 0);
    ASSERT_TRUE(settled());
    // The first STXC sends both colours unchanged; after the pick, blue goes as 255 alongside the
    // unchanged background 16711680.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,STXC,1,16711680,65280>", "<1Y,STXC,1,16711680,255>",
                                                  "<1Y,STXP,1,5,6>", "<1Y,STXF,1,4>", "<1Y,STXR,1,1>",
                                                  "<1Y,STXB,1,0>"}));
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("设置成功!"), QStringLiteral("设置成功!"),
                                          QStringLiteral("设置成功!")}));
    const SimClock clock = m_clocks.Snapshot().at("1Y").clocks[0];
    // The simulator stores the values sent: font 255 and format 4.
    EXPECT_EQ(clock.font, 255);
    EXPECT_EQ(clock.format, 4);

    // Each of the five codes is refused, so each click below adds exactly one failure box after
    // the three earlier successes.
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].refused = {"STXP", "STXF", "STXC", "STXR", "STXB"}; });
    for (const char* name :
         {"setPosition", "setFormat", "setColours", "setBackTransparency", "setTextTransparency"}) {
        child<QPushButton>(page, name)->click();
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(boxes.Texts().mid(3), (QStringList{"Set Fail!", "Set Fail", QStringLiteral("Set Fail！"),
                                                 "Set Fail", QStringLiteral("Set Fail！")}));
}

TEST_F(ClockSetDlgTest, AFormatWithoutAnEntryIsSentAsNoSelection) {
    m_clocks.Update([](SimClockOutputs& o) { o["1Y"].clocks[0].format = 7; });
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    QWidget* page = child<QWidget>(&dlg, "textPage");
    // Format 7 has no entry in the drop-down, so nothing is selected, and the button sends -1.
    EXPECT_EQ(child<QComboBox>(page, "format")->currentIndex(), -1);
    m_sim.ClearRequests();
    MessageBoxScript boxes;
    child<QPushButton>(page, "setFormat")->click();
    ASSERT_TRUE(settled());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<1Y,STXF,1,-1>"}));
}

// A page whose queries did not all answer keeps what it showed.
TEST_F(ClockSetDlgTest, APageWithAnUnansweredQueryKeepsItsValues) {
    CClockSetDlg dlg(ClockDialogPartsOf(test::Context()));
    QWidget* image = child<QWidget>(&dlg, "imagePage");
    QWidget* text = child<QWidget>(&dlg, "textPage");
    // Changed after the dialog is built, so only the reload of clock 2 meets the new values and
    // the refused GCKB and GTXC queries.
    m_clocks.Update([](SimClockOutputs& o) {
        o["1Y"].clocks[1] = SimClock{1, 0, 70, 71, 0, 0, 80, 81, 0, 0, 0, 0, 0};
        o["1Y"].refused = {"GCKB", "GTXC"};
    });
    auto* clockId = child<QComboBox>(&dlg, "clockId");
    clockId->setCurrentIndex(1);
    emit clockId->activated(1);
    // Each page keeps clock 1's values, 11 on the image page and 21 on the text page, instead of
    // clock 2's 70 and 80.
    EXPECT_EQ(child<QLineEdit>(image, "x")->text(), QStringLiteral("11"));
    EXPECT_EQ(child<QLineEdit>(text, "x")->text(), QStringLiteral("21"));
    EXPECT_EQ(child<QComboBox>(&dlg, "display")->currentIndex(), 0) << "the basic settings did load";
}

} // namespace
} // namespace quorlen
