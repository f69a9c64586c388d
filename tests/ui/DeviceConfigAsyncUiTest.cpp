// The 3D sync, signal property and echo area dialogs against a device that answers late or not at all:
// each shows at once with its controls waiting, the window keeps running, and each ends as the device
// answered. Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "devicecfg/ui/Dlg3DSync.h"
#include "devicecfg/ui/Dlg3DsyncPort.h"
#include "model/3dSyncPortManager.h"
#include "model/InputManager.h"
#include "shell/RecordCardCtrl.h"
#include "support/context/TestContext.h"
#include "video/ui/DlgEchoSet.h"
#include "widgets/ReadingGate.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {
namespace {

using test::Answer;
using Texts = std::vector<std::string>;

template <class T = QWidget> T* Child(const QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Polished, laid out and given its window before it is shown, so that what the showing measures is the
// dialog's own work, not the toolkit's first layout of it.
void Prepare(QWidget& dialog) {
    dialog.ensurePolished();
    if (dialog.layout() != nullptr) {
        dialog.layout()->activate();
    }
    (void)dialog.winId();
}

bool HintShown(const QWidget& dialog) {
    const auto* hint = dialog.findChild<QLabel*>(QStringLiteral("readingHint"));
    return hint && hint->isVisible();
}

class DeviceConfigAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
    }
    void TearDown() override {
        test::Renew(test::Context().Model().syncPorts);
        test::Renew(test::Context().Model().inputs);
        AsyncAnswerTest::TearDown();
    }
    // The dialog's own message; a silent device also has the link's.
    bool Said(const std::string& text) const {
        const Texts said = m_notifier->Texts();
        return std::find(said.begin(), said.end(), text) != said.end();
    }
    static bool WaitSettled() {
        return QTest::qWaitFor([] { return Settled(); }, 10000);
    }

    SimChassis m_chassis;
    DeviceSimulator& m_sim = m_chassis.Sim();
};

// ---- 3D sync ----

TEST_F(DeviceConfigAsyncUiTest, The3DSyncDialogShowsAtOnceAndItsDetectionAndApplyFollowTheDevice) {
    C3dSyncPortManager& ports = *Get3dSyncPortManager();
    // Loaded as the start-up load does, off the window's thread. Port 1: delay 10, mode 1.
    ASSERT_EQ(std::async(std::launch::async,
                         [&ports, &link = *GetCommunicateManager()] { return ports.Load(link, 8); })
                  .get(),
              1);
    {
        // The first window of its kind is polished once, which is not what is measured here.
        CDlg3DSync first(*GetCommunicateManager(), ports);
        first.show();
        ASSERT_TRUE(WaitSettled());
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_chassis.Outputs().Edit([](SimOutputData& d) { d.syncPorts[0].settings = {0, 3, 44, 55, 1, 0}; });
        Start(m_sim, answer, "GSYS");
        // Made, it has asked and waits; shown, the window keeps running.
        auto dialog = std::make_unique<CDlg3DSync>(*GetCommunicateManager(), ports);
        EXPECT_TRUE(dialog->Page()->Gate().Reading());
        Prepare(*dialog);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->show(); }));
        CDlg3DsyncPort* page = dialog->Page();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(HintShown(*page));
        EXPECT_FALSE(Child(*page, "detect")->isEnabled());
        EXPECT_TRUE(dialog->Tabs()->isEnabled());
        SecondClickIsTaken();
        ASSERT_TRUE(WaitSettled());
        // Opened, the page shows the stored record whatever the detection found.
        EXPECT_FALSE(HintShown(*page));
        EXPECT_TRUE(Child(*page, "detect")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(*page, "delay")->text(), "10");

        // Detection: a late answer is shown, a silent one leaves the stored values.
        Start(m_sim, answer, "GSYP");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { Child<QPushButton>(*page, "detect")->click(); }));
        EXPECT_TRUE(HintShown(*page));
        SecondClickIsTaken();
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(Child<QLineEdit>(*page, "delay")->text(), answer == Answer::Silent ? "10" : "44");
        EXPECT_TRUE(Child(*page, "applyMode")->isEnabled());

        // A write: the stored record takes what the device accepted; a silent device says "Apply failed".
        Start(m_sim, answer, "SSYM");
        Child<QComboBox>(*page, "outputMode")->setCurrentIndex(4);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { Child<QPushButton>(*page, "applyMode")->click(); }));
        SecondClickIsTaken();
        ASSERT_TRUE(WaitSettled());
        EXPECT_EQ(ports.GetRecords()[0][kSyncOutputMode], answer == Answer::Silent ? 1 : 4);
        EXPECT_EQ(Said("Apply failed"), answer == Answer::Silent);
        ports.SetValue(0, kSyncOutputMode, 1);
    }
}

// ---- Signal properties ----

TEST_F(DeviceConfigAsyncUiTest, TheSignalPropertiesShowAtOnceAndFillInAsTheDeviceAnswers) {
    tagBasePort p;
    p.address = 3;
    p.name = "Lectern";
    GetInputManager()->RemoveAllPorts();
    GetInputManager()->AddPort(p);
    m_chassis.Inputs().With([](SimInputState& s) { s.ports["3X"].sampling = {50, 7, 1920, 1080}; });
    {
        // The first window of its kind is polished once, which is not what is measured here.
        CSourcePropertyDlg first(*GetCommunicateManager(), *GetInputManager());
        first.SetPortAddress(3);
        first.show();
        ASSERT_TRUE(WaitSettled());
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Start(m_sim, answer, "RPM1");
        auto dialog = std::make_unique<CSourcePropertyDlg>(*GetCommunicateManager(), *GetInputManager());
        dialog->SetPortAddress(3);
        dialog->SetPortType(6);
        // It reads as it shows.
        Prepare(*dialog);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->show(); }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Reading());
        EXPECT_TRUE(HintShown(*dialog));
        EXPECT_FALSE(Child(*dialog, "applySampling")->isEnabled());
        EXPECT_TRUE(Child(*dialog, "cancel")->isEnabled());
        SecondClickIsTaken();
        ASSERT_TRUE(WaitSettled());
        EXPECT_FALSE(dialog->Reading());
        EXPECT_TRUE(Child(*dialog, "applySampling")->isEnabled());
        EXPECT_EQ(Said("Read sampling property failed"), answer == Answer::Silent);
        if (answer == Answer::Silent) {
            EXPECT_EQ(Child<QLineEdit>(*dialog, "leftEdit")->text(), "0");
        } else {
            EXPECT_EQ(Child<QLineEdit>(*dialog, "leftEdit")->text(), "50");
            EXPECT_EQ(Child<QLineEdit>(*dialog, "topEdit")->text(), "7");
        }
    }
}

TEST_F(DeviceConfigAsyncUiTest, ADialogClosedWhileTheDeviceIsLateGetsNoReply) {
    tagBasePort p;
    p.address = 3;
    GetInputManager()->RemoveAllPorts();
    GetInputManager()->AddPort(p);
    Start(m_sim, Answer::Late, "RICS");
    auto dialog = std::make_unique<CSourcePropertyDlg>(*GetCommunicateManager(), *GetInputManager());
    dialog->SetPortAddress(3);
    dialog->SetPortType(0);
    dialog->show();
    EXPECT_TRUE(dialog->Reading());
    dialog.reset();
    // The reads still queued are dropped; the one in flight answers no one (the sanitizer would tell).
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(test::SimFrames(m_sim, "RPM1").size(), 0U);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

// ---- Echo area ----

TEST_F(DeviceConfigAsyncUiTest, TheEchoAreaShowsAtOnceAndTakesTheDevicesAreaOrTheWholeWall) {
    m_chassis.Preview().Edit([](SimPreviewData& d) { d.echo[2] = {100, 50, 2020, 1130}; });
    EchoSetContext context;
    context.wall = 1;
    context.totalWidth = 3840;
    context.totalHeight = 2160;
    {
        CDlgEchoSet first(context, *GetCommunicateManager(), *GetRecordCardCtrl());
        first.show();
        ASSERT_TRUE(WaitSettled());
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        Start(m_sim, answer, "GMNR");
        auto dialog = std::make_unique<CDlgEchoSet>(context, *GetCommunicateManager(), *GetRecordCardCtrl());
        EXPECT_TRUE(dialog->Reading());
        Prepare(*dialog);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->show(); }));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Reading());
        EXPECT_FALSE(dialog->GetApplyButton()->isEnabled());
        SecondClickIsTaken();
        ASSERT_TRUE(WaitSettled());
        EXPECT_TRUE(dialog->GetApplyButton()->isEnabled());
        const QStringList shown{dialog->GetEdit(0)->text(), dialog->GetEdit(1)->text(),
                                dialog->GetEdit(2)->text(), dialog->GetEdit(3)->text()};
        // No answer: the whole wall, as for an area the device does not keep.
        const QStringList expected = answer == Answer::Silent ? QStringList{"0", "0", "3840", "2160"}
                                                              : QStringList{"100", "50", "1920", "1080"};
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
} // namespace quorlen
