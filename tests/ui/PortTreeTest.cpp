// The main window's port trees driven through the real widgets: selection, the drag guard on the
// injected clock, drops and double clicks reaching the view, the output drop checks, refused collapse,
// the unfocused selection's colours, the tooltips and their live pictures, and the menus' dispatch
// against the simulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "devsim/SimInputs.h"
#include "link/PortLabel.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/OutlookBar.h"
#include "mainwindow/ViewArea.h"
#include "model/OutputManager.h"
#include "platform/Clock.h"
#include "shell/CommandIds.h"
#include "shell/CurrentUser.h"
#include "shell/PortDrag.h"
#include "shell/PortSelection.h"
#include "shell/PortTreeView.h"
#include "support/context/TestContext.h"
#include "ui/TestSubsystems.h"
#include "video/ui/PortTreeMenus.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "widgets/KDTreeCtrl.h"
#include "widgets/PortHelpText.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

class PortTreeTest : public test::DeviceUiTest {
protected:
    void SetUp() override {
        DeviceUiTest::SetUp();
        test::SignInAs(kLevelAdministrator);
        CInputManager* inputs = GetInputManager();
        inputs->RemoveAllPorts();
        // Port 3 with its sub-port 3.1, then port 4.
        const struct {
            std::int32_t address;
            int level;
        } in[] = {{3, 0}, {MakePortAddress(3, 1), 1}, {4, 0}};
        for (int i = 0; i < 3; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = in[i].address;
            p.addressLevel = in[i].level;
            p.portType = 6;
            p.displayType = 6;
            p.name = "In" + std::to_string(i);
            p.switchInput = -1;
            inputs->AddPort(p);
        }
        COutputManager* outputs = GetOutputManager();
        outputs->RemoveAllPorts();
        for (int i = 0; i < 8; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            p.displayType = 8;
            p.outputState = 1;
            p.name = "Out" + std::to_string(i + 1);
            outputs->AddPort(p);
        }
        InstallInputHandlers(m_sim, m_inputs);
    }

    void TearDown() override {
        m_frame.reset();
        CPortHelpText::SetPreviewSink({});
        test::Renew(test::Context().Model().inputs);
        test::Renew(test::Context().Model().outputs);
        SetCurrentUser(tagUserData{});
        if (m_previousClock) {
            SetClock(m_previousClock);
        }
        g_nSelectedSource = -1;
        g_nSelectedOutput = -1;
        DeviceUiTest::TearDown();
    }

    CMainFrame& Frame() {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>(test::Context(), test::Subsystems());
            m_frame->show();
            m_frame->GetOutputPane()->show();
            m_frame->RefreshSourceTree();
            m_frame->RefreshOutputList();
            QApplication::processEvents();
            PortTreeView& view = GetPortTreeView();
            view.isWallView = [] { return true; };
            view.sourceToSelectedWindow = [this](std::int32_t s) {
                m_calls.push_back("source " + std::to_string(s));
            };
            view.outputToScreen = [this](tagScreenInfo& s) {
                m_calls.push_back("screen " + std::to_string(s.nScreenNo) + " " +
                                  std::to_string(s.nOutputPort));
            };
        }
        return *m_frame;
    }
    // Every reply of the link's calls has come back through the event loop.
    static bool Settled() {
        return QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 15000);
    }
    // The link's waits run on the clock too: only tests without a device stop it.
    void StopTheClock() { m_previousClock = SetClock(m_clock); }

    // Presses as the mouse does; a second press soon after is no double click here.
    static void Press(CKDTreeCtrl* tree, const QPoint& pos, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent event(type, pos, tree->viewport()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }

    CKDTreeCtrl* Sources() { return static_cast<CKDTreeCtrl*>(Frame().GetSourceTree()); }
    CKDTreeCtrl* Outputs() { return static_cast<CKDTreeCtrl*>(Frame().GetOutputTree()); }

    static QTreeWidgetItem* Row(CKDTreeCtrl* tree, int row) {
        QTreeWidgetItem* item = tree->topLevelItem(0);
        for (int i = 0; i < row && item; ++i) {
            item = tree->itemBelow(item);
        }
        return item;
    }
    static QPoint Centre(CKDTreeCtrl* tree, int row) {
        QTreeWidgetItem* item = Row(tree, row);
        tree->scrollToItem(item);
        return tree->visualItemRect(item).center();
    }
    static void Hover(CKDTreeCtrl* tree, const QPoint& pos) {
        QMouseEvent move(QEvent::MouseMove, pos, tree->viewport()->mapToGlobal(pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
    }
    static void DragFrom(CKDTreeCtrl* tree, const QPoint& pos) {
        const QPoint to = pos + QPoint(QApplication::startDragDistance() + 20, 0);
        // The first move arms the drag, the next starts it.
        for (const QPoint& p : {pos + QPoint(1, 0), to}) {
            QMouseEvent move(QEvent::MouseMove, p, tree->viewport()->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree->viewport(), &move);
        }
    }

    CGridView* Canvas() { return qobject_cast<CGridView*>(Frame().GetViewArea()->GetCanvasWidget()); }
    // Ends a drag as Qt does: its data dropped on the canvas's centre. True when the canvas took it.
    bool DropOnCanvas(const QMimeData& mime) {
        CGridView* canvas = Canvas();
        const QPoint at = canvas->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(canvas->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(canvas->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    bool DropPortOnCanvas(const PortDrag& port) {
        QMimeData mime;
        mime.setData(kPortMimeType, QByteArray::fromStdString(EncodePortDrag(port)));
        return DropOnCanvas(mime);
    }

    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<Clock> m_previousClock;
    DeviceSimulator m_sim;
    std::shared_ptr<SimInputs> m_inputs = std::make_shared<SimInputs>();
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<std::string> m_calls;
};

// ---- Selection, drags, drops, double clicks ----

TEST_F(PortTreeTest, DragStartsOnlySixtyMillisecondsAfterThePress) {
    StopTheClock();
    CKDTreeCtrl* tree = Sources();
    std::vector<std::string> carried;
    tree->SetDragRunner(
        [&](QDrag& drag) { carried.push_back(drag.mimeData()->data(kPortMimeType).toStdString()); });
    const QPoint at = Centre(tree, 2);
    for (const auto& [wait, started] : {std::pair{59ms, false}, std::pair{60ms, true}}) {
        SCOPED_TRACE(wait.count());
        carried.clear();
        Press(tree, at);
        EXPECT_EQ(g_nSelectedSource, 4) << "the press selects the port";
        m_clock->Advance(wait);
        DragFrom(tree, at);
        Press(tree, at, QEvent::MouseButtonRelease);
        // The drag carries source 4 to whatever takes it.
        EXPECT_EQ(carried, started ? std::vector<std::string>{"0,4"} : std::vector<std::string>{});
        EXPECT_FALSE(tree->IsDragging());
    }
}

TEST_F(PortTreeTest, DoubleClickPutsThePortOnTheWallOnlyInTheWallView) {
    QTest::mouseDClick(Sources()->viewport(), Qt::LeftButton, {}, Centre(Sources(), 1));
    QTest::mouseDClick(Outputs()->viewport(), Qt::LeftButton, {}, Centre(Outputs(), 4));
    EXPECT_EQ(m_calls,
              (std::vector<std::string>{"source " + std::to_string(MakePortAddress(3, 1)), "screen -1 5"}));
    EXPECT_EQ(g_nSelectedOutput, 5);

    m_calls.clear();
    GetPortTreeView().isWallView = [] { return false; };
    QTest::mouseDClick(Sources()->viewport(), Qt::LeftButton, {}, Centre(Sources(), 0));
    // Empty space below the rows.
    const QPoint below = Sources()->visualItemRect(Row(Sources(), 2)).bottomLeft() + QPoint(5, 40);
    GetPortTreeView().isWallView = [] { return true; };
    QTest::mouseDClick(Sources()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(PortTreeTest, OutputDropIsCheckedBeforeTheViewMapsIt) {
    StopTheClock();
    CKDTreeCtrl* tree = Outputs();
    int windows = 1;
    GetPortTreeView().windowCount = [&](int) { return windows; };
    QSignalSpy mapped(Canvas(), &CGridView::outputDropped);
    // Dragged from its row and dropped on the canvas, as Qt ends the drag.
    bool taken = false;
    tree->SetDragRunner([&](QDrag& drag) { taken = DropOnCanvas(*drag.mimeData()); });
    const auto drop = [&](int row) {
        taken = false;
        Press(tree, Centre(tree, row));
        m_clock->Advance(60ms);
        DragFrom(tree, Centre(tree, row));
        Press(tree, Centre(tree, row), QEvent::MouseButtonRelease);
        EXPECT_TRUE(taken);
    };
    drop(4);
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Please close all windows before doing output map"}));
    EXPECT_EQ(mapped.count(), 0);
    EXPECT_EQ(g_nSelectedOutput, 5) << "the dragged output is still the selected one";

    windows = 0;
    // Output 7 serves wall 3, whose outputs run at another resolution.
    GetOutputManager()->SetScreenAssigned(6, 1);
    GetOutputManager()->SetWallIndex(6, 2);
    tagSpliceModel other = Frame().GetWallView().GetWallLayout(2);
    other.timing.hActive += 100;
    Frame().GetWallView().SetWallLayout(2, other);
    drop(4);
    EXPECT_EQ(m_notifier->Texts().back(), "Output portby screen wall3Occupied");
    EXPECT_EQ(mapped.count(), 0);

    drop(2);
    ASSERT_EQ(mapped.count(), 1);
    EXPECT_EQ(mapped.at(0).at(0).toInt(), 3);
}

TEST_F(PortTreeTest, ItemsRefuseToCollapse) {
    CKDTreeCtrl* tree = Sources();
    QTreeWidgetItem* parent = tree->topLevelItem(0);
    ASSERT_EQ(parent->childCount(), 1);
    tree->setCurrentItem(parent);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_TRUE(parent->isExpanded());
    tree->collapseItem(parent);
    EXPECT_TRUE(parent->isExpanded());
    EXPECT_EQ(tree->GetItemRow(Row(tree, 2)), 2);
    EXPECT_EQ(tree->GetItemRow(nullptr), -1);
}

TEST_F(PortTreeTest, RightClickSelectsThePortBeforeTheMenu) {
    CKDTreeCtrl* tree = Sources();
    std::int32_t seen = -1;
    QTreeWidgetItem* current = nullptr;
    test::WhenVisible<QMenu> menu([&](QMenu* m) {
        seen = g_nSelectedSource;
        current = tree->currentItem();
        m->close();
    });
    const QPoint pos = Centre(tree, 1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_EQ(seen, MakePortAddress(3, 1));
    EXPECT_EQ(current, Row(tree, 1));
    EXPECT_EQ(tree->GetContextItem(), Row(tree, 1));
}

TEST_F(PortTreeTest, UnfocusedSelectionIsOrangeWithABlueFrame) {
    CKDTreeCtrl* tree = Sources();
    tree->setCurrentItem(Row(tree, 2));
    Frame().GetViewArea()->setFocus();
    tree->clearFocus();
    ASSERT_FALSE(tree->hasFocus());
    const QRect row = tree->visualItemRect(Row(tree, 2));
    const QImage image = tree->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(row.right() - 3, row.center().y())), QColor(251, 153, 55));
    bool framed = false;
    for (int x = row.left(); x < row.right() && !framed; ++x) {
        framed = QColor(image.pixel(x, row.top() + 2)) == QColor(51, 153, 255);
    }
    EXPECT_TRUE(framed);
}

// ---- Tooltips ----

TEST_F(PortTreeTest, HoverShowsTheRowsTooltipBesideThePaneOnce) {
    CKDTreeCtrl* tree = Sources();
    ASSERT_EQ(tree->GetInputTooltips().size(), 3u);
    CPortHelpText* tip = tree->GetInputTooltips()[2];
    Hover(tree, Centre(tree, 2));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetPort(), 2);
    EXPECT_EQ(tip->GetKind(), 1);
    EXPECT_EQ(tip->size(), QSize(200, 200));
    EXPECT_EQ(tip->x(), tree->mapToGlobal(QPoint(tree->width(), 0)).x());
    EXPECT_EQ(g_nLastInputTipRow, 2);

    tip->move(0, 0);
    Hover(tree, Centre(tree, 2));
    EXPECT_EQ(tip->pos(), QPoint(0, 0)) << "the same row repositions nothing";

    Hover(tree, Centre(tree, 2) + QPoint(0, 200));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(g_nLastInputTipRow, -1);
    Hover(tree, Centre(tree, 2));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_NE(tip->pos(), QPoint(0, 0));

    Hover(tree, Centre(tree, 0));
    EXPECT_FALSE(tip->isVisible()) << "one input tooltip at a time";
    EXPECT_TRUE(tree->GetInputTooltips()[0]->isVisible());
}

TEST_F(PortTreeTest, OutputTooltipIsOneSquareLeftOfThePane) {
    CKDTreeCtrl* tree = Outputs();
    EXPECT_EQ(tree->GetOutputTooltip(), nullptr);
    Hover(tree, Centre(tree, 3));
    CPortHelpText* tip = tree->GetOutputTooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetPort(), 3);
    EXPECT_EQ(tip->GetKind(), 2);
    EXPECT_EQ(tip->geometry().right() + 1, tree->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(tip->GetVideoWindow()->geometry(), QRect(20, 141, 160, 44));
    Hover(tree, Centre(tree, 5));
    EXPECT_EQ(tree->GetOutputTooltip(), tip);
    EXPECT_EQ(tip->GetPort(), 5);
}

TEST_F(PortTreeTest, LivePictureIsRegisteredOnceWhileShownAndRemovedWhenHidden) {
    std::map<QWidget*, int> targets;
    CPortHelpText::SetPreviewSink({.add =
                                       [&](int channel, const tagPortRect&, QWidget* w) {
                                           EXPECT_EQ(channel, 1);
                                           ++targets[w];
                                       },
                                   .remove = [&](QWidget* w) { --targets[w]; }});
    int mode = 1;
    CKDTreeCtrl* tree = Sources();
    GetPortTreeView().previewMode = [&] { return mode; };
    const std::array<tagPortRect, 1> area{{{0, 0, 960, 540}}};
    GetInputManager()->SetPreviewAreas(4, area);
    GetInputManager()->SetPreviewIndex(4, 1);
    const auto live = [&] {
        int n = 0;
        for (const auto& [w, count] : targets) {
            n += count;
        }
        return n;
    };

    Hover(tree, Centre(tree, 2));
    CPortHelpText* tip = tree->GetInputTooltips()[2];
    EXPECT_EQ(tip->GetTargetCount(), 1);
    EXPECT_EQ(live(), 1);
    for (int i = 0; i < 10; ++i) {
        tree->ClearPreviewFlags();
    }
    EXPECT_EQ(tip->GetTargetCount(), 1);
    EXPECT_EQ(live(), 1);
    tip->grab();
    EXPECT_TRUE(tip->GetVideoWindow()->isVisible());

    mode = 2;
    tip->grab();
    EXPECT_FALSE(tip->GetVideoWindow()->isVisible());

    Hover(tree, Centre(tree, 2) + QPoint(0, 200));
    EXPECT_EQ(live(), 0);
    m_frame.reset();
    EXPECT_EQ(live(), 0);
}

// ---- Menus ----

TEST_F(PortTreeTest, InputMenuMarksTheCurrentForcedMode) {
    m_inputs->With([](SimInputState& s) {
        s.ports["4X"].type = 0x80;
        s.ports["4X"].forcedType = 6;
    });
    Connect(m_sim);
    CKDTreeCtrl* tree = Sources();
    QString current;
    QStringList entries;
    test::WhenVisible<QMenu> menu([&](QMenu* m) {
        for (QAction* a : m->actions()) {
            entries << a->text();
            if (a->menu() && a->menu()->defaultAction()) {
                current = a->menu()->defaultAction()->text();
            }
        }
        m->close();
    });
    const QPoint pos = Centre(tree, 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree->viewport(), &event);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(entries.contains("Forced setting to")) << entries.join("|").toStdString();
    EXPECT_EQ(current, "HDMI mode");
}

TEST_F(PortTreeTest, DispatchedInputCommandsReachTheDeviceAndTheLists) {
    Connect(m_sim);
    Frame();
    PortTreeMenus* menus = Frame().findChild<PortTreeMenus*>();
    ASSERT_NE(menus, nullptr);

    menus->RunInputCommand(cmd::kForce4kHdbaset, 2, {});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(GetInputManager()->GetPortType(2), 7);
    EXPECT_EQ(m_notifier->Texts().back(), "Forced mode success");
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<4X,WPM3,23>"}));

    // Opening the second sub-port reloads both lists and the output list whatever the answer.
    m_sim.ClearRequests();
    menus->RunInputCommand(cmd::kOpenSecondSubport, 1, {});
    ASSERT_TRUE(Settled());
    const auto frames = Frames(m_sim);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "<3.1X,SPMD,1>");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<GCMG,160>"), frames.end());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<GCMG,176>"), frames.end());
}

TEST_F(PortTreeTest, DoubleInputRebuildsTheTreeAndSelectsTheSameRow) {
    Connect(m_sim);
    CKDTreeCtrl* tree = Sources();
    tree->setCurrentItem(Row(tree, 2));
    PortTreeMenus* menus = Frame().findChild<PortTreeMenus*>();
    // The input ports are read again from the simulator's slot map; the tree follows them.
    menus->RunInputCommand(cmd::kOpenDoubleInput, 2, {});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Frames(m_sim).front(), "<4X,SPTX,1,2>");
    EXPECT_EQ(m_notifier->Texts().front(), "OpenDoubleInputSuccess!");
    ASSERT_NE(Row(tree, 2), nullptr);
    EXPECT_EQ(tree->currentItem(), Row(tree, 2));
    const std::int32_t reselected =
        GetInputManager()->GetPortAddress(CKDTreeCtrl::GetPortIndex(Row(tree, 2)));
    EXPECT_EQ(g_nSelectedSource, reselected);
    EXPECT_TRUE(tree->isVisible());

    m_sim.ClearRequests();
    m_notifier->Clear();
    m_sim.InjectFault(SimFault::Refuse, "SPTX");
    const int treeItems = tree->topLevelItemCount();
    menus->RunInputCommand(cmd::kCloseDoubleInput, 2, {});
    ASSERT_TRUE(Settled());
    const std::string label =
        FormatPortLabelX(static_cast<std::uint32_t>(GetInputManager()->GetPortAddress(2)));
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<" + label + ",SPTX,0,2>"}));
    EXPECT_EQ(tree->topLevelItemCount(), treeItems);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(PortTreeTest, OutputMenuOffersColourAndVolumeOnlyWhereTheOutputHasThem) {
    m_sim.On("GFNS", [](const SimRequest& r) -> std::optional<std::string> {
        const bool audio = r.prefix == "2Y" && !r.args.empty() && r.args[0] == "832";
        return "<" + r.prefix + ",GFNS," + (r.args.empty() ? "0" : r.args[0]) + "," + (audio ? "1" : "0") +
               ">";
    });
    Connect(m_sim);
    tagBasePort coloured = GetOutputManager()->GetPort(0);
    coloured.colorSupport = 1;
    GetOutputManager()->SetPort(coloured, 0);
    const auto entries = [&](int row) {
        QStringList texts;
        test::WhenVisible<QMenu> menu([&](QMenu* m) { texts = test::ChooseMenuEntry(m, 0); });
        const QPoint pos = Centre(Outputs(), row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Outputs()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Outputs()->viewport(), &event);
        EXPECT_TRUE(Settled());
        return texts;
    };
    EXPECT_EQ(entries(0), (QStringList{"Rename", "Delete output mappings", "color pro"}));
    EXPECT_EQ(entries(1),
              (QStringList{"Rename", "Delete output mappings",
                           QString::fromUtf8("\xE9\x9F\xB3\xE9\x87\x8F\xE8\xB0\x83\xE8\x8A\x82")}));
}

TEST_F(PortTreeTest, DeleteOutputMappingsRefusesWhileWindowsAreOpen) {
    Connect(m_sim);
    PortTreeMenus* menus = Frame().findChild<PortTreeMenus*>();
    GetPortTreeView().windowCount = [](int) { return 1; };
    g_nSelectedOutput = 3;
    menus->RunOutputCommand(cmd::kDeleteOutputMappings, 2, {});
    EXPECT_EQ(m_notifier->Texts(),
              (std::vector<std::string>{"Please close all windows before this operation"}));
    EXPECT_TRUE(Frames(m_sim).empty());
}

} // namespace
} // namespace quorlen
