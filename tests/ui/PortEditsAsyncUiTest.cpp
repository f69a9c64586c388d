// The port tree's stream address (its read, its write and the credentials step), the EDID upload and the
// volume dialog against a device that answers late or not at all: the window keeps running while they
// wait, and each ends as the device answered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "support/SessionSupport.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "video/ui/DlgRtspUrl.h"
#include "video/ui/PortTreeMenus.h"
#include "video/ui/VolumeSetDlg.h"

namespace quorlen {
namespace {

using test::Answer;

constexpr int kIpInput = 1; // port 2
// The link's own word when the device does not answer; the address read adds none.
constexpr const char* kUnreachable = "Error! Device unreachable, check network setting and cables!";

template <class T> T* Child(const QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class PortEditsAsyncUiTest : public test::AsyncAnswerTest {
protected:
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        m_sim.On("RIIP", "<RIIP,rtsp://10.0.0.5/live>");
        m_sim.On("RADV", "<3Y,RADV,35>");
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
    }
    void TearDown() override {
        m_volume.reset();
        m_frame.reset();
        test::Renew(test::Context().Model().inputs);
        SetCurrentUser(tagUserData{});
        AsyncAnswerTest::TearDown();
    }

    static bool WaitSettled() {
        return QTest::qWaitFor([] { return Settled(); }, 15000);
    }

    // The window's port menus, over two inputs at addresses 1 and 2.
    PortTreeMenus& Menus() {
        if (!m_frame) {
            test::SignInAs(kLevelAdministrator);
            CInputManager* inputs = GetInputManager();
            inputs->RemoveAllPorts();
            for (int i = 0; i < 2; ++i) {
                tagBasePort p;
                p.key = i;
                p.address = i + 1;
                p.displayType = i == kIpInput ? 10 : 6;
                p.portType = 6;
                p.name = "Port" + std::to_string(i + 1);
                inputs->AddPort(p);
            }
            m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
            m_frame->show();
            m_frame->RefreshSourceTree();
            QApplication::processEvents();
        }
        PortTreeMenus* menus = m_frame->findChild<PortTreeMenus*>();
        EXPECT_NE(menus, nullptr);
        return *menus;
    }
    void Choose(int id, int index) { Menus().RunInputCommand(id, index, {}); }

    std::string LastText() const {
        const std::vector<std::string> texts = m_notifier->Texts();
        return texts.empty() ? std::string() : texts.back();
    }

    DeviceSimulator m_sim;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CVolumeSetDlg> m_volume;
};

// Each port tree edit waits on one faulted exchange; the window goes on meanwhile and the edit ends as
// the device answered (silent: the error path the edit always had).
TEST_F(PortEditsAsyncUiTest, PortTreeEditsEndAsTheDeviceAnswered) {
    Menus();
    const auto edidFile = m_home.Root() / "monitor.dat";
    test::WriteBytes(edidFile, std::string(128, '\x81'));
    CInputManager::SetEdidFileChooser([edidFile](const auto&) { return std::optional(edidFile); });
    const struct {
        const char* name;
        const char* code;
        int command;
        int index;
        // Faults that come first, answered at once.
        std::vector<SimFault> before;
        // What the address dialog gets (nothing: cancelled) and what the credentials dialog sends.
        std::optional<QString> address;
        bool credentials;
        // Once settled, by answer: the last notice and the input's stream address.
        std::string silentText, lateText;
        std::string silentAddress, lateAddress;
    } cases[] = {
        {"address read",
         "RIIP",
         cmd::kRtspAddress,
         kIpInput,
         {},
         std::nullopt,
         false,
         kUnreachable,
         "",
         "",
         "rtsp://10.0.0.5/live"},
        {"address write",
         "WIIP",
         cmd::kRtspAddress,
         kIpInput,
         {},
         QStringLiteral("cam.local/stream"),
         false,
         "Unknow the RTSP source error",
         "",
         "rtsp://10.0.0.5/live",
         "cam.local/stream"},
        {"credentials",
         "WIIP",
         cmd::kRtspAddress,
         kIpInput,
         {SimFault::NoPassword},
         QStringLiteral("cam.local/stream"),
         true,
         "Reset or not? [Yes] Reset [NO] Abort",
         "",
         "rtsp://10.0.0.5/live",
         "rtsp://10.0.0.5/live"},
        {"EDID",
         "WEDI",
         cmd::kEdidUpdate,
         0,
         {},
         std::nullopt,
         false,
         "Update failed!",
         "Update success!",
         "",
         ""},
    };
    for (const auto& c : cases) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(c.name) + ", " + test::AnswerName(answer));
            Relink(m_sim);
            GetInputManager()->SetRtspAddress(kIpInput, "rtsp://10.0.0.5/live");
            for (const SimFault fault : c.before) {
                m_sim.InjectFault(fault, c.code);
            }
            Start(m_sim, answer, c.code);
            const bool waitsInDialog = c.address.has_value();
            int addressShown = 0;
            QString shownAddress;
            test::WhenVisible<CDlgRtspUrl> address([&](CDlgRtspUrl* dialog) {
                ++addressShown;
                shownAddress = Child<QLineEdit>(*dialog, "address")->text();
                if (!c.address) {
                    dialog->reject();
                    return;
                }
                Child<QLineEdit>(*dialog, "address")->setText(*c.address);
                if (c.credentials) {
                    dialog->accept();
                    return;
                }
                // The write waits; the window goes on.
                EXPECT_TRUE(LoopKeepsRunningThrough([&] { dialog->accept(); }));
                SecondClickIsTaken();
            });
            bool okWaited = false;
            test::WhenVisible<CDlgInputPassWordAndUserName> login([&](CDlgInputPassWordAndUserName* dialog) {
                Child<QLineEdit>(*dialog, "userName")->setText("admin");
                Child<QLineEdit>(*dialog, "password")->setText("s3cret");
                auto* ok = Child<QPushButton>(*dialog, "ok");
                EXPECT_TRUE(LoopKeepsRunningThrough([&] { ok->click(); }));
                okWaited = !ok->isEnabled() && dialog->isVisible();
                SecondClickIsTaken();
            });
            // Whatever is told, "No" to the question whether to try again.
            for (int i = 0; i < 4; ++i) {
                m_notifier->QueueAnswer(kIdNo);
            }
            if (waitsInDialog) {
                Choose(c.command, c.index);
            } else {
                EXPECT_TRUE(LoopKeepsRunningThrough([&] { Choose(c.command, c.index); }));
                EXPECT_EQ(addressShown, 0) << "nothing shown before the answer";
                SecondClickIsTaken();
            }

            ASSERT_TRUE(WaitSettled());
            QApplication::processEvents();
            if (c.command == cmd::kRtspAddress) {
                EXPECT_EQ(addressShown, 1);
                // A read without an answer offers an empty address, as it always did.
                EXPECT_EQ(shownAddress,
                          answer == Answer::Silent && !waitsInDialog ? "" : "rtsp://10.0.0.5/live");
            }
            EXPECT_EQ(login.Count(), c.credentials ? 1 : 0);
            if (c.credentials) {
                EXPECT_TRUE(okWaited) << "OK waits for the answer, disabled";
                EXPECT_EQ(test::SimFrames(m_sim, "WIIP").back(),
                          "<2X,WIIP,rtsp://admin:s3cret@cam.local/stream>");
            }
            EXPECT_EQ(LastText(), answer == Answer::Silent ? c.silentText : c.lateText);
            if (c.command == cmd::kRtspAddress) {
                EXPECT_EQ(GetInputManager()->GetRtspAddress(kIpInput),
                          answer == Answer::Silent ? c.silentAddress : c.lateAddress);
            }
        }
    }
}

// Closing what waits runs nothing on it: the window's menus while the address is read, the credentials
// dialog while its address is sent.
TEST_F(PortEditsAsyncUiTest, ClosingBeforeTheAnswerRunsNothingOnIt) {
    Menus();
    Start(m_sim, Answer::Late, "RIIP");
    {
        // Scoped: left watching, it would race the next part's own watcher for the dialog it opens.
        int addressShown = 0;
        test::WhenVisible<CDlgRtspUrl> address([&](CDlgRtspUrl* dialog) {
            ++addressShown;
            dialog->reject();
        });
        Choose(cmd::kRtspAddress, kIpInput);
        m_frame.reset();
        ASSERT_TRUE(WaitSettled());
        QApplication::processEvents();
        EXPECT_EQ(addressShown, 0);
    }

    Menus();
    Relink(m_sim);
    m_notifier->Clear();
    m_sim.InjectFault(SimFault::NoPassword, "WIIP");
    Fault(m_sim, Answer::Late, "WIIP");
    test::WhenVisible<CDlgRtspUrl> accept([](CDlgRtspUrl* dialog) {
        Child<QLineEdit>(*dialog, "address")->setText("cam.local/stream");
        dialog->accept();
    });
    test::WhenVisible<CDlgInputPassWordAndUserName> login([](CDlgInputPassWordAndUserName* dialog) {
        Child<QLineEdit>(*dialog, "userName")->setText("admin");
        Child<QPushButton>(*dialog, "ok")->click();
        dialog->reject();
    });
    Choose(cmd::kRtspAddress, kIpInput);
    ASSERT_TRUE(WaitSettled());
    // The credentials dialog opens with the late answer, once the loop delivers it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return login.Count() == 1; }, 5000));
    ASSERT_TRUE(WaitSettled());
    QApplication::processEvents();
    EXPECT_EQ(accept.Count(), 1);
    EXPECT_EQ(login.Count(), 1);
    EXPECT_TRUE(m_notifier->Texts().empty()) << "the closed dialog told nothing";
}

// The volume dialog shows at once and fills in with the read; OK closes once the write was answered.
TEST_F(PortEditsAsyncUiTest, TheVolumeDialogFollowsTheDevice) {
    {
        // The first window of its kind is polished once, which is not what is measured here.
        CVolumeSetDlg first(*GetCommunicateManager(), "3Y");
        first.show();
        ASSERT_TRUE(WaitSettled());
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(test::AnswerName(answer));
        m_volume.reset();
        Start(m_sim, answer, "RADV");
        m_volume = std::make_unique<CVolumeSetDlg>(*GetCommunicateManager(), "3Y");
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_volume->show(); }));
        EXPECT_TRUE(m_volume->Reading());
        EXPECT_FALSE(Child<QSlider>(*m_volume, "volume")->isEnabled());
        SecondClickIsTaken();

        ASSERT_TRUE(WaitSettled());
        EXPECT_FALSE(m_volume->Reading());
        EXPECT_TRUE(Child<QSlider>(*m_volume, "volume")->isEnabled());
        // Silent: the volume is not known, as before.
        EXPECT_EQ(Child<QSlider>(*m_volume, "volume")->value(), answer == Answer::Late ? 35 : 0);
        EXPECT_EQ(m_volume->GetVolume(), answer == Answer::Late ? 35 : CVolumeSetDlg::kUnknownVolume);
    }
    for (const Answer answer : {Answer::Silent, Answer::Late}) {
        SCOPED_TRACE(std::string("write, ") + test::AnswerName(answer));
        m_volume.reset();
        Relink(m_sim);
        m_volume = std::make_unique<CVolumeSetDlg>(*GetCommunicateManager(), "3Y");
        m_volume->show();
        ASSERT_TRUE(WaitSettled());
        Start(m_sim, answer, "WADV");
        Child<QSlider>(*m_volume, "volume")->setValue(60);
        EXPECT_TRUE(LoopKeepsRunningThrough([&] { Child<QPushButton>(*m_volume, "ok")->click(); }));
        EXPECT_TRUE(m_volume->isVisible()) << "open until the write was answered";
        SecondClickIsTaken();

        ASSERT_TRUE(WaitSettled());
        // The answer is not shown: the dialog closes with the value sent.
        EXPECT_FALSE(m_volume->isVisible());
        EXPECT_EQ(m_volume->result(), QDialog::Accepted);
        EXPECT_EQ(m_volume->GetVolume(), 60);
        EXPECT_EQ(test::SimFrames(m_sim, "WADV"), std::vector<std::string>{"<3Y,WADV,60>"});
    }
}

TEST_F(PortEditsAsyncUiTest, ClosingTheVolumeDialogBeforeTheAnswerRunsNothingOnIt) {
    // While it reads as it opens.
    Start(m_sim, Answer::Late, "RADV");
    m_volume = std::make_unique<CVolumeSetDlg>(*GetCommunicateManager(), "3Y");
    m_volume->show();
    m_volume.reset();
    ASSERT_TRUE(WaitSettled());

    // While its write waits: Esc leaves without waiting.
    Relink(m_sim);
    m_volume = std::make_unique<CVolumeSetDlg>(*GetCommunicateManager(), "3Y");
    m_volume->show();
    ASSERT_TRUE(WaitSettled());
    Start(m_sim, Answer::Late, "WADV");
    Child<QPushButton>(*m_volume, "ok")->click();
    QTest::keyClick(m_volume.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_volume->isVisible());
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(m_volume->result(), QDialog::Rejected);
    EXPECT_EQ(m_volume->GetVolume(), 35) << "the closed dialog took no answer";
    m_volume.reset();
}

} // namespace
} // namespace quorlen
