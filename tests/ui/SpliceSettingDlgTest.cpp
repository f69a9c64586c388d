// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>

#include "DeviceUiTest.h"
#include "TwoByTwoWallTest.h"
#include "WindowScript.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/GlobalManager.h"
#include "shell/Singletons.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "wall/WallViewModel.h"
#include "wall/ui/DialogSynSet.h"
#include "wall/ui/DlgSyncInput.h"
#include "wall/ui/GridView.h"
#include "wall/ui/SpliceSettingDlg.h"
#include "widgets/CommandRegistry.h"
#include "widgets/ReadingGate.h"
#include "widgets/ResolutionEditDlg.h"

namespace quorlen {
namespace {

// The dialog over the real canvas of a 2 x 2 wall of 1024 x 768 screens holding one window.
class SpliceSettingDlgTest : public test::TwoByTwoWallTest<test::DeviceUiTest> {
protected:
    // Sets the layout pauses to zero so the tests do not wait them out, names four wall outputs,
    // and gives the layout 4 horizontal and 4 vertical grid lines before building the wall. After
    // loading the window list and building the canvas, it clears the simulator's requests so each
    // test sees only its own frames.
    void SetUp() override {
        TwoByTwoWallTest::SetUp();
        Waits w = GetWaits();
        w.layoutApplyPause = std::chrono::milliseconds(0);
        w.layoutOutputListPause = std::chrono::milliseconds(0);
        SetWaits(w);
        test::SetWallOutputs({{1, "O1"}, {2, "O2"}, {3, "O3"}, {4, "O4"}});
        m_layout.nHorzLines = 4;
        m_layout.nVertLines = 4;
        BuildWall();
        // In the program the scene refresh's worker takes the window list in, reading each cut.
        std::async(std::launch::async, [this] {
            m_model.LoadWindowList(std::vector<std::int32_t>{1, 1, 5, 1, 0, 0, 0, 499, 399}, 0);
        }).get();
        MakeCanvas();
        m_sim.ClearRequests();
    }
    void TearDown() override {
        // The apply task's worker ends before the managers it reads go away.
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [] {}; // the process's queue cannot be restarted
        // The no-op hook must be installed before RestartManagers, which would otherwise try to
        // stop the shared send queue.
        GetInitialManager()->SetHooks(hooks);
        test::RestartManagers();
        // The view is released before the outputs are cleared and the base fixture tears the wall
        // down.
        m_view.reset();
        test::SetWallOutputs({});
        TwoByTwoWallTest::TearDown();
    }

    // The dialog's reads as it opens, its layout sequence and every reply are in.
    static void Settle(const CSpliceSettingDlg& dialog) {
        // Waits up to 10 seconds until the gate is not reading, no apply is running and no device
        // call is outstanding. A dialog with no gate counts as not reading.
        EXPECT_TRUE(QTest::qWaitFor(
            [&dialog] {
                return !(dialog.Gate() && dialog.Gate()->Reading()) && !dialog.Applying() &&
                       GetCommunicateManager()->Calls().Outstanding() == 0;
            },
            10000));
    }

    // Finds a child by object name; a missing child fails the test with that name.
    template <class T> static T* Child(QWidget& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
};

TEST_F(SpliceSettingDlgTest, OkOnTheFirstWallShutsTheWallAsksThenAppliesTheLayout) {
    // The dialog works on a copy of the wall's layout, so the test can read back what OK writes
    // into it.
    tagSpliceModel record = m_layout;
    // The main window's output list, handed in by whoever opens the dialog.
    int outputListRefreshes = 0;
    SpliceChildDialogs children = SpliceChildDialogs::Standard();
    children.refreshOutputList = [&] { ++outputListRefreshes; };
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view, nullptr, children);
    Settle(dialog);
    EXPECT_EQ(dialog.windowTitle().toStdString(),
              "Setting for screen joint(Screen wall1)- Normal jointing scheme");
    EXPECT_FALSE(Child<QGroupBox>(dialog, "syncGroup")->isHidden());
    // The opening reads the sync state; nothing is changed on the device.
    for (const std::string& frame : Frames(m_sim)) {
        EXPECT_TRUE(frame.rfind("<SACT", 0) != 0 && frame.rfind("<SHUT", 0) != 0) << frame;
    }
    m_sim.ClearRequests();

    // Asks for a 3 x 1 wall in place of the 2 x 2 one.
    Child<QSpinBox>(dialog, "columns")->setValue(3);
    Child<QSpinBox>(dialog, "rows")->setValue(1);
    // The question comes once the wall is shut and asynchronous; No keeps it so and writes nothing.
    m_notifier->QueueAnswer(kIdNo);
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    Settle(dialog);
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Apply the layout settings?"}));
    const std::vector<std::string> refused = Frames(m_sim);
    // After No there are exactly three frames, and no layout frame is among them. The page still
    // has 4 screens but no windows, because the shut already emptied the wall.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "<SACT,1,0,0,-1,-1>");
    EXPECT_EQ(refused[1], "<SHUT,0A>");
    EXPECT_EQ(refused[2].rfind("<SYNC,1,0,", 0), 0u);
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_EQ(m_view->Page().GetWindowCount(0), 0);
    EXPECT_EQ(m_view->Page().GetScreenCount(0), 4);
    // Declining leaves the dialog rejected, and the output list is not refreshed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(outputListRefreshes, 0);

    m_sim.ClearRequests();
    m_notifier->QueueAnswer(kIdYes);
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    Settle(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<std::string> sent = Frames(m_sim);
    // After Yes come the same three frames, then the layout frame and one SOPS per screen of the 3
    // x 1 wall. The first screen spans 0 to 1023 and the third spans 2048 to 3071.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], "<SACT,1,0,0,-1,-1>");
    EXPECT_EQ(sent[1], "<SHUT,0A>");
    EXPECT_EQ(sent[2].rfind("<SYNC,1,0,", 0), 0u);
    EXPECT_EQ(sent[3], "<WCN1,1,60,1344,1024,24,136,0,806,768,3,6,0,6500,1,3,0,0,4,4,0>");
    EXPECT_EQ(sent[4], "<SOPS,1A,1,0,0,1023,767>");
    EXPECT_EQ(sent[6], "<SOPS,3A,3,2048,0,3071,767>");
    EXPECT_EQ(record.nHorzScreens, 3);
    // 3 screens of 1024 give a total width of 3072.
    EXPECT_EQ(record.nTotalWidth, 3072);
    EXPECT_EQ(m_model.GetWindowCount(0), 0);
    EXPECT_EQ(m_view->Page().GetScreenCount(0), 3);
    EXPECT_EQ(m_view->Page().GetLayout().nHorzScreens, 3);
    // The output-list callback runs only after a layout is applied, so it runs once here.
    EXPECT_EQ(outputListRefreshes, 1);
}

TEST_F(SpliceSettingDlgTest, OtherWallsHideTheSyncGroupAndSendNoSync) {
    // Makes the third wall current and brings the view in line, so the dialog opens on a wall
    // other than the first.
    m_model.SetCurrentWall(2);
    m_view->SyncFromModel();
    tagSpliceModel record;
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view);
    Settle(dialog);
    EXPECT_TRUE(Child<QGroupBox>(dialog, "syncGroup")->isHidden());
    m_sim.ClearRequests();
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    Settle(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(test::SimFrames(m_sim, "SYNC").empty());
    // A wall other than the first gets its layout frame as WCN3 and sends no SYNC frame at all.
    EXPECT_EQ(test::SimFrames(m_sim, "WCN3").size(), 1u);
}

TEST_F(SpliceSettingDlgTest, EnterEditsAFieldAndNeverClosesAndEscapeIsSwallowed) {
    tagSpliceModel record = m_layout;
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view);
    Settle(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSpinBox* columns = Child<QSpinBox>(dialog, "columns");
    columns->setFocus();
    // Return in the columns field and Escape on the dialog must both leave it open.
    QTest::keyClick(columns, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    QSpinBox* hSpace = Child<QSpinBox>(dialog, "hSpace");
    // The new spacing stays pending until Return is pressed in that field.
    hSpace->setValue(40);
    EXPECT_FALSE(dialog.Setting().IsApplied());
    hSpace->setFocus();
    QTest::keyClick(hSpace, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Setting().IsApplied());
    // The second screen starts at 1064, the first screen's 1024 pixels plus the 40 spacing.
    EXPECT_EQ(dialog.Setting().Screens()[1].left, 1064);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(SpliceSettingDlgTest, APendingEditIsOfferedBeforeAnotherScreenIsChosen) {
    tagSpliceModel record = m_layout;
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view);
    Settle(dialog);
    Child<QSpinBox>(dialog, "hSpace")->setValue(40);
    m_notifier->QueueAnswer(kIdYes);
    // A click on the second cell of the preview.
    const auto& m = dialog.Setting().Preview();
    // HorzPitch() + 5 is just past one column pitch, so the click lands on the second cell.
    QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("splicePreview")), Qt::LeftButton, {},
                      QPoint(m.HorzPitch() + 5, 5));
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{
                  "Settings have been changed without apply, apply it or not?[YES] Apply; [NO] Abort;"}));
    // Answering Yes applies the pending spacing and then moves the selection to screen 1.
    EXPECT_EQ(dialog.Setting().SelectedScreen(), 1);
    EXPECT_EQ(Child<QListWidget>(dialog, "screenList")->currentRow(), 1);
    EXPECT_EQ(dialog.Setting().Screens()[1].left, 1064);
}

TEST_F(SpliceSettingDlgTest, WithoutALayoutRecordTheDialogEndsWithCancel) {
    CSpliceSettingDlg dialog(test::Context().Model(), nullptr, *m_view);
    Settle(dialog);
    // With no record the dialog reports the problem and closes with Cancel, and nothing is sent.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Screen wall property parameter, invalid parameter"}));
    EXPECT_TRUE(Frames(m_sim).empty());
}

TEST_F(SpliceSettingDlgTest, GridLinesAndSyncButtonsActAtOnce) {
    tagSpliceModel record = m_layout;
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view);
    Settle(dialog);
    m_sim.ClearRequests();
    // Two columns and three rows go out as one WLGN frame, and the wall model takes the two as
    // nHorzLines.
    Child<QSpinBox>(dialog, "gridColumns")->setValue(2);
    Child<QSpinBox>(dialog, "gridRows")->setValue(3);
    QTest::mouseClick(Child<QPushButton>(dialog, "updateGridLines"), Qt::LeftButton);
    Settle(dialog);
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<WLGN,1,3,2>"}));
    EXPECT_EQ(m_model.GetWallLayout(0).nHorzLines, 2);
    EXPECT_EQ(record.nHorzLines, 4); // the dialog's record is not changed by it

    // Sets the simulated wall's sync state, which the read button then shows as "Asynchronous
    // output".
    m_chassis.Walls().With([](SimWallState& s) { s.sync = {"1", "0", "-1", "0"}; });
    Child<QPushButton>(dialog, "syncRead")->click();
    Settle(dialog);
    EXPECT_EQ(Child<QLineEdit>(dialog, "syncCurrent")->text().toStdString(), "Asynchronous output");
}

// "Apply" of the sync group opens the sync dialogs and sends what the operator chose in them.
TEST_F(SpliceSettingDlgTest, TheSyncGroupOpensTheSyncDialogsAndSendsTheirChoice) {
    CInputManager* inputs = GetInputManager();
    // Starts with no ports, then adds three whose keys are 0, 1 and 2, taken from the port count
    // at each add.
    inputs->RemoveAllPorts();
    const auto addPort = [inputs](std::int32_t address, int displayType, const std::string& name) {
        tagBasePort p;
        p.key = static_cast<std::int32_t>(inputs->GetPortCount());
        p.address = address;
        p.displayType = displayType;
        p.name = name;
        inputs->AddPort(p);
    };
    // The first input cannot carry the sync: taking it unasked would be wrong.
    addPort(1, 8, "DVI-1");
    addPort(2, 9, "DP-2");
    addPort(4, 38, "HDMI-4");
    // Each case gives the dialog's screen mode, the simulated sync source, the sync-mode entry to
    // pick, what to do in the child dialog, and the SYNC frames expected.
    struct Case {
        const char* name;
        int screenMode;
        std::string gyncSource;
        int entry;
        std::function<void()> answer; // acts on the child dialog while it is up
        std::vector<std::string> sent;
    };
    const auto chooseInput = [](int entry, bool compensation) {
        return [entry, compensation] {
            auto* d = qobject_cast<CDlgSyncInput*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            auto* list = d->findChild<QComboBox*>(QStringLiteral("portList"));
            // Of the three ports, the input dialog lists two.
            ASSERT_EQ(list->count(), 2);
            list->setCurrentIndex(entry);
            if (compensation) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("advancedButton")),
                                  Qt::LeftButton);
                d->findChild<QRadioButton*>(QStringLiteral("option1"))->setChecked(true);
            }
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        };
    };
    const auto backplane = [](bool compensation) {
        return [compensation] {
            auto* d = qobject_cast<CDlgSyncToBackBoard*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            if (compensation) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("advancedButton")),
                                  Qt::LeftButton);
                d->findChild<QRadioButton*>(QStringLiteral("option1"))->setChecked(true);
            }
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        };
    };
    // Closing the child dialog sends nothing and shows no message.
    const auto cancel = [] { QApplication::activeModalWidget()->close(); };
    const std::vector<Case> cases = {
        {"input, native", 0, "-1", 1, chooseInput(0, false), {"<SYNC,1,1,2,0>"}},
        {"input, compensated", 0, "-1", 1, chooseInput(1, true), {"<SYNC,1,1,4,1>"}},
        {"input cancelled", 0, "-1", 1, cancel, {}},
        {"backplane, compensated", 0, "4", 2, backplane(true), {"<SYNC,1,2,4,1>"}},
        {"backplane cancelled", 0, "4", 2, cancel, {}},
        // The reduced list's second entry is the backplane, sent whatever the source.
        {"backplane of the reduced list", 1, "-1", 1, backplane(true), {"<SYNC,1,2,-1,1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the first wall's simulated sync state before the dialog opens and reads
        // it.
        m_chassis.Walls().With([&](SimWallState& s) { s.sync[0] = {"1", "0", c.gyncSource, "0"}; });
        tagSpliceModel record = m_layout;
        CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view, nullptr,
                                 SpliceChildDialogs::Standard(), c.screenMode);
        Settle(dialog);
        Child<QComboBox>(dialog, "syncModes")->setCurrentIndex(c.entry);
        m_sim.ClearRequests();
        m_notifier->Clear();
        bool answered = false;
        // A zero-delay timer fires only once OnApplySync has opened the child dialog and is in its
        // event loop, so the answer acts on that dialog while it is up.
        QTimer::singleShot(0, [&] {
            c.answer();
            answered = true;
        });
        dialog.OnApplySync();
        Settle(dialog);
        EXPECT_TRUE(answered);
        EXPECT_EQ(test::SimFrames(m_sim, "SYNC"), c.sent);
        // The success message appears only when a SYNC frame was sent.
        EXPECT_EQ(m_notifier->Texts(),
                  c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Sync set success"});
    }
    inputs->RemoveAllPorts();
}

TEST_F(SpliceSettingDlgTest, TheTimingButtonsOpenTheEditorOnTheStore) {
    tagSpliceModel record = m_layout;
    CSpliceSettingDlg dialog(test::Context().Model(), &record, *m_view);
    Settle(dialog);
    auto* slider = Child<QSlider>(dialog, "timingSlider");
    auto* label = Child<QLabel>(dialog, "timingLabel");
    auto* remove = Child<QPushButton>(dialog, "deleteTiming");
    // The slider indexes the stored timings from 0, so its maximum plus one is the timing count.
    const int count = slider->maximum() + 1;
    // The editor answers as the operator would, then the dialog goes on.
    int editorMode = -1;
    // act is captured by copy because the callback runs after answer() has returned. editorMode
    // records 2 when the editor's OK button reads "Delete" and 0 otherwise.
    const auto answer = [&](std::function<void(CResolutionEditDlg&)> act) {
        QTimer::singleShot(0, [&editorMode, act] {
            auto* editor = qobject_cast<CResolutionEditDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            editorMode = editor->OkButton()->text() == QStringLiteral("Delete") ? 2 : 0;
            act(*editor);
        });
    };
    answer([](CResolutionEditDlg& editor) {
        editor.Field("summaryWidth")->setValue(1920);
        editor.Field("summaryLines")->setValue(1080);
        editor.Field("summaryRefresh")->setValue(60);
        editor.accept();
    });
    // click() returns only after the editor's modal loop, in which the scheduled answer has run.
    Child<QPushButton>(dialog, "addTiming")->click();
    EXPECT_EQ(editorMode, 0);
    EXPECT_EQ(slider->maximum() + 1, count + 1);
    EXPECT_EQ(label->text().toStdString(), "1920 x 1080 @60Hz");
    // The timing added at the slider's current position is the one just entered, with its
    // horizontal total as stored.
    EXPECT_EQ(dialog.Setting().Store().GetAt(slider->value()).hTotal, 2080);
    EXPECT_TRUE(remove->isEnabled());

    // Delete asks first: Cancel keeps the timing, the editor's Delete removes it.
    answer([](CResolutionEditDlg& editor) { editor.reject(); });
    // Rejecting the editor in Delete mode keeps the timing count unchanged.
    remove->click();
    EXPECT_EQ(editorMode, 2);
    EXPECT_EQ(slider->maximum() + 1, count + 1);
    answer([](CResolutionEditDlg& editor) { editor.accept(); });
    remove->click();
    EXPECT_EQ(slider->maximum() + 1, count);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(SpliceSettingDlgTest, AScreenModeOneDeviceIsOfferedTheSimpleModeOnly) {
    for (const int screenMode : {0, 1}) {
        // Runs once as a subtype 0 device and once as a subtype 1 device.
        GetGlobalManager()->SetDeviceSubType(screenMode);
        std::vector<bool> shown;
        std::vector<bool> others; // the blend and custom fields with their labels
        // Reads the visibility of the four mode buttons and of the twelve other fields and labels
        // while the dialog is modal, then rejects it.
        QTimer::singleShot(0, [&shown, &others] {
            auto* dialog = qobject_cast<CSpliceSettingDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            for (int mode = 0; mode < 4; ++mode) {
                auto* radio = dialog->findChild<QRadioButton*>(QStringLiteral("mode%1").arg(mode));
                shown.push_back(radio && !radio->isHidden());
            }
            QStringList names{"horzBlend", "vertBlend", "customX", "customY", "customW", "customH"};
            for (int i = 0; i < 6; ++i) {
                names << QStringLiteral("modeLabel%1").arg(i);
            }
            for (const QString& name : names) {
                auto* widget = dialog->findChild<QWidget*>(name);
                EXPECT_TRUE(widget) << name.toStdString();
                others.push_back(widget && !widget->isHidden());
            }
            dialog->reject();
        });
        // OpenSpliceSetting returns false when the dialog is rejected.
        EXPECT_FALSE(OpenSpliceSetting(test::Context().Model(), test::Context().Global(), *m_view, nullptr));
        EXPECT_EQ(shown, screenMode == 1 ? (std::vector<bool>{true, false, false, false})
                                         : (std::vector<bool>{true, true, true, true}))
            << screenMode;
        EXPECT_EQ(others, std::vector<bool>(12, screenMode == 0)) << screenMode;
    }
    // Puts the subtype back to 0 so later tests see the default device.
    GetGlobalManager()->SetDeviceSubType(0);
}

TEST_F(SpliceSettingDlgTest, TheMainWindowsLayoutCommandOpensTheDialogOnTheCurrentWall) {
    // The fixture's view is dropped, so only the main frame's canvas shows the wall.
    m_view.reset();
    CMainFrame frame(test::Context(), test::Subsystems());
    auto* canvas = qobject_cast<CGridView*>(frame.GetViewArea()->GetCanvasWidget());
    ASSERT_TRUE(canvas);
    m_sim.ClearRequests();
    bool seen = false;
    // Once the dialog is modal and settled, this picks a 2 x 1 wall and presses OK.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CSpliceSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Settle(*dialog);
        seen = true;
        dialog->findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(2);
        dialog->findChild<QSpinBox*>(QStringLiteral("rows"))->setValue(1);
        dialog->OnOK();
    });
    // After OK on the first wall the sync dialog follows, with the backplane entry chosen.
    int syncSelection = -2;
    // Polls every 20 ms for the sync dialog that follows OK. Once its gate has finished reading,
    // it records the chosen mode and rejects the dialog.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* sync = qobject_cast<CDialogSynSet*>(QApplication::activeModalWidget());
        if (sync && sync->isVisible() && sync->Gate() && !sync->Gate()->Reading()) {
            syncSelection = sync->findChild<QComboBox*>(QStringLiteral("modeList"))->currentIndex();
            sync->reject();
        }
    });
    watch.start(20);
    // Trigger returns after the whole chain has run: the layout dialog, its OK, and the sync
    // dialog.
    EXPECT_TRUE(frame.Commands().Trigger(cmd::kLayoutPlan));
    EXPECT_TRUE(seen);
    EXPECT_EQ(syncSelection, 2);
    EXPECT_EQ(test::SimFrames(m_sim, "WCN1").size(), 1u);
    // Both the wall view and the frame's canvas now hold the two screens of the new layout.
    EXPECT_EQ(frame.GetWallView().GetWallScreens(0).size(), 2u);
    EXPECT_EQ(canvas->Page().GetScreenCount(0), 2);
}

} // namespace
} // namespace quorlen
