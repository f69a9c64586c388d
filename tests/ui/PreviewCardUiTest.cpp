// The live picture widget against a real stream from the RTSP fixture, and the preview card settings
// dialog and its command with real widgets against the simulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "PreviewCardsLoad.h"
#include "devsim/SimPreview.h"
#include "mainwindow/MainFrame.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/RecordCardCtrl.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/RtspFixture.h"
#include "video/ui/DlgRecordSet.h"
#include "video/ui/PreviewCardCommands.h"
#include "widgets/CommandRegistry.h"
#include "widgets/VideoSinkWidget.h"

namespace quorlen {
namespace {

// The loop pumps events up to 2000 times with a 10ms wait each round, so it takes at least 20s
// before it gives up; the final check lets a condition met in the last round still count as done.
bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
    return done();
}

class PreviewCardUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        InstallPreviewHandlers(m_sim, m_preview);
        // The second card's 4 by 4 grid is what its tab later shows as layout "16".
        m_preview.Edit([](SimPreviewData& d) {
            d.cards.resize(2);
            d.cards[1].rows = 4;
            d.cards[1].columns = 4;
        });
        // The connection comes after the handlers and card data are in place, so the device's
        // first answers already reflect them.
        Connect(m_sim);
    }
    void TearDown() override {
        // Preview cards are ended before the base teardown takes down the link.
        PreviewCardsEnd(test::Context().PreviewCards()).End();
        AsyncAnswerTest::TearDown();
    }
    // "Setup", and its writes' replies through the event loop.
    static void Setup(const CDlgRecordSet& dlg) {
        QTest::mouseClick(dlg.SetupButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.Busy() && Settled(); }, 10000));
    }

    SimPreview m_preview;
    DeviceSimulator m_sim;
};

TEST_F(PreviewCardUiTest, TheSinkWidgetPaintsItsCropAndLeavesTheChannelWhenItGoes) {
    // The fixture serves a 320 by 180 stream.
    test::RtspFixture fixture({"--size", "320x180"});
    ASSERT_TRUE(fixture.Ready());
    auto top = std::make_unique<QWidget>();
    auto* green = new CVideoSinkWidget(top.get());
    auto* blue = new CVideoSinkWidget(top.get());
    green->setGeometry(0, 0, 64, 36);
    blue->setGeometry(64, 0, 64, 36);
    top->show();
    // Each widget gets a 160 by 90 part of the picture, green's from the upper right and blue's
    // from the lower left, so the checks below test which crop each widget painted.
    ASSERT_TRUE(AddDisplayTargetForWindow(0, 160, 0, 320, 90, green));
    ASSERT_TRUE(AddDisplayTargetForWindow(0, 0, 90, 160, 180, blue));
    StartVideoChannel(0, fixture.Url());
    ASSERT_TRUE(PumpUntil([&] { return green->Paints() >= 3 && blue->Paints() >= 3; }));
    // Repaints are coalesced: never more paints than pictures.
    EXPECT_LE(green->Paints(), green->Pictures());
    // The point (80,45) is the middle of each 160 by 90 crop.
    const QColor g = green->Picture().pixelColor(80, 45);
    const QColor b = blue->Picture().pixelColor(80, 45);
    EXPECT_GT(g.green(), 200) << g.name().toStdString();
    EXPECT_LT(g.red(), 60) << g.name().toStdString();
    EXPECT_GT(b.blue(), 200) << b.name().toStdString();
    EXPECT_LT(b.green(), 60) << b.name().toStdString();

    // Deleting a widget takes its target off channel 0, which leaves only blue, and blue keeps
    // receiving pictures.
    delete green;
    EXPECT_EQ(DisplayTargetCount(0), 1u);
    const int before = blue->Pictures();
    ASSERT_TRUE(PumpUntil([&] { return blue->Pictures() >= before + 3; }));
    StopVideoChannel(0);
}

TEST_F(PreviewCardUiTest, SettingsShowEachCardAndSetupWritesTheShownCard) {
    CRecordCardCtrl& ctrl = *GetRecordCardCtrl();
    ASSERT_EQ(test::LoadCardsOffTheGuiThread(), 1);
    int closed = 0;
    // The callback counts the dialog's close notices, which a successful setup sends once.
    CDlgRecordSet dlg(*GetCommunicateManager(), ctrl, [&] { ++closed; });
    dlg.show();
    ASSERT_EQ(dlg.Tabs()->count(), 2);
    EXPECT_EQ(dlg.Tabs()->tabText(1).toStdString(), "Preview card2");
    EXPECT_EQ(dlg.Page()->m_layout->currentText().toStdString(), "4");
    EXPECT_EQ(dlg.Page()->m_ip->text().toStdString(), "127.0.0.2");
    EXPECT_FALSE(dlg.Page()->m_resolution->isEnabled());
    dlg.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dlg.Page()->m_layout->currentText().toStdString(), "16");

    m_sim.ClearRequests();
    dlg.Page()->m_bitRate->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(Setup(dlg));
    // The writes carry card number 2, the tab shown after switching, not the first card.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<2R,SMNT,2,1>", "<SMNP,2,4,4>"}));
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Update done!"});
    EXPECT_EQ(closed, 1);

    m_notifier->Clear();
    m_sim.ClearRequests();
    // A gateway with 300 in it is rejected before any frame is sent.
    dlg.Page()->m_gateway->setText(QStringLiteral("300.1.1.1"));
    QTest::mouseClick(dlg.SetupButton(), Qt::LeftButton);
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Invalid IP address!"});

    m_notifier->Clear();
    dlg.Page()->m_gateway->setText(QStringLiteral("127.0.0.1"));
    // While in signal preview mode, setup only reports the mode and writes nothing.
    ctrl.SetPreviewMode(kPreviewSignals);
    ASSERT_NO_FATAL_FAILURE(Setup(dlg));
    EXPECT_TRUE(Frames(m_sim).empty());
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Currently in preview mode!"});
}

// The writes go on the link's calls: the dialog keeps taking clicks, its tabs and "Setup" wait for the
// answer, and then it tells what the device answered (a silent one: the write failed, as before).
TEST_F(PreviewCardUiTest, SetupDoesNotHoldTheDialogForTheDevice) {
    ASSERT_EQ(test::LoadCardsOffTheGuiThread(), 1);
    // Each answer kind gets a fresh link and a new dialog, so the rounds do not share state.
    for (const test::Answer answer : {test::Answer::Silent, test::Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Relink(m_sim);
        m_notifier->Clear();
        int closed = 0;
        CDlgRecordSet dlg(*GetCommunicateManager(), *GetRecordCardCtrl(), [&] { ++closed; });
        dlg.show();
        dlg.Page()->m_bitRate->setCurrentIndex(0);
        Fault(m_sim, answer, "SMNT");
        // The click must return without blocking the event loop while SMNT's answer is still out.
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { QTest::mouseClick(dlg.SetupButton(), Qt::LeftButton); }));
        SecondClickIsTaken();
        // While the writes are out, the dialog stays busy and both Setup and the tabs are
        // disabled.
        EXPECT_TRUE(dlg.Busy());
        EXPECT_FALSE(dlg.SetupButton()->isEnabled());
        EXPECT_FALSE(dlg.Tabs()->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.Busy() && Settled(); }, 10000));
        EXPECT_TRUE(dlg.SetupButton()->isEnabled());
        // The close callback runs once whether the device answered late or not at all.
        EXPECT_EQ(closed, 1);
        if (answer == test::Answer::Late) {
            EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Update done!"});
        } else {
            // A silent device ends in some message other than "Update done!".
            ASSERT_FALSE(m_notifier->Texts().empty());
            EXPECT_NE(m_notifier->Texts().back(), "Update done!");
        }
    }
}

// A dialog closed while its writes are out takes no reply (the sanitizer tells).
TEST_F(PreviewCardUiTest, ADialogClosedWhileItsSetupIsOutTakesNoReply) {
    ASSERT_EQ(test::LoadCardsOffTheGuiThread(), 1);
    Fault(m_sim, test::Answer::Late, "SMNT");
    int closed = 0;
    {
        CDlgRecordSet dlg(*GetCommunicateManager(), *GetRecordCardCtrl(), [&] { ++closed; });
        dlg.show();
        dlg.Page()->m_bitRate->setCurrentIndex(0);
        QTest::mouseClick(dlg.SetupButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
    // After everything settles, neither the callback nor any message came from the destroyed
    // dialog.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(PreviewCardUiTest, TheSettingsCommandNeedsPreviewCards) {
    tagUserData admin;
    admin.id = 1;
    admin.level = kLevelAdministrator;
    SetCurrentUser(admin);
    CMainFrame frame(test::Context(), test::Subsystems());
    CommandRegistry& registry = frame.Commands();
    // The command stays disabled until the cards are loaded, and is enabled with a dialog once
    // they are.
    EXPECT_FALSE(registry.IsEnabled(cmd::kRecordSettings));
    ASSERT_EQ(test::LoadCardsOffTheGuiThread(), 1);
    EXPECT_TRUE(registry.IsEnabled(cmd::kRecordSettings));
    EXPECT_TRUE(registry.HasDialog(cmd::kRecordSettings));
    // The signed-in user is cleared so the next test does not start as administrator.
    SetCurrentUser(tagUserData{});
}

} // namespace
} // namespace quorlen
