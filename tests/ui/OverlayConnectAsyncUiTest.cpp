// The base-map, logo and connection dialogs against a device that answers late or not at all: the window
// keeps running while a read or a change waits for the device, a second click is taken, and the dialog
// ends as the device answered (silent: the error path it always had). A dialog closed before the answer
// runs nothing.
// First: the simulator's headers name members that Qt's keywords would rewrite.
#include "devsim/SimIdentity.h"
#include "devsim/SimOverlays.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "base/LangText.h"
#include "devicecfg/ui/ConnectConfigDlg.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "overlays/BaseMap.h"
#include "overlays/InputLogo.h"
#include "overlays/ui/BGImageSetDlg.h"
#include "overlays/ui/DlgInputLogo.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "support/FixedMeasure.h"

namespace quorlen {
namespace {

using test::Answer;

// Address of the single port that SetUp installs. Each logo case reads and changes this port,
// which the input manager then holds at index 0.
constexpr std::int32_t kLogoAddress = 3;
// The logo block the port starts with and is reset to before each logo case. A change that the
// device never answered must leave exactly this block behind.
const LogoBlock kLogoBlock = {1, 1, 0, -1, 5, 0, 0};

// The simulator's overlay and identity handlers read and write m_overlays and m_identity. A case
// can therefore seed device state before it opens a dialog, and read afterwards what a change left
// on the device.
class OverlayConnectAsyncUiTest : public test::AsyncAnswerTest {
protected:
    // The handlers are installed before Connect, so the link can answer from its first request.
    // The manager's ports are saved and replaced by one logo-capable port, so the logo dialog has
    // exactly one port to work on.
    void SetUp() override {
        AsyncAnswerTest::SetUp();
        InstallOverlayHandlers(m_sim, m_overlays);
        InstallIdentityHandlers(m_sim, m_identity);
        Connect(m_sim);
        test::SignInAs(kLevelAdministrator);
        CInputManager& inputs = Inputs();
        m_previousPorts = inputs.GetPorts();
        inputs.RemoveAllPorts();
        tagBasePort port;
        port.address = kLogoAddress;
        port.portType = 6;
        port.name = "HDMI3";
        port.logoSupported = 1;
        port.logoParams = kLogoBlock;
        inputs.AddPort(port);
    }
    // The dialog is destroyed before its port list is emptied. The saved ports are then put back
    // and the user is cleared, leaving the shared model as SetUp found it.
    void TearDown() override {
        m_dialog.reset();
        Inputs().RemoveAllPorts();
        for (const tagBasePort& p : m_previousPorts) {
            Inputs().AddPort(p);
        }
        SetCurrentUser(tagUserData{});
        AsyncAnswerTest::TearDown();
    }

    static CInputManager& Inputs() { return *test::Context().Model().inputs; }

    // Each open helper assigns a new dialog to m_dialog, which destroys any dialog still open. It
    // then shows the new one, so its opening reads start.
    void openBaseMaps() {
        m_dialog = std::make_unique<CBGImageSetDlg>(
            CBGImageSetDlg::Parts{*GetCommunicateManager(), *GetInitialManager(), *GetAppData(), {}});
        m_dialog->show();
    }
    void openLogo() {
        auto dlg = std::make_unique<CDlgInputLogo>(
            CDlgInputLogo::Parts{*GetCommunicateManager(), Inputs(), *GetInitialManager(), *GetAppData()});
        // Text is measured at a fixed 100 by 20, so the logo dialog's layout does not depend on
        // the fonts installed on the machine.
        dlg->SetMeasureFactory(
            [](const QFont&) { return std::make_unique<test::FixedMeasure>(QSize(100, 20)); });
        m_dialog = std::move(dlg);
        m_dialog->show();
    }
    void openConnect() {
        m_dialog = std::make_unique<CConnectConfigDlg>(*GetCommunicateManager());
        m_dialog->show();
    }
    // Opened, its reads answered, nothing recorded yet.
    void settle() {
        // Waits up to ten seconds for every outstanding answer. processEvents then runs any
        // results posted to the loop. Clearing the request log and the notifier leaves the end
        // checks only what the case's action caused.
        ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
        QCoreApplication::processEvents();
        m_sim.ClearRequests();
        m_notifier->Clear();
    }
    // A missing name is a non-fatal failure that names the widget. The null pointer is still
    // returned to the caller.
    template <class T> T* child(const char* name) const {
        T* w = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A dialog without a reading hint gives null here, so hintShown reports false for it.
    QLabel* hint() const { return m_dialog->findChild<QLabel*>(QStringLiteral("readingHint")); }
    bool hintShown() const { return hint() != nullptr && hint()->isVisible(); }
    std::vector<std::string> told() const { return m_notifier->Texts(); }

    // One path of a dialog: what it opens, what answers late or not at all, the click, what holds while
    // the answer is out, and the end state for the answer given.
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* code;
        std::function<void()> act;
        std::function<void()> whileOut;
        std::function<void(Answer)> end;
    };
    // Every case runs twice: once with the device silent and once with it answering late. The
    // previous dialog is destroyed and the link relinked first, so nothing carries over between
    // passes. A case without open relies on act to open the dialog, so its opening read is the one
    // faulted.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            for (const Answer answer : {Answer::Silent, Answer::Late}) {
                SCOPED_TRACE(std::string(c.name) + ", " + test::AnswerName(answer));
                m_dialog.reset();
                Relink(m_sim);
                if (c.open) {
                    c.open();
                    ASSERT_NO_FATAL_FAILURE(settle());
                }
                // The fault is armed after settling, so the opening reads were answered and only
                // the requests made by act are held or dropped.
                Fault(m_sim, answer, c.code);
                c.act();
                ASSERT_NE(m_dialog, nullptr);
                // Its first paint (slow in the sanitized build under load) is not what is timed.
                ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
                // Nor the relayout of a section that unfolded.
                QTest::qWait(100);
                // Still unsettled here shows that the checks below run while the answer is out,
                // not after it.
                EXPECT_FALSE(Settled());
                // Raising the window is the work the loop must get through while the answer waits.
                EXPECT_TRUE(LoopKeepsRunningThrough([&] { m_dialog->raise(); }));
                EXPECT_TRUE(m_dialog->isVisible());
                if (c.whileOut) {
                    c.whileOut();
                }
                // A second click made while the answer is out must be accepted, not blocked.
                SecondClickIsTaken();
                // The wait is longer than settle's because the silent case must also settle before
                // the end checks.
                ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 15000));
                QCoreApplication::processEvents();
                // Whatever the answer, the reading hint must be gone once nothing is out.
                EXPECT_FALSE(hintShown());
                c.end(answer);
            }
        }
    }

    DeviceSimulator m_sim;
    SimOverlayState m_overlays;
    SimIdentityState m_identity;
    std::vector<tagBasePort> m_previousPorts;
    std::unique_ptr<QDialog> m_dialog;
};

TEST_F(OverlayConnectAsyncUiTest, BaseMapDialogReadsAndChangesWithoutHoldingTheWindow) {
    // While the read is out, the hint shows and both the wall choice and the show option are
    // disabled.
    const auto readingShown = [this] {
        EXPECT_TRUE(hintShown());
        EXPECT_FALSE(child<QComboBox>("wall")->isEnabled());
        EXPECT_FALSE(child<QRadioButton>("show1")->isEnabled());
    };
    const std::vector<Case> cases = {
        {"opening",
         {},
         "GBGP",
         [this] {
             // Seeds the device with the first base map shown, so a late answer brings in a
             // visible checked state.
             m_overlays.Edit([](SimOverlays& d) { d.baseMaps[0].shown = 1; });
             openBaseMaps();
         },
         readingShown,
         [this](Answer answer) {
             // Exactly one read is sent, even though a second click was taken while it was out.
             EXPECT_EQ(test::SimFrames(m_sim, "GBGP"), std::vector<std::string>{"<GBGP,1A>"});
             // Silent: nothing is marked, as before; late: the device's state.
             EXPECT_EQ(child<QRadioButton>("show1")->isChecked(), answer == Answer::Late);
             EXPECT_TRUE(child<QComboBox>("wall")->isEnabled());
         }},
        {"a wall change",
         [this] {
             // The second wall's map is shown and the first wall's is not, so the checked button
             // tells which wall's answer was applied.
             m_overlays.Edit([](SimOverlays& d) {
                 d.baseMaps[0].shown = 0;
                 d.baseMaps[1].shown = 1;
             });
             openBaseMaps();
         },
         "GBGP", [this] { child<QComboBox>("wall")->setCurrentIndex(1); }, readingShown,
         [this](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "GBGP"), std::vector<std::string>{"<GBGP,1B>"});
             EXPECT_EQ(child<QRadioButton>("show1")->isChecked(), answer == Answer::Late);
             EXPECT_EQ(child<QRadioButton>("hide")->isChecked(), answer == Answer::Silent);
         }},
        {"showing",
         [this] { openBaseMaps(); },
         "SBGI",
         [this] { child<QRadioButton>("show2")->click(); },
         {},
         [this](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "SBGI"), std::vector<std::string>{"<SBGI,2A>"});
             // A silent device changed nothing, so the device state is checked only when it
             // answered.
             if (answer == Answer::Late) {
                 EXPECT_EQ(m_overlays.Get().baseMaps[0].shown, 2);
             }
         }},
        {"clearing", [this] { openBaseMaps(); }, "CLBG",
         [this] { child<QPushButton>("clearDevice")->click(); }, [this] { EXPECT_TRUE(told().empty()); },
         [this](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "CLBG"), std::vector<std::string>{"<CLBG,2A>"});
             // The clear's outcome is told only after the answer. The whileOut check has already
             // shown that nothing was told while it was out.
             EXPECT_EQ(told(), std::vector<std::string>{answer == Answer::Late ? kBaseMapCleared
                                                                               : kBaseMapNotCleared});
         }},
    };
    run(cases);
}

TEST_F(OverlayConnectAsyncUiTest, LogoChangesAreTakenWhenTheDeviceAnswered) {
    // What a change leaves in the port's block when the device took it, and its refusal text.
    struct Change {
        const char* name;
        const char* code;
        const char* control;
        const char* frame;
        LogoBlock taken;
        const char* refusal; // none for the background, which is never told
    };
    const std::vector<Change> changes = {
        {"shown", "SLGE", "show", "<3X,SLGE,0>", {0, 1, 0, -1, 5, 0, 0}, "设置台标使能失败！"},
        {"place", "SLGP", "place9", "<3X,SLGP,-1,9>", {1, 1, 0, -1, 9, 0, 0}, "设置台标位置失败！"},
        {"transparency",
         "SLGB",
         "transparency",
         "<3X,SLGB,2>",
         {1, 2, 0, -1, 5, 0, 0},
         "设置台标透明度失败！"},
        {"background", "SLGR", "backNo", "<3X,SLGR,-1>", kLogoBlock, nullptr},
    };
    // One Case per change, all with the same open step, so every pass starts the dialog from
    // kLogoBlock.
    std::vector<Case> cases;
    for (const Change& change : changes) {
        cases.push_back(
            {change.name,
             [this] {
                 // A late pass of an earlier case leaves its change in port 0, so the block is
                 // reset before each opening.
                 Inputs().SetLogoParams(0, kLogoBlock);
                 openLogo();
             },
             change.code,
             [this, change] {
                 if (std::string(change.control) == "transparency") {
                     child<QComboBox>("transparency")->setCurrentIndex(2);
                 } else {
                     child<QAbstractButton>(change.control)->click();
                 }
             },
             [this] {
                 EXPECT_EQ(Inputs().GetLogoParams(0), kLogoBlock) << "nothing taken before the answer";
             },
             [this, change](Answer answer) {
                 EXPECT_EQ(test::SimFrames(m_sim, change.code), std::vector<std::string>{change.frame});
                 // Late: the block becomes change.taken and nothing is told. Silent: the block is
                 // unchanged and the refusal text is the last thing told, except for the
                 // background, which has none.
                 if (answer == Answer::Late) {
                     EXPECT_EQ(Inputs().GetLogoParams(0), change.taken);
                     EXPECT_TRUE(told().empty());
                 } else {
                     EXPECT_EQ(Inputs().GetLogoParams(0), kLogoBlock);
                     if (change.refusal != nullptr) {
                         ASSERT_FALSE(told().empty());
                         EXPECT_EQ(told().back(), change.refusal);
                     }
                 }
             }});
    }
    run(cases);
}

TEST_F(OverlayConnectAsyncUiTest, ConnectionDialogReadsAndWritesTheDeviceWithoutHoldingTheWindow) {
    // Expected messages are looked up by key in the dialog's language texts, so they follow the
    // loaded language.
    const auto text = [](const char* key) { return GetLangText("ConnectConfigDlg", key); };
    const auto readingShown = [this] {
        EXPECT_TRUE(hintShown());
        EXPECT_FALSE(child<QLineEdit>("netIp")->isEnabled());
    };
    // Opens the dialog and unfolds its advanced section. The read this starts is settled by run
    // before the case acts.
    const auto expanded = [this] {
        openConnect();
        QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton);
    };
    const std::vector<Case> cases = {
        {"unfolding", [this] { openConnect(); }, "RNET",
         [this] { QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton); },
         [this, readingShown] {
             readingShown();
             EXPECT_TRUE(child<QGroupBox>("advancedGroup")->isVisible()) << "unfolds at once";
         },
         [this, text](Answer answer) {
             // Collects every request code in the order sent, not only the faulted one.
             std::vector<std::string> codes;
             for (const SimRequest& r : m_sim.Requests()) {
                 codes.push_back(r.code);
             }
             // Silent: the link ended with the network read, so the rate is not asked.
             const std::vector<std::string> expected = answer == Answer::Late
                                                           ? std::vector<std::string>{"RNET", "GCOM"}
                                                           : std::vector<std::string>{"RNET"};
             EXPECT_EQ(codes, expected);
             ASSERT_FALSE(told().empty());
             EXPECT_EQ(told().back(), text(answer == Answer::Late ? "strMessBox3" : "strMessBox1"));
             // The address and rate fields end with different values for a late and a silent
             // answer. Either way, the address field is enabled again.
             EXPECT_EQ(child<QLineEdit>("netIp")->text(), answer == Answer::Late
                                                              ? QStringLiteral("127.0.0.1")
                                                              : QStringLiteral("192.168.1.200"));
             EXPECT_EQ(child<QComboBox>("baudList")->currentText(),
                       answer == Answer::Late ? QStringLiteral("19200") : QStringLiteral("2400"));
             EXPECT_TRUE(child<QLineEdit>("netIp")->isEnabled());
         }},
        {"detecting", expanded, "RNET", [this] { child<QPushButton>("detectButton")->click(); }, readingShown,
         [this, text](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "RNET").size(), 1U);
             ASSERT_FALSE(told().empty());
             EXPECT_EQ(told().back(), text(answer == Answer::Late ? "strMessBox3" : "strMessBox1"));
         }},
        {"writing", expanded, "WNET",
         [this] {
             // A distinct last part, 42, lets the end check see whether the written address
             // reached the simulator.
             child<QLineEdit>("netIp")->setText(QStringLiteral("127.0.0.42"));
             child<QPushButton>("updateButton")->click();
         },
         [this] { EXPECT_TRUE(child<QLineEdit>("netIp")->isEnabled()) << "a write holds no control"; },
         [this, text](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "WNET").size(), 1U);
             ASSERT_FALSE(told().empty());
             EXPECT_EQ(told().back(), text(answer == Answer::Late ? "strMessBox6" : "strMessBox5"));
             if (answer == Answer::Late) {
                 // Only an answered write leaves the typed 42 in the simulator's identity data.
                 EXPECT_EQ(m_identity.Get().network[9], 42);
             }
         }},
        {"the serial rate",
         expanded,
         "SCOM",
         [this] {
             child<QComboBox>("baudList")->setCurrentIndex(3);
             child<QPushButton>("baudApply")->click();
         },
         {},
         [this, text](Answer answer) {
             EXPECT_EQ(test::SimFrames(m_sim, "SCOM"), std::vector<std::string>{"<SCOM,4>"});
             ASSERT_FALSE(told().empty());
             EXPECT_EQ(told().back(), text(answer == Answer::Late ? "strMessBox15" : "strMessBox16"));
             // The current-rate field reads 19200 only when the device took the change.
             EXPECT_EQ(child<QLineEdit>("currentBaud")->text() == QStringLiteral("19200"),
                       answer == Answer::Late);
         }},
    };
    run(cases);
}

TEST_F(OverlayConnectAsyncUiTest, ADialogClosedBeforeTheAnswerRunsNothingOnIt) {
    struct Closing {
        const char* name;
        std::function<void()> open;
        const char* code;
        std::function<void()> act; // none: the read as it opens
        bool dialogTells;          // the dialog itself tells the outcome, not the logic it calls
    };
    const std::vector<Closing> cases = {
        {"base map while it reads", [this] { openBaseMaps(); }, "GBGP", {}, true},
        {"base map clearing", [this] { openBaseMaps(); }, "CLBG",
         [this] { child<QPushButton>("clearDevice")->click(); }, true},
        {"logo shown", [this] { openLogo(); }, "SLGE", [this] { child<QCheckBox>("show")->click(); }, true},
        {"connection reads", [this] { openConnect(); }, "RNET",
         [this] { QTest::mouseClick(child<QPushButton>("advancedButton"), Qt::LeftButton); }, false},
    };
    // With an act, the dialog is opened and settled before the fault, so only the act's request is
    // held. Without one, the fault comes first, so the read made while opening is the one held.
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialog.reset();
        Relink(m_sim);
        if (c.act) {
            c.open();
            ASSERT_NO_FATAL_FAILURE(settle());
            Fault(m_sim, Answer::Late, c.code);
            c.act();
        } else {
            Fault(m_sim, Answer::Late, c.code);
            c.open();
        }
        // Closed once the device has the request and before it answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return test::SimFrames(m_sim, c.code).size() == 1U; }, 10000));
        EXPECT_FALSE(Settled());
        // The dialog is destroyed while its request waits. The late answer that follows must find
        // nothing to run on.
        m_dialog.reset();
        ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 15000));
        QCoreApplication::processEvents();
        // Nothing ran on the closed dialog (the sanitizer tells).
        if (c.dialogTells) {
            // Silence is required only where the dialog itself tells the outcome. The connection
            // dialog's logic may still tell after the dialog is gone.
            EXPECT_TRUE(told().empty());
        }
    }
}

} // namespace
} // namespace quorlen
