// The front-matrix panel and its dialogs, driven through their widgets against a front matrix on loopback.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "matrix/ui/FrontMatrixLoginDlg.h"
#include "matrix/ui/PreMatrxiConfigDlg.h"
#include "matrix/ui/PrePositionMatrixSwitchDialog.h"
#include "model/InputManager.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"
#include "platform/Workers.h"
#include "shell/Singletons.h"
#include "shell/UserData.h"
#include "support/FrontMatrixServer.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/UiNotifier.h"
#include "widgets/WaittingMsg.h"

namespace quorlen {
namespace {

using Ids = std::vector<std::string>;

// Uses EXPECT instead of ASSERT, since googletest allows fatal assertions only in functions
// returning void. A missing child is reported with its name, and nullptr is returned.
template <class T> T* child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class FrontMatrixDialogsTest : public test::DataHomeTest {
protected:
    // Each setting replaced here is restored by the destructor in reverse order.
    FrontMatrixDialogsTest() {
        m_previous = SetUiNotifier(m_notifier);
        // The end of a switch comes back to this thread, as in the program; without it the job would
        // run the panel's end on its worker.
        SetGuiThread([this](std::function<void()> call) {
            // m_receiver lives on the test's thread, so a queued invocation on it runs the call
            // the next time this thread processes events.
            QMetaObject::invokeMethod(&m_receiver, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
        // The program's popup: a switch runs behind it, and its modal loop keeps the window's events flowing.
        m_previousPopup = SetBusyPopup(std::make_shared<QtBusyPopup>());
    }
    // Also signs out, because several tests sign in at a chosen level.
    ~FrontMatrixDialogsTest() override {
        SetBusyPopup(m_previousPopup);
        SetGuiThread({});
        SetUiNotifier(m_previous);
        SetCurrentUser(tagUserData{});
    }

    // A failed save stops only this helper; the calling test goes on and is marked as failed.
    void Store(const CPreMatrixData& data) { ASSERT_TRUE(data.Save()); }

    // Four inputs on loopback, with a CRLF-separated wiring of front output to device input;
    // MakeInputNames builds one name per input from m_inputNum.
    CPreMatrixData FourInputs() const {
        CPreMatrixData d;
        d.m_inputNum = "4";
        d.m_matrixLink = "127.0.0.1";
        d.m_matrixConnects = "2=5\r\n1=3";
        d.MakeInputNames();
        return d;
    }

    // Each panel talks to this test's server with a 10000 ms timeout; time-out tests shorten it
    // afterwards.
    std::unique_ptr<CPrePositionMatrixSwitchDialog> Panel() {
        auto panel = std::make_unique<CPrePositionMatrixSwitchDialog>();
        panel->Http().SetPort(m_server.Port());
        panel->Http().SetTimeout(std::chrono::milliseconds(10000));
        return panel;
    }

    // Runs a switch to its end; the event loop runs meanwhile, as the exchanges are a background job.
    static void SwitchAndWait(CPrePositionMatrixSwitchDialog& panel,
                              const std::function<void()>& start = {}) {
        // The spy exists before the switch starts, so an end that comes quickly is still counted.
        QSignalSpy ended(&panel, &CPrePositionMatrixSwitchDialog::switchEnded);
        if (start) {
            start();
        } else {
            panel.OnSwitchToOutput();
        }
        // The wait runs the event loop for up to 30000 ms, so the end queued through the
        // GUI-thread hook can arrive.
        ASSERT_TRUE(ended.wait(30000));
        EXPECT_FALSE(panel.IsSwitching());
    }

    // A plain QObject on the test's thread, used only as the target of the queued calls set up in
    // the constructor.
    QObject m_receiver;
    // The loopback front matrix the panels talk to; it records each request with its method and
    // path.
    test::FrontMatrixServer m_server;
    std::shared_ptr<BusyPopup> m_previousPopup;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previous;
};

TEST_F(FrontMatrixDialogsTest, ConfigurationSavesTheNamesHostAndWiring) {
    CPreMatrixData start = FourInputs();
    start.m_SwitchStatus = {{1, 2}};
    start.m_loginUser = "admin";
    CPreMatrxiConfigDlg dialog(start);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("矩阵配置"));
    auto* count = child<QLineEdit>(dialog, "inputCount");
    auto* link = child<QLineEdit>(dialog, "matrixLink");
    auto* wiring = child<QPlainTextEdit>(dialog, "matrixConnects");
    EXPECT_EQ(count->text(), QStringLiteral("4"));
    EXPECT_EQ(link->text(), QStringLiteral("127.0.0.1"));
    // The CRLF wiring is shown with plain line breaks.
    EXPECT_EQ(wiring->toPlainText(), QStringLiteral("2=5\n1=3"));
    EXPECT_TRUE(child<QLineEdit>(dialog, "switchTemplate")->text().isEmpty());

    // The down button lowers the count from 4 to 3.
    QTest::mouseClick(child<QToolButton>(dialog, "inputCountDown"), Qt::LeftButton);
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    link->setText(QStringLiteral("10.0.0.7"));
    wiring->setPlainText(QStringLiteral("1=3\n\n3=6"));
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const CPreMatrixData edited = dialog.GetData();
    EXPECT_EQ(edited.m_inputNum, "3");
    EXPECT_EQ(edited.m_matrixLink, "10.0.0.7");
    // Saving turns the line breaks back into CRLF, and the empty line stays as an empty line:
    // "1=3\n\n3=6" becomes "1=3\r\n\r\n3=6".
    EXPECT_EQ(edited.m_matrixConnects, "1=3\r\n\r\n3=6");
    // The names are rebuilt to match the new count of 3.
    EXPECT_EQ(edited.m_matrixInputName, (Ids{"矩阵输入1", "矩阵输入2", "矩阵输入3"}));
    // What the dialog does not show stays.
    EXPECT_EQ(edited.m_SwitchStatus, start.m_SwitchStatus);
    EXPECT_EQ(edited.m_loginUser, "admin");
    CPreMatrixData stored;
    ASSERT_TRUE(stored.Load());
    // The save wrote the file: what is loaded back equals what the dialog returns.
    EXPECT_EQ(stored, edited);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(FrontMatrixDialogsTest, EscapeKeepsTheDataAndWritesNothing) {
    CPreMatrxiConfigDlg dialog(FourInputs());
    // The invalid count is never checked, because Escape rejects the dialog before anything is
    // saved.
    child<QLineEdit>(dialog, "inputCount")->setText(QStringLiteral("abc"));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetData(), FourInputs());
    // Nothing was written, so the data file does not exist.
    EXPECT_FALSE(std::filesystem::exists(CPreMatrixData::FilePath()));
}

TEST_F(FrontMatrixDialogsTest, PanelListsTheStoredInputsAndSwitchesThroughTheFrontMatrix) {
    Store(FourInputs());
    auto panel = Panel();
    auto* inputs = child<QComboBox>(*panel, "inputCombo");
    ASSERT_EQ(inputs->count(), 4);
    EXPECT_EQ(inputs->itemText(2), QStringLiteral("矩阵输入3"));
    EXPECT_EQ(inputs->currentIndex(), 0);
    // No switch has run yet, so the map is empty.
    EXPECT_TRUE(panel->GetMatrixData().empty());

    QSignalSpy changed(panel.get(), &CPrePositionMatrixSwitchDialog::matrixDataChanged);
    inputs->setCurrentIndex(2);
    auto* output = child<QLineEdit>(*panel, "outputEdit");
    // keyClicks types '-', '2' and 'x'; only the digit is accepted.
    QTest::keyClicks(output, QStringLiteral("-2x"));
    EXPECT_EQ(output->text(), QStringLiteral("2")); // digits only
    SwitchAndWait(*panel,
                  [&] { QTest::mouseClick(child<QPushButton>(*panel, "switchButton"), Qt::LeftButton); });

    // One switch makes four requests, in this order.
    EXPECT_EQ(m_server.Methods(), (Ids{"login", "get_devices", "get_channels", "connect_channel"}));
    EXPECT_EQ(test::QueryValue(m_server.Paths().back(), "c_id"), "13");
    EXPECT_EQ(test::QueryValue(m_server.Paths().back(), "rx_id"), "22");
    EXPECT_EQ(changed.count(), 1);
    // Front output 2 feeds device input 5, now from front input 3.
    EXPECT_EQ(panel->GetMatrixData(), (FrontMatrixMap{{"5", "3"}}));
    CPreMatrixData stored;
    ASSERT_TRUE(stored.Load());
    // The stored status maps front output 2 to front input 3, because combo index 2 is the third
    // input.
    EXPECT_EQ(stored.m_SwitchStatus, (std::map<int, int>{{2, 3}}));
    EXPECT_TRUE(m_notifier->Texts().empty());

    // The button beside the list and the keys of a dialog do nothing here.
    QTest::mouseClick(child<QPushButton>(*panel, "moreButton"), Qt::LeftButton);
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    QTest::keyClick(panel.get(), Qt::Key_Return);
    // The request count stays at the four the switch made.
    EXPECT_EQ(m_server.Requests().size(), 4u);
}

TEST_F(FrontMatrixDialogsTest, AFrontMatrixThatDoesNotAnswerIsToldAndTheChoiceIsKept) {
    Store(FourInputs());
    auto panel = Panel();
    // With a 200 ms timeout the silent login fails quickly.
    panel->Http().SetTimeout(std::chrono::milliseconds(200));
    m_server.SetAnswer("login", test::FrontMatrixServer::Answer::Silent);
    child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
    SwitchAndWait(*panel);
    EXPECT_EQ(m_notifier->Texts(), Ids{"前置矩阵没有应答！"});
    EXPECT_EQ(m_server.Methods(), Ids{"login"});
    // The choice is kept although the switch failed. The wiring "1=3" sends front output 1 to
    // device input 3, and combo index 0 is input 1, which gives {"3", "1"}.
    EXPECT_EQ(panel->GetMatrixData(), (FrontMatrixMap{{"3", "1"}}));
}

TEST_F(FrontMatrixDialogsTest, ASwitchAgainstASilentFrontMatrixLeavesTheWindowLiveAndToldOfTheTimeOut) {
    Store(FourInputs());
    auto panel = Panel();
    panel->Http().SetTimeout(std::chrono::milliseconds(1500));
    m_server.SetAnswer("login", test::FrontMatrixServer::Answer::Silent);
    child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
    QSignalSpy ended(panel.get(), &CPrePositionMatrixSwitchDialog::switchEnded);
    // The switch runs behind the busy popup, whose loop runs timers while the front matrix keeps silent.
    bool timerRan = false;
    bool switchingThen = false;
    test::WhenVisible<CWaittingMsg> popup([&](CWaittingMsg*) {
        // A zero timer queued on the panel runs only if the popup's loop dispatches timers;
        // whether the panel is still switching is recorded at that moment.
        QTimer::singleShot(0, panel.get(), [&] {
            timerRan = true;
            switchingThen = panel->IsSwitching();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 1000));
        // Only one login is recorded below, so this press added no request.
        panel->OnSwitchToOutput(); // a second press meanwhile sends nothing
    });
    panel->OnSwitchToOutput();
    EXPECT_TRUE(panel->IsSwitching()) << "the press returned at once";
    ASSERT_TRUE(ended.wait(30000));
    // Exactly one popup and exactly one end for the two presses.
    EXPECT_EQ(popup.Count(), 1);
    EXPECT_TRUE(switchingThen);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(m_notifier->Texts(), Ids{"前置矩阵没有应答！"});
    EXPECT_EQ(m_server.Methods(), Ids{"login"});
}

// Escape on the busy popup stops the exchanges at once, long before the front matrix's deadline.
TEST_F(FrontMatrixDialogsTest, EscapeOnThePopupStopsTheSwitch) {
    Store(FourInputs());
    auto panel = Panel();
    // The 20000 ms timeout is far above the 10-second bound checked below, so ending in time can
    // only come from the Escape.
    panel->Http().SetTimeout(std::chrono::milliseconds(20000));
    m_server.SetAnswer("login", test::FrontMatrixServer::Answer::Silent);
    child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
    QSignalSpy ended(panel.get(), &CPrePositionMatrixSwitchDialog::switchEnded);
    test::WhenVisible<CWaittingMsg> popup([&](CWaittingMsg* dialog) {
        // Escape is pressed only after the login has reached the server, so the stop falls in the
        // middle of an exchange.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().size() == 1; }, 5000));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const auto start = std::chrono::steady_clock::now();
    panel->OnSwitchToOutput();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.Count() == 1 && !panel->IsSwitching(); }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The end may already have been emitted, or may still be queued.
    EXPECT_TRUE(ended.count() == 1 || ended.wait(5000));
    EXPECT_EQ(m_server.Methods(), Ids{"login"});
    EXPECT_TRUE(m_notifier->Texts().empty())
        << "the operator's own stop is not told as a silent front matrix";
}

TEST_F(FrontMatrixDialogsTest, AQuitDuringASwitchEndsItAtOnceAndNothingIsSentAfter) {
    using Answer = test::FrontMatrixServer::Answer;
    // Each round uses its own server, with every method answering the same way.
    for (const Answer answer : {Answer::Silent, Answer::Slow}) {
        SCOPED_TRACE(answer == Answer::Silent ? "silent" : "slow");
        test::FrontMatrixServer server;
        for (const char* method : {"login", "get_devices", "get_channels", "connect_channel"}) {
            server.SetAnswer(method, answer);
        }
        Store(FourInputs());
        auto panel = Panel();
        // Points this round's panel away from the fixture's server, to the server of this round.
        panel->Http().SetPort(server.Port());
        panel->Http().SetTimeout(std::chrono::milliseconds(20000)); // far beyond the quit's bound
        child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
        QSignalSpy ended(panel.get(), &CPrePositionMatrixSwitchDialog::switchEnded);
        // The quit comes while the busy popup is up, as an operator's would.
        std::chrono::steady_clock::duration quitTook{};
        test::WhenVisible<CWaittingMsg> popup([&](CWaittingMsg* dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 5000));
            const auto quit = std::chrono::steady_clock::now();
            StopAllWorkers(); // the quit: stops and joins every worker, the switch's included
            quitTook = std::chrono::steady_clock::now() - quit;
            // The program's exit then ends every modal loop, this popup's included.
            dialog->done(CWaittingMsg::kEndClosed);
        });
        panel->OnSwitchToOutput();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup.Count() == 1 && !panel->IsSwitching(); }, 10000));
        // The stop returned within 2 seconds although every exchange was allowed 20 seconds.
        EXPECT_LT(quitTook, std::chrono::seconds(2));
        QCoreApplication::processEvents();
        EXPECT_EQ(server.Methods(), Ids{"login"});
        EXPECT_EQ(ended.count(), 0); // the closing program is told nothing
        EXPECT_TRUE(m_notifier->Texts().empty());
        // Closing, a new press sends nothing either.
        panel->OnSwitchToOutput();
        QCoreApplication::processEvents();
        EXPECT_EQ(server.Requests().size(), 1u);
        // The loop's second round presses again after this call.
        EndClosing();
        panel.reset();
    }
}

TEST_F(FrontMatrixDialogsTest, RefusalsOfTheFrontMatrixStayQuiet) {
    Store(FourInputs());
    auto panel = Panel();
    m_server.SetAnswer("login", test::FrontMatrixServer::Answer::NotFound);
    // The chain goes on after the refused login, and with the channel list the server gives here
    // it stops before connect_channel, without telling the operator anything.
    m_server.SetChannels({"11"});
    // Index 3 is the fourth input.
    child<QComboBox>(*panel, "inputCombo")->setCurrentIndex(3);
    child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
    SwitchAndWait(*panel);
    EXPECT_EQ(m_server.Methods(), (Ids{"login", "get_devices", "get_channels"}));
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(FrontMatrixDialogsTest, TheConfigurationButtonReplacesTheDataWhateverTheDialogEnds) {
    Store(FourInputs());
    auto panel = Panel();
    QSignalSpy changed(panel.get(), &CPrePositionMatrixSwitchDialog::matrixDataChanged);
    {
        // Scoped, so that the cancel below is the only watcher of the second dialog.
        test::WhenVisible<CPreMatrxiConfigDlg> edit([](CPreMatrxiConfigDlg* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("inputCount"))->setText(QStringLiteral("2"));
            dialog->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        });
        // The saved count of 2 rebuilds the combo with two items and emits one change.
        QTest::mouseClick(child<QPushButton>(*panel, "matrixConfigButton"), Qt::LeftButton);
        EXPECT_EQ(edit.Count(), 1);
        EXPECT_EQ(child<QComboBox>(*panel, "inputCombo")->count(), 2);
        EXPECT_EQ(changed.count(), 1);
    }

    // Installed after the first watcher's block has ended, so only this watcher answers the second
    // dialog.
    test::WhenVisible<CPreMatrxiConfigDlg> cancel([](CPreMatrxiConfigDlg* dialog) { dialog->reject(); });
    panel->OnMatrixConfig();
    EXPECT_EQ(cancel.Count(), 1);
    EXPECT_EQ(child<QComboBox>(*panel, "inputCombo")->count(), 2);
    // After the cancel, the data still holds the count saved by the first dialog.
    EXPECT_EQ(panel->Data().m_inputNum, "2");
}

TEST_F(FrontMatrixDialogsTest, OnlyAnAdministratorChangesTheLoginAndThePasswordStaysHidden) {
    Store(FourInputs());
    auto panel = Panel();
    test::SignInAs(kLevelNormalUser);
    // A normal user gets a text and no dialog.
    panel->OnLoginSettings();
    EXPECT_EQ(m_notifier->Texts(), Ids{"只有管理员可以修改矩阵登录！"});
    m_notifier->Clear();

    test::SignInAs(kLevelAdministrator);
    test::WhenVisible<FrontMatrixLoginDlg> login([](FrontMatrixLoginDlg* dialog) {
        auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("loginUser"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("loginPassword"));
        EXPECT_EQ(user->text(), QStringLiteral("vomk"));
        // The stored password is not put back into the edit; the user name is.
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        user->setText(QStringLiteral("op"));
        password->setText(QStringLiteral("n3w s&cret"));
        dialog->accept();
    });
    panel->OnLoginSettings();
    ASSERT_EQ(login.Count(), 1);
    CPreMatrixData stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.m_loginUser, "op");
    EXPECT_EQ(stored.m_loginPassword, "n3w s&cret");

    child<QLineEdit>(*panel, "outputEdit")->setText(QStringLiteral("1"));
    SwitchAndWait(*panel);
    // The new credentials reach the first request percent-encoded: the space becomes %20 and the &
    // becomes %26.
    EXPECT_EQ(m_server.Paths().front(), "/api/?v=1&method=login&username=op&password=n3w%20s%26cret");
}

TEST_F(FrontMatrixDialogsTest, ThePanelScrollsInItsOwnSteps) {
    auto panel = Panel();
    // The size is kept small so the vertical scroll bar has a range to check.
    panel->resize(120, 100);
    panel->show();
    QApplication::processEvents();
    EXPECT_EQ(panel->verticalScrollBar()->singleStep(), 3);
    EXPECT_EQ(panel->verticalScrollBar()->pageStep(), 15);
    EXPECT_EQ(panel->horizontalScrollBar()->singleStep(), 10);
    EXPECT_EQ(panel->horizontalScrollBar()->pageStep(), 50);
    EXPECT_GT(panel->verticalScrollBar()->maximum(), 0);
}

TEST_F(FrontMatrixDialogsTest, TheMainWindowShowsThePanelAndItsMapInTheSourceList) {
    CPreMatrixData data = FourInputs();
    data.m_SwitchStatus = {{1, 4}};
    Store(data);
    CInputManager* inputs = GetInputManager();
    inputs->RemoveAllPorts();
    tagBasePort port;
    port.name = "DVI3";
    port.portType = 8;
    port.address = 3;
    // A single source port, named DVI3 and at address 3.
    inputs->AddPort(port);

    test::EnglishPack pack;
    pack.Use();
    test::SignInAs(kLevelAdministrator);
    CMainFrame frame(test::Context(), test::Subsystems());
    COutlookBar* source = frame.GetSourcePane();
    // The panel is the third of the source pane's three pages.
    ASSERT_EQ(source->GetPageCount(), 3);
    auto* panel = qobject_cast<CPrePositionMatrixSwitchDialog*>(source->GetPage(2));
    ASSERT_NE(panel, nullptr);
    frame.RefreshSourceTree();
    ASSERT_EQ(frame.GetSourceTree()->topLevelItemCount(), 1);
    // Address 3 is wired from front output 1 ("1=3"), and the stored status sends front input 4 to
    // output 1, so the label ends in 4. The switch below, from combo index 1, makes it 2.
    EXPECT_EQ(frame.GetSourceTree()->topLevelItem(0)->text(0), QStringLiteral("DVI3(DVI)(矩阵输出4)"));

    // A switch changes the label at once.
    panel->Http().SetPort(m_server.Port());
    panel->findChild<QComboBox*>(QStringLiteral("inputCombo"))->setCurrentIndex(1);
    panel->findChild<QLineEdit*>(QStringLiteral("outputEdit"))->setText(QStringLiteral("1"));
    SwitchAndWait(*panel, [&] {
        panel->OnSwitchToOutput();
        // Checked inside the start callback, right after the press and before SwitchAndWait waits
        // for the end.
        EXPECT_EQ(frame.GetSourceTree()->topLevelItem(0)->text(0), QStringLiteral("DVI3(DVI)(矩阵输出2)"));
    });
    // Flushes deleted widgets, restores the language pack and renews the input model the test
    // changed, so later tests do not see the DVI3 port.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pack.Restore();
    test::Renew(test::Context().Model().inputs);
}

} // namespace
} // namespace quorlen
