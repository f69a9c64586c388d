// Before any Qt header: the simulator names a member "slots".
#include "devsim/SimChassis.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AsyncAnswerTest.h"
#include "WindowScript.h"
#include "link/SwitchInputLookup.h"
#include "mainwindow/SwitchPageSite.h"
#include "mainwindow/ViewArea.h"
#include "matrix/SwitchLayout.h"
#include "matrix/SwitchPageLoads.h"
#include "matrix/ui/MatrixOutputNewNameDlg.h"
#include "matrix/ui/SwitchHeadBar.h"
#include "matrix/ui/SwitchPage.h"
#include "matrix/ui/SwitchSelectBar.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/OutputManager.h"
#include "widgets/QtUiNotifier.h"

namespace quorlen {
namespace {

using test::Answer;

const QColor kSwitched(234, 225, 145);
const QColor kBlocked(96, 96, 96);
const QColor kHighlight(253, 43, 245);

// The real page over matrix lists loaded from the simulated chassis: four plain inputs and
// `outputs` plain outputs, the page 1024 wide beside its output tree. A device that answers late or not at
// all can be asked for.
class SwitchPageTest : public test::AsyncAnswerTest {
protected:
    // Output 2 offers its volume; the volume dialog records which output it opened for and answers 55.
    void offerVolumeOnOutput2(std::vector<std::string>& opened) {
        m_chassis->EditPortFunctions([](SimPortFunctions& f) { f.answers[{"2Y", 833}] = 1; });
        CSwitchPage::Hooks hooks;
        hooks.runVolumeDialog = [&opened](const std::string& label) {
            opened.push_back(label);
            return 55;
        };
        m_page->SetHooks(hooks);
    }

    void Open(int outputs, int inputs = 4) {
        SimChassisDescription d = DescribeChassis({.inputSlots = 8, .outputSlots = 8, .matrixInputSlots = 0});
        d.matrixInputs.assign(static_cast<std::size_t>(inputs), SimMatrixInputSpec{1, {}});
        d.matrixOutputs.assign(static_cast<std::size_t>(outputs), 1);
        d.crosspoints = {};
        m_chassis = std::make_unique<SimChassis>(d);
        Connect(m_chassis->Sim());
        // Off the GUI thread, as the program's start-up load reads them.
        ASSERT_EQ(
            std::async(std::launch::async, [] { return GetMatrixInputManager()->LoadMatrixFromDevice(); })
                .get(),
            1);
        m_chassis->Sim().ClearRequests();
        g_nFirstOutput = 0;
        g_nFirstInput = 0;
        m_page = std::make_unique<CSwitchPage>(test::Context().Model());
        m_page->resize(1024 + CSwitchPage::kTreeWidth, 768);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void TearDown() override {
        m_page.reset();
        GetMatrixInputManager()->RemoveAllPorts();
        GetMatrixOutputManager()->RemoveAllPorts();
        g_nFirstOutput = 0;
        g_nFirstInput = 0;
        m_chassis.reset();
        AsyncAnswerTest::TearDown();
    }
    CSwitchSelectBar* Grid() const { return m_page->GetSelectBar(); }
    DeviceSimulator& Sim() { return m_chassis->Sim(); }
    void Click(int column, int row) {
        QTest::mouseClick(Grid(), Qt::LeftButton, {}, Grid()->DotRect(column, row).center());
        // The switch is on the link's calls; its reply comes through the event loop.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    }
    QColor DotColour(int column, int row) const {
        return Grid()->grab().toImage().pixelColor(Grid()->DotRect(column, row).center());
    }
    std::vector<std::string> Switches() { return test::SimFrames(Sim(), "SWCH"); }

    std::unique_ptr<SimChassis> m_chassis;
    std::unique_ptr<CSwitchPage> m_page;
};

TEST_F(SwitchPageTest, ClicksSwitchToggleAndRespectForbiddenCrosspoints) {
    ASSERT_NO_FATAL_FAILURE(Open(8));
    m_chassis->Matrix().Edit([](SimMatrixData& d) { d.blocked["1"] = {3}; });
    // Read on a worker, as the page's loads are.
    Grid()->SetBlockedCrosspoints(std::async(std::launch::async, [] {
                                      return LoadBlockedCrosspoints(test::Context().Link(),
                                                                    *GetMatrixInputManager());
                                  }).get());
    Sim().ClearRequests();

    // Column 2 is output 2, row 0 input 1.
    Click(2, 0);
    EXPECT_EQ(Switches(), std::vector<std::string>{"<SWCH,0,1,2>"});
    EXPECT_EQ(DotColour(2, 0), kSwitched);
    EXPECT_NE(DotColour(2, 1), kSwitched);

    // Another input of the column moves the output; the same input again switches it off.
    Click(2, 1);
    EXPECT_EQ(DotColour(2, 1), kSwitched);
    EXPECT_NE(DotColour(2, 0), kSwitched);
    Click(2, 1);
    EXPECT_EQ(Switches(), (std::vector<std::string>{"<SWCH,0,1,2>", "<SWCH,0,2,2>", "<SWCH,0,0,2>"}));
    EXPECT_EQ(GetMatrixOutputManager()->GetRoutedInput(1), -1);
    EXPECT_NE(DotColour(2, 1), kSwitched);

    // A forbidden crosspoint is dark and sends nothing; so does a click between two dots.
    Sim().ClearRequests();
    EXPECT_EQ(DotColour(3, 0), kBlocked);
    Click(3, 0);
    const QRect dot = Grid()->DotRect(4, 0);
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, QPoint(dot.right() + 3, dot.center().y()));
    EXPECT_TRUE(Switches().empty());
    EXPECT_TRUE(m_notifier->Texts().empty());

    // Column 0 sends the one all-outputs switch, also while the outputs are scrolled; every output's
    // column then shows the input but column 0 itself does not.
    Click(0, 2);
    EXPECT_EQ(Switches(), std::vector<std::string>{"<SWCH,2,3>"});
    for (int column = 1; column <= 8; ++column) {
        EXPECT_EQ(DotColour(column, 2), kSwitched) << column;
    }
    EXPECT_NE(DotColour(0, 2), kSwitched);
    EXPECT_EQ(m_page->GetHeadBar()->GetHoverColumn(), -1);
}

TEST_F(SwitchPageTest, ARefusedSwitchIsToldAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Open(8));
    Click(1, 0);
    ASSERT_EQ(GetMatrixOutputManager()->GetRoutedInput(0), GetMatrixInputManager()->GetPortKey(0));
    Sim().InjectFault(SimFault::Refuse, "SWCH");
    Click(1, 1);
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Fail to Matrix switch!"});
    EXPECT_EQ(GetMatrixOutputManager()->GetRoutedInput(0), GetMatrixInputManager()->GetPortKey(0));
    EXPECT_EQ(DotColour(1, 0), kSwitched);
    EXPECT_NE(DotColour(1, 1), kSwitched);
}

TEST_F(SwitchPageTest, HoverHighlightsTheRowAndColumnUpToTheDot) {
    ASSERT_NO_FATAL_FAILURE(Open(8));
    QTest::mouseMove(Grid(), Grid()->DotRect(3, 2).center());
    EXPECT_EQ(Grid()->GetHover(), std::make_pair(3, 2));
    EXPECT_EQ(m_page->GetHeadBar()->GetHoverColumn(), 3);
    const QImage image = Grid()->grab().toImage();
    auto edge = [&](int column, int row) {
        const QRect d = Grid()->DotRect(column, row);
        return image.pixelColor(d.left() + 1, d.center().y());
    };
    EXPECT_EQ(edge(0, 2), kHighlight); // the row left of the dot
    EXPECT_EQ(edge(3, 0), kHighlight); // the column above it
    EXPECT_NE(edge(5, 2), kHighlight);
    EXPECT_NE(edge(3, 3), kHighlight);
    EXPECT_NE(edge(3, 2), kHighlight); // the dot itself is drawn dotted

    // The head bar's hover marks a whole column.
    Grid()->SetHover(4, -1);
    const QImage column = Grid()->grab().toImage();
    const QRect d = Grid()->DotRect(4, 3);
    EXPECT_EQ(column.pixelColor(d.left() + 1, d.center().y()), kHighlight);
}

TEST_F(SwitchPageTest, OutputsScrollByWholePagesAndTheScrollBarFollows) {
    ASSERT_NO_FATAL_FAILURE(Open(30));
    ASSERT_EQ(m_page->GetMetrics().columnCount, 21);
    QScrollBar* bar = m_page->GetScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 10);

    m_page->GetHeadBar()->GetButton(CSwitchHeadBar::kOutputsPageRight)->click();
    EXPECT_EQ(g_nFirstOutput, 10);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(m_page->BandNames().back(), QString::fromStdString(*GetMatrixOutputManager()->GetPortName(29)));
    // The first column now switches output 11.
    Click(1, 0);
    EXPECT_EQ(Switches(), std::vector<std::string>{"<SWCH,0,1,11>"});

    m_page->GetHeadBar()->GetButton(CSwitchHeadBar::kOutputsPageLeft)->click();
    EXPECT_EQ(g_nFirstOutput, 0);
    bar->setValue(4);
    EXPECT_EQ(g_nFirstOutput, 4);
    m_page->ScrollOutputsLast();
    EXPECT_EQ(g_nFirstOutput, 10);

    // The wheel stops one column short of the last page.
    m_page->ScrollOutputsFirst();
    QWheelEvent wheel(QPointF(300, 10), m_page->GetHeadBar()->mapToGlobal(QPointF(300, 10)), QPoint(),
                      QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_page->GetHeadBar(), &wheel);
    EXPECT_EQ(g_nFirstOutput, 9);

    // After the list shrinks the first output comes back.
    GetMatrixOutputManager()->RemovePort(29);
    GetMatrixOutputManager()->RemovePort(28);
    m_page->RecalcLayout();
    EXPECT_EQ(g_nFirstOutput, 8);
    EXPECT_EQ(bar->maximum(), 8);
}

TEST_F(SwitchPageTest, FewOutputsShrinkTheGridAndHideTheScrollBar) {
    ASSERT_NO_FATAL_FAILURE(Open(5, 30));
    EXPECT_EQ(m_page->GetMetrics().columnCount, 6);
    EXPECT_EQ(m_page->GetMetrics().columnsAreaWidth, 214);
    EXPECT_FALSE(m_page->GetScrollBar()->isVisible());
    EXPECT_EQ(m_page->GetSelectBar()->width(), 1024 - 240);

    // Inputs scroll by the page's buttons.
    ASSERT_EQ(m_page->GetMetrics().visibleRowCount, 17);
    m_page->GetPageButton(CSwitchPage::kInputsPageDownButton)->click();
    EXPECT_EQ(g_nFirstInput, 13);
    m_page->GetHeadBar()->GetButton(CSwitchHeadBar::kInputsFirst)->click();
    EXPECT_EQ(g_nFirstInput, 0);
    m_page->GetPageButton(CSwitchPage::kInputsLastButton)->click();
    EXPECT_EQ(g_nFirstInput, 13);
    Click(1, 0);
    EXPECT_EQ(Switches(), std::vector<std::string>{"<SWCH,0,14,1>"});
}

TEST_F(SwitchPageTest, SwitchListsAndLoadsFromAWorkerReachThePage) {
    ASSERT_NO_FATAL_FAILURE(Open(6));
    m_chassis->Matrix().Edit([](SimMatrixData& d) { d.blocked["2"] = {1}; });
    m_chassis->Outputs().Edit([](SimOutputData& d) { d.routes = {{1, "3"}, {4, "4"}}; });
    const std::shared_ptr<SwitchPageTarget> loads = m_page->MakeLoadTarget();
    // The switch list reaches a page as the main window installs it: through the wall view.
    SwitchPageWallViewModel view;
    ViewArea area;
    InstallSwitchPage(test::Context().Model(), area, view);
    ASSERT_EQ(GetMatrixOutputManager()->GetRoutedInput(0), -1);
    std::thread worker([&] {
        loads->LoadBlockedCrosspoints();
        loads->LoadOutputTree();
        const auto values = ReadSceneList(0, 20, 0);
        ASSERT_TRUE(values.has_value());
        view.ApplySwitchList(*values);
    });
    worker.join();
    // The worker only handed the list over; the page takes it on its own thread.
    EXPECT_EQ(GetMatrixOutputManager()->GetRoutedInput(0), -1);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return m_page->GetOutputTree()->topLevelItemCount() == 6; }));
    QApplication::processEvents();
    EXPECT_EQ(DotColour(1, 2), kSwitched);
    EXPECT_EQ(DotColour(4, 3), kSwitched);
    EXPECT_EQ(DotColour(1, 1), kBlocked);
    EXPECT_EQ(m_page->GetOutputTree()->topLevelItem(3)->data(0, Qt::UserRole).toInt(), 4);
}

TEST_F(SwitchPageTest, RenamingAnOutputFromTheTree) {
    ASSERT_NO_FATAL_FAILURE(Open(4));
    StoreMatrixOutputName(2, "Old");
    m_page->ReloadOutputTree();
    QString asked;
    CSwitchPage::Hooks hooks;
    hooks.askOutputName = [&](const QString& current) -> std::optional<QString> {
        asked = current;
        return QStringLiteral("Stage");
    };
    m_page->SetHooks(hooks);
    QTreeWidget* tree = m_page->GetOutputTree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    emit tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(asked, QStringLiteral("Old"));
    EXPECT_TRUE(tree->topLevelItem(1)->text(0).endsWith(QStringLiteral("(Stage)")));
    EXPECT_EQ(m_page->BandNames()[1], QStringLiteral("Stage"));
    EXPECT_EQ(StoredMatrixOutputName(2), "Stage");

    // Cancelled: nothing changes.
    hooks.askOutputName = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    m_page->SetHooks(hooks);
    emit tree->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(StoredMatrixOutputName(2), "Stage");
}

TEST_F(SwitchPageTest, DoubleClickOnAHeaderOpensTheVolumeOnlyWhereTheDeviceOffersIt) {
    ASSERT_NO_FATAL_FAILURE(Open(4));
    std::vector<std::string> opened;
    offerVolumeOnOutput2(opened);
    CSwitchHeadBar* head = m_page->GetHeadBar();
    QTest::mouseDClick(head, Qt::LeftButton, {}, head->CellRect(2).center());
    QTest::mouseDClick(head, Qt::LeftButton, {}, head->CellRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
    EXPECT_EQ(opened, std::vector<std::string>{"2Y"});
    EXPECT_EQ(GetPortVolume(*GetMatrixOutputManager(), 1), 55);
    EXPECT_EQ(test::SimFrames(Sim(), "GFNS"), (std::vector<std::string>{"<2Y,GFNS,833>", "<3Y,GFNS,833>"}));
}

// A switch and the volume's question go on the link's calls: the page keeps taking clicks while the
// device has not answered, and then shows what it answered (a silent one: the switch is told as failed
// and nothing changes, no volume dialog opens).
TEST_F(SwitchPageTest, SwitchesAndTheVolumeQuestionDoNotHoldThePageForTheDevice) {
    ASSERT_NO_FATAL_FAILURE(Open(4));
    std::vector<std::string> opened;
    offerVolumeOnOutput2(opened);
    COutputManager& outputs = *GetMatrixOutputManager();
    const int firstKey = GetMatrixInputManager()->GetPortKey(0);
    const int secondKey = GetMatrixInputManager()->GetPortKey(1);
    const auto clickDot = [this](int column, int row) {
        return [this, column, row] {
            QTest::mouseClick(Grid(), Qt::LeftButton, {}, Grid()->DotRect(column, row).center());
        };
    };
    struct Case {
        const char* what;
        const char* code;
        std::function<void()> act;
        // The page's state once the device took it; before, or after a silent device, the starting one.
        std::function<bool()> taken;
        std::vector<std::string> silentNotices;
    };
    const std::vector<std::string> switchFailed = {
        "Error! Device unreachable, check network setting and cables!", "Fail to Matrix switch!"};
    const std::vector<Case> cases = {
        {"one output", "SWCH", clickDot(1, 0), [&] { return outputs.GetRoutedInput(0) == firstKey; },
         switchFailed},
        {"every output", "SWCH", clickDot(0, 1),
         [&] { return outputs.GetRoutedInput(0) == secondKey && outputs.GetRoutedInput(3) == secondKey; },
         switchFailed},
        {"volume",
         "GFNS",
         [this] {
             CSwitchHeadBar* head = m_page->GetHeadBar();
             QTest::mouseDClick(head, Qt::LeftButton, {}, head->CellRect(2).center());
         },
         [&] { return opened == std::vector<std::string>{"2Y"}; },
         {}},
    };
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Silent, Answer::Late}) {
            SCOPED_TRACE(std::string(c.what) + ", " + test::AnswerName(answer));
            Relink(Sim());
            outputs.SetAllRoutedInputs(-1, false);
            opened.clear();
            m_notifier->Clear();
            Fault(Sim(), answer, c.code);
            EXPECT_TRUE(LoopKeepsRunningThrough(c.act));
            SecondClickIsTaken();
            EXPECT_FALSE(c.taken());
            ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
            if (answer == Answer::Late) {
                EXPECT_TRUE(c.taken());
                EXPECT_TRUE(m_notifier->Texts().empty());
            } else {
                EXPECT_FALSE(c.taken());
                EXPECT_EQ(m_notifier->Texts(), c.silentNotices);
            }
        }
    }
}

// A page closed while its switch is out takes no reply (the sanitizer tells).
TEST_F(SwitchPageTest, APageClosedWhileItsSwitchIsOutTakesNoReply) {
    ASSERT_NO_FATAL_FAILURE(Open(4));
    Fault(Sim(), Answer::Late, "SWCH");
    QTest::mouseClick(Grid(), Qt::LeftButton, {}, Grid()->DotRect(1, 0).center());
    m_page.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return Settled(); }, 10000));
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(SwitchPageTest, TheHelpWindowStaysAboveTheBottomStrip) {
    ASSERT_NO_FATAL_FAILURE(Open(4));
    EXPECT_FALSE(m_page->IsHelpTextVisible());
    const QPoint origin = m_page->mapToGlobal(QPoint(0, 0));
    m_page->ShowHelpText(true, origin.x() + 100, origin.y() + 50);
    ASSERT_TRUE(m_page->IsHelpTextVisible());
    EXPECT_EQ(m_page->GetHelpWindow()->pos(), QPoint(origin.x() + 100, origin.y() + 50));
    // Near the bottom it is moved up so that it ends above the bottom strip.
    const int height = m_page->GetHelpWindow()->height();
    m_page->ShowHelpText(true, origin.x() + 100, origin.y() + 760);
    EXPECT_EQ(m_page->GetHelpWindow()->y(), origin.y() + 768 - 18 - height);
    m_page->ShowHelpText(false, 0, 0);
    EXPECT_FALSE(m_page->IsHelpTextVisible());
    EXPECT_EQ(m_page->GetHelpWindow()->GetPort(), -1);
}

TEST(MatrixOutputNewNameDlgTest, NamesOfAtMostEightCharacters) {
    {
        CMatrixOutputNewNameDlg dialog;
        dialog.SetName(QStringLiteral("Old"));
        test::WhenVisible<CMatrixOutputNewNameDlg> type([](CMatrixOutputNewNameDlg* dlg) {
            EXPECT_EQ(dlg->GetEdit()->text(), QStringLiteral("Old"));
            dlg->GetEdit()->setText(QStringLiteral("12345678"));
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetName(), QStringLiteral("12345678"));
    }
    {
        CMatrixOutputNewNameDlg dialog;
        dialog.SetName(QStringLiteral("x"));
        const std::shared_ptr<UiNotifier> previous = SetUiNotifier(std::make_shared<QtUiNotifier>());
        test::MessageBoxScript boxes;
        test::WhenVisible<CMatrixOutputNewNameDlg> type([](CMatrixOutputNewNameDlg* dlg) {
            dlg->GetEdit()->setText(QStringLiteral("123456789"));
            dlg->accept();
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->GetEdit()->text(), QStringLiteral("123456789"));
            EXPECT_TRUE(dlg->GetName().isEmpty());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("字符串长度不能超过8个！")});
        SetUiNotifier(previous);
    }
    {
        CMatrixOutputNewNameDlg dialog;
        dialog.SetName(QStringLiteral("x"));
        test::WhenVisible<CMatrixOutputNewNameDlg> type([](CMatrixOutputNewNameDlg* dlg) {
            dlg->GetEdit()->clear();
            dlg->accept();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(dialog.GetName().isEmpty());
    }
}

} // namespace
} // namespace quorlen
