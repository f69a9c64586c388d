// The switch page's source bar on its own, driven through its real widget against the simulator: the
// cells it draws, the hover with the grid and the help windows, the wheel and the scroll bar, the refresh
// of one input, the in-place rename, and the input menu with the commands it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AsyncAnswerTest.h"
#include "DeviceUiTest.h"
#include "WindowScript.h"
#include "base/SysConfManager.h"
#include "devsim/SimInputs.h"
#include "matrix/SwitchMetrics.h"
#include "matrix/ui/DrawSourceItem.h"
#include "matrix/ui/SwitchSourceBar.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "shell/CommandIds.h"
#include "support/context/TestContext.h"
#include "video/ui/PortTreeMenus.h"
#include "widgets/BnItem.h"
#include "widgets/InplaceEdit.h"
#include "widgets/PortHelpText.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/SourcePropertyDlg.h"

namespace quorlen {
namespace {

// Four cells show at once, so the bar is 4 × 34 = 136 pixels high and eight inputs leave room to
// scroll four rows.
constexpr int kRows = 4;
// Used for both the cell and the row height, so row r spans y from r × 34 to r × 34 + 33.
constexpr int kCellHeight = 34;
// An index into the input list, so input 6; SetUp gives it two children, and on screen it is row 3
// once the first input is 2.
constexpr int kParentRow = 5; // a parent port (sub-port code 2)

// The bar in a window of its own over the simulator's inputs, on the fixture `Base`.
template <class Base> class SourceBarFixture : public Base {
protected:
    // Installs the simulator's handlers, sets up the model's ports and then builds the bar. The
    // bar must come last because it reads the ports on its first layout.
    void SetUp() override {
        Base::SetUp();
        // The simulator answers input reads from m_state, which the tests edit through With before
        // they read.
        InstallInputHandlers(m_sim, m_state);
        // The first visible input is global state, so it is reset here and again in TearDown;
        // otherwise one test's scroll would leak into the next.
        g_nFirstInput = 0;
        CInputManager* inputs = GetMatrixInputManager();
        // The list is emptied first so that it holds exactly the eight inputs added below, with
        // indices 0 to 7.
        inputs->RemoveAllPorts();
        // Inputs 1-4 plain, 5 unidentified, 6 a parent port, 7 the sub-port 7.2, 8 plain.
        for (int i = 0; i < 8; ++i) {
            tagBasePort p;
            p.key = i;
            p.address = i + 1;
            // Index 4 (input 5) is left unidentified so that the paint and menu tests see a grey
            // cell and a shorter menu.
            p.portType = i == 4 ? kPortTypeUnknown : 6;
            p.displayType = p.portType;
            p.audioSupport = -1;
            p.name = "Input" + std::to_string(i + 1);
            // Only the parent port gets children; the hover test expects no refresh button on it.
            if (i == kParentRow) {
                p.childCount = 2;
            }
            // Index 6 becomes the sub-port 7.2. The rename test later expects its name as
            // "Camera(Port7.2)" and its frame as "<7.2X,GCTP>".
            if (i == 6) {
                p.address = MakePortAddress(7, 2);
                p.addressLevel = 1;
                p.subIndex = 1;
                p.name = "Sub7";
            }
            inputs->AddPort(p);
        }
        // Three outputs, none routed; -1 is the same value GetRoutedInput reports after "Switch
        // off all outputs".
        COutputManager* outputs = GetMatrixOutputManager();
        outputs->RemoveAllPorts();
        for (int i = 0; i < 3; ++i) {
            tagBasePort o;
            o.key = i;
            o.address = i + 1;
            o.routedInput = -1;
            outputs->AddPort(o);
        }
        // No-op preview callbacks, so showing or hiding a help window reaches no real preview.
        // TearDown clears them with an empty sink.
        CPortHelpText::SetPreviewSink(
            {.add = [](int, const tagPortRect&, QWidget*) {}, .remove = [](QWidget*) {}});

        // The host owns the bar through Qt's parent link. Resetting m_host destroys the bar too,
        // which is how the tests close the bar while a call is still waiting.
        m_host = std::make_unique<QWidget>();
        m_host->resize(400, 300);
        m_bar = new CSwitchSourceBar(test::Context().Model(), m_host.get());
        // The metrics must be set before Relayout, because the layout builds one help window per
        // visible row from them.
        m_bar->SetMetrics(Metrics(kRows));
        // The width 240 matches the metrics' sourceWidth. Cells start at x = 20, right of the
        // scroll bar's 19-pixel strip.
        m_bar->setGeometry(0, 0, 240, kRows * kCellHeight);
        m_bar->Relayout();
        m_host->show();
        // Lets the show finish before a test sends its first synthetic event.
        QApplication::processEvents();
    }

    // The host, and with it the bar, goes first, so no bar is left when the preview sink, the EDID
    // chooser and the model's lists are replaced below.
    void TearDown() override {
        m_host.reset();
        CPortHelpText::SetPreviewSink({});
        // Undoes the chooser that the EDID test installs, so later tests fall back to the default.
        CInputManager::SetEdidFileChooser({});
        test::Renew(test::Context().Model().matrixInputs);
        test::Renew(test::Context().Model().matrixOutputs);
        g_nFirstInput = 0;
        Base::TearDown();
    }

    // Gives one value to each height the bar reads. For 4 rows: visibleRowCount is 4 and
    // gridHeight is 136, the same height SetUp gives the bar.
    static tagSwitchMetrics Metrics(int rows) {
        tagSwitchMetrics m;
        m.sourceWidth = 240;
        m.cellHeight = kCellHeight;
        m.rowHeight = kCellHeight;
        m.visibleRowCount = rows;
        m.gridHeight = rows * kCellHeight;
        return m;
    }

    // Hooks that record what the bar tells the page.
    void RecordHooks() {
        // Every hook only counts or records. Tests that never call RecordHooks leave the bar
        // without a page, which is the case the help-placement test covers.
        m_bar->SetPageHooks({
            .inputsScrolled = [this] { ++m_scrolled; },
            .hoverRowChanged = [this](int row) { m_rows.push_back(row); },
            .setHelpWindow = [this](CPortHelpText* w) { m_helpWindow = w; },
            .showHelpText =
                [this](bool show, int x, int y) {
                    // The point is in global coordinates; the help test compares it with
                    // mapToGlobal of the cell's top-right corner.
                    m_helpShows.push_back({show, QPoint(x, y)});
                },
            .routingChanged = [this] { ++m_routingChanged; },
        });
    }

    // The point `dx` right of the left edge of cell `row`, halfway down.
    static QPoint InCell(int row, int dx) { return {20 + dx, row * kCellHeight + kCellHeight / 2}; }
    // InCell adds 20, so the name point of row 1 is (80, 51) and its badge point is (216, 51).
    static constexpr int kName = 60;   // over the name
    static constexpr int kBadge = 196; // over the badge's help zone (the cell ends at 240)

    // Moves the real cursor as well as sending the move event, because the bar also checks the
    // cursor position on its own. The leave test moves only QCursor and still expects the hover to
    // clear.
    void MoveTo(const QPoint& pos) {
        QCursor::setPos(m_bar->mapToGlobal(pos));
        QMouseEvent move(QEvent::MouseMove, pos, m_bar->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent is synchronous, so the hover state can be checked on the very next line.
        QApplication::sendEvent(m_bar, &move);
    }

    // The same helper gives a double click when type is MouseButtonDblClick; that is how the
    // rename tests start the edit.
    void Press(const QPoint& pos, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent press(type, pos, m_bar->mapToGlobal(pos), button, button, Qt::NoModifier);
        QApplication::sendEvent(m_bar, &press);
    }

    // Always wheels over row 0's name. A delta of -120 scrolls down one input (first input 0 → 1),
    // -1200 runs into the limit and +240 goes back two.
    void Wheel(int delta) {
        const QPoint pos = InCell(0, kName);
        QWheelEvent wheel(pos, m_bar->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_bar, &wheel);
    }

    // Opens the menu of the cell at `row` as a right click does and chooses `id` (0 dismisses it).
    QStringList Choose(int row, int id, QMenu** seen = nullptr,
                       std::vector<QStringList>* submenus = nullptr) {
        // Stays empty if the menu never shows within the wait below.
        QStringList entries;
        // Runs when a QMenu becomes visible. The submenus are read before choosing, because
        // choosing closes the menu.
        test::WhenVisible<QMenu> menu([&](QMenu* m) {
            if (seen) {
                *seen = m;
            }
            if (submenus) {
                for (QAction* a : m->actions()) {
                    if (a->menu()) {
                        QStringList sub;
                        for (QAction* s : a->menu()->actions()) {
                            // A star marks the submenu's default action, for example "HDMI mode*"
                            // for a card in HDMI mode.
                            sub << s->text() + (a->menu()->defaultAction() == s ? "*" : "");
                        }
                        submenus->push_back(sub);
                    }
                }
            }
            // An id of 0 picks nothing and only dismisses the menu, so the entries can be read
            // without running a command.
            entries = test::ChooseMenuEntry(m, id);
        });
        // The move, the right press and then the context menu event arrive in the same order a
        // real right click would send them, so the hover is on the row before the menu is asked
        // for.
        const QPoint pos = InCell(row, kName);
        MoveTo(pos);
        Press(pos, Qt::RightButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, m_bar->mapToGlobal(pos));
        QApplication::sendEvent(m_bar, &event);
        // The menu shows once the device answered; what was chosen in it runs on the link's calls.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu.Count() == 1 && Answered(); }, 10000));
        return entries;
    }

    // Every reply of the link's calls came and was applied.
    static bool Answered() { return GetCommunicateManager()->Calls().Outstanding() == 0; }
    // Returns false after 10 s with calls still outstanding; callers wrap it in ASSERT_TRUE.
    static bool WaitAnswered() {
        return QTest::qWaitFor([] { return Answered(); }, 10000);
    }

    // Looked up by object name; null if no child has that name.
    QScrollBar* ScrollBar() const { return m_bar->findChild<QScrollBar*>("sourceScroll"); }
    CBnItem* RefreshButton() const { return m_bar->findChild<CBnItem*>("sourceRefresh"); }
    CInplaceEdit* Edit() const { return m_bar->findChild<CInplaceEdit*>("sourceRename"); }

    // The input index each cell shows, in row order; with first input 2 and three rows this gives
    // {2, 3, 4}.
    std::vector<int> Positions() const {
        std::vector<int> positions;
        for (int i = 0; i < m_bar->GetItemCount(); ++i) {
            positions.push_back(m_bar->GetItem(i)->GetPosition());
        }
        return positions;
    }

    DeviceSimulator m_sim;
    // Shared with the handlers installed in SetUp, so a change made through With is seen by the
    // next simulated read.
    std::shared_ptr<SimInputs> m_state = std::make_shared<SimInputs>();
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host; it dangles once m_host is reset, which is why the close test sets it to
    // null.
    CSwitchSourceBar* m_bar = nullptr;
    int m_scrolled = 0;
    int m_routingChanged = 0;
    // Each row handed to hoverRowChanged, in order; -1 means the mouse left the cells.
    std::vector<int> m_rows;
    // The last window handed to setHelpWindow; a Relayout sets it back to null.
    CPortHelpText* m_helpWindow = nullptr;
    struct HelpShow {
        bool show;
        QPoint at;
    };
    // One entry per showHelpText call, so the count shows whether a move triggered a repeat.
    std::vector<HelpShow> m_helpShows;
};

using SwitchSourceBarTest = SourceBarFixture<test::DeviceUiTest>;

// ---- Cells and hover ----

TEST_F(SwitchSourceBarTest, CellsFollowTheVisibleRowsAndTheFirstInput) {
    // First input 0 and four rows give inputs 0 to 3.
    EXPECT_EQ(Positions(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(m_bar->GetPortHelpTexts().size(), 4u);
    // Row 1 starts at y = 34. The cell begins at x = 20 and is 220 wide, reaching the bar's right
    // edge at 240.
    EXPECT_EQ(m_bar->GetItem(1)->GetRect(), (SourceCellRect{20, 34, 220, 34}));
    // Past the last cell GetItem gives null rather than a stale cell.
    EXPECT_EQ(m_bar->GetItem(4), nullptr);

    // With first input 2, three rows show inputs 2 to 4, and five rows show inputs 2 to 6.
    g_nFirstInput = 2;
    m_bar->SetMetrics(Metrics(3));
    m_bar->RebuildCells();
    EXPECT_EQ(Positions(), (std::vector<int>{2, 3, 4}));
    m_bar->SetMetrics(Metrics(5));
    m_bar->RebuildCells();
    EXPECT_EQ(Positions(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(m_bar->GetPortHelpTexts().size(), 4u) << "help windows follow at the next layout";
    m_bar->Relayout();
    EXPECT_EQ(m_bar->GetPortHelpTexts().size(), 5u);
}

// Checks hover over a cell by the mouse: the highlight, the grid being told the row, and the
// refresh button following the row.
TEST_F(SwitchSourceBarTest, HoverHighlightsTheRowTellsTheGridAndShowsTheRefreshButton) {
    RecordHooks();
    MoveTo(InCell(1, kName));
    EXPECT_EQ(m_bar->GetHoverItem(), m_bar->GetItem(1));
    EXPECT_TRUE(m_bar->GetItem(1)->IsHovered());
    // The grid is told once for the one row entered.
    EXPECT_EQ(m_rows, std::vector<int>{1});
    CBnItem* refresh = RefreshButton();
    EXPECT_TRUE(refresh->isVisible());
    // The button sits 5 pixels into the cell and 8 below the row's top: (25, 42) for row 1.
    EXPECT_EQ(refresh->geometry(), QRect(25, 34 + 8, 18, 18));
    EXPECT_EQ(refresh->toolTip(), "Click to refresh the signal source");

    // On row 3 the button moves to y = 3 × 34 + 8 = 110.
    MoveTo(InCell(3, kName));
    EXPECT_FALSE(m_bar->GetItem(1)->IsHovered());
    EXPECT_TRUE(m_bar->GetItem(3)->IsHovered());
    EXPECT_EQ(refresh->geometry().top(), 3 * 34 + 8);

    // The scroll bar's strip is no cell.
    MoveTo(QPoint(10, 40));
    EXPECT_EQ(m_bar->GetHoverItem(), nullptr);
    EXPECT_FALSE(refresh->isVisible());
    EXPECT_EQ(m_rows.back(), -1);

    // A parent port has no refresh button.
    g_nFirstInput = 2;
    m_bar->RenumberCells();
    MoveTo(InCell(kParentRow - 2, kName));
    EXPECT_EQ(m_bar->GetHoverItem()->GetPosition(), kParentRow);
    EXPECT_FALSE(refresh->isVisible());
}

// SetHoverRow comes from the grid, so it only moves the highlight; the hooks and the button stay
// as they were.
TEST_F(SwitchSourceBarTest, GridHoverMovesTheHighlightButNotTheButtonOrTheHelp) {
    RecordHooks();
    m_bar->SetHoverRow(2);
    EXPECT_TRUE(m_bar->GetItem(2)->IsHovered());
    m_bar->SetHoverRow(0);
    EXPECT_TRUE(m_bar->GetItem(0)->IsHovered());
    EXPECT_FALSE(m_bar->GetItem(2)->IsHovered());
    // A row of -1 clears the highlight from every cell.
    m_bar->SetHoverRow(-1);
    for (int i = 0; i < m_bar->GetItemCount(); ++i) {
        EXPECT_FALSE(m_bar->GetItem(i)->IsHovered()) << i;
    }
    EXPECT_FALSE(RefreshButton()->isVisible());
    EXPECT_TRUE(m_helpShows.empty());
    EXPECT_TRUE(m_rows.empty()) << "the grid told the bar; the bar does not tell it back";
}

// Checks the help window: shown only over the badge zone, placed at the cell's top-right corner,
// and moved along with the hover and the wheel.
TEST_F(SwitchSourceBarTest, HelpWindowShowsOverTheBadgeAndFollowsTheCell) {
    RecordHooks();
    MoveTo(InCell(1, kName));
    // The page is handed the hovered cell's window even over the name, with show set false.
    EXPECT_EQ(m_helpWindow, m_bar->GetPortHelpTexts()[1]);
    ASSERT_FALSE(m_helpShows.empty());
    EXPECT_FALSE(m_helpShows.back().show) << "over the name the help stays hidden";

    m_helpShows.clear();
    MoveTo(InCell(1, kBadge));
    ASSERT_EQ(m_helpShows.size(), 1u);
    EXPECT_TRUE(m_helpShows[0].show);
    EXPECT_EQ(m_helpShows[0].at, m_bar->mapToGlobal(QPoint(240, 34))) << "the cell's top-right corner";
    CPortHelpText* window = m_bar->GetPortHelpTexts()[1];
    EXPECT_TRUE(window->isVisible());
    // The window reports the input index 1 and the input kind.
    EXPECT_EQ(window->GetPort(), 1);
    EXPECT_EQ(window->GetKind(), kHelpKindInput);

    // Moving within the zone does not show it again; onto the next cell's badge it moves on.
    MoveTo(InCell(1, kBadge + 10));
    EXPECT_EQ(m_helpShows.size(), 1u);
    // Crossing to row 2 hides row 1's window and hands the page row 2's window.
    MoveTo(InCell(2, kBadge));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_helpWindow, m_bar->GetPortHelpTexts()[2]);
    EXPECT_EQ(m_bar->GetPortHelpTexts()[2]->GetPort(), 2);
    EXPECT_TRUE(m_helpShows.back().show);

    // The wheel keeps it on the input now under the mouse.
    Wheel(-120);
    EXPECT_EQ(m_bar->GetPortHelpTexts()[2]->GetPort(), 3);

    // A layout replaces the windows: the page lets go of the one it holds first.
    m_bar->Relayout();
    EXPECT_EQ(m_helpWindow, nullptr);
}

// Without hooks the bar places the window itself at the cell's top-right corner: (240, 0) for row
// 0. Leaving the zone hides it and resets its port to -1.
TEST_F(SwitchSourceBarTest, WithoutAPageTheBarPlacesTheHelpWindowItself) {
    MoveTo(InCell(0, kBadge));
    CPortHelpText* window = m_bar->GetPortHelpTexts()[0];
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), m_bar->mapToGlobal(QPoint(240, 0)));
    MoveTo(InCell(0, kName));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->GetPort(), -1);
}

// Only the real cursor moves, so the bar must notice the leave by itself. The loop polls every 20
// ms for up to 2 s.
TEST_F(SwitchSourceBarTest, LeavingTheBarClearsTheHoverWithinATick) {
    RecordHooks();
    MoveTo(InCell(2, kBadge));
    ASSERT_TRUE(m_bar->GetPortHelpTexts()[2]->isVisible());
    // Over the scroll bar's strip counts as gone too.
    QCursor::setPos(m_bar->mapToGlobal(QPoint(5, 70)));
    QElapsedTimer waited;
    waited.start();
    while (m_bar->GetHoverItem() && waited.elapsed() < 2000) {
        QTest::qWait(20);
    }
    EXPECT_EQ(m_bar->GetHoverItem(), nullptr);
    EXPECT_FALSE(m_bar->GetItem(2)->IsHovered());
    EXPECT_FALSE(RefreshButton()->isVisible());
    EXPECT_EQ(m_rows.back(), -1);
    EXPECT_FALSE(m_helpShows.back().show);
}

// Reads colours from a grab of the bar, 5 pixels above each cell's bottom edge and 120 pixels into
// the cell.
TEST_F(SwitchSourceBarTest, CellsPaintTheirStateAndTheInputsType) {
    MoveTo(InCell(1, kName));
    const QImage image = m_bar->grab().toImage();
    const auto at = [&](int row, int x) {
        return image.pixelColor(20 + x, row * kCellHeight + kCellHeight - 5);
    };
    const QColor plain = at(0, 120);
    const QColor hovered = at(1, 120);
    // Plain and hovered cells are told apart by which colour channel is larger.
    EXPECT_GT(plain.blue(), plain.red()) << "light blue";
    EXPECT_GT(hovered.red(), hovered.blue()) << "orange";

    // After the shift, screen row 2 shows index 4, the unidentified input, and row 1 shows a plain
    // one.
    g_nFirstInput = 2;
    m_bar->RenumberCells();
    const QImage scrolled = m_bar->grab().toImage();
    const QColor grey = scrolled.pixelColor(20 + 120, 2 * kCellHeight + kCellHeight - 5); // input 5
    EXPECT_LT(std::abs(grey.red() - grey.blue()), 12) << "an unidentified input's cell is grey";
    // The badge samples are taken at x = 200, 10 pixels above the cell's bottom edge.
    const QColor badgePlain = scrolled.pixelColor(240 - 40, kCellHeight + kCellHeight - 10);
    const QColor badgeGrey = scrolled.pixelColor(240 - 40, 2 * kCellHeight + kCellHeight - 10);
    EXPECT_GT(badgePlain.red(), badgePlain.blue() + 60) << "yellow badge";
    EXPECT_LT(std::abs(badgeGrey.red() - badgeGrey.blue()), 12) << "grey badge";
}

// ---- Scrolling ----

TEST_F(SwitchSourceBarTest, WheelScrollsWithinTheListAndTellsThePage) {
    RecordHooks();
    Wheel(-120);
    EXPECT_EQ(g_nFirstInput, 1);
    EXPECT_EQ(Positions(), (std::vector<int>{1, 2, 3, 4}));
    // The scroll bar follows the wheel.
    EXPECT_EQ(ScrollBar()->value(), 1);
    EXPECT_EQ(m_scrolled, 1);
    Wheel(-1200);
    // Eight inputs and four rows allow the first input to go from 0 to 4.
    EXPECT_EQ(g_nFirstInput, 4) << "no further than inputs - rows";
    Wheel(-120);
    // At the limit the wheel changes nothing, so the hook count stays at 2.
    EXPECT_EQ(m_scrolled, 2) << "nothing moved, nothing told";
    Wheel(240);
    EXPECT_EQ(g_nFirstInput, 2);
}

// Checks the scroll bar's place and range, and that every step of the bar moves the first input by
// one row.
TEST_F(SwitchSourceBarTest, ScrollBarMovesOneRowAStepOrAPage) {
    RecordHooks();
    QScrollBar* bar = ScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The strip is 19 wide and as tall as the bar, 136 pixels.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 19, kRows * kCellHeight));
    // The maximum is 8 inputs minus 4 rows.
    EXPECT_EQ(bar->maximum(), 4);
    // A page step moves one row here, the same as a single step: 0 → 1, then 1 → 2.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g_nFirstInput, 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g_nFirstInput, 2);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(g_nFirstInput, 4);
    EXPECT_EQ(Positions(), (std::vector<int>{4, 5, 6, 7}));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(g_nFirstInput, 3);
    EXPECT_EQ(bar->value(), 3);
    // Four moves, each told once.
    EXPECT_EQ(m_scrolled, 4);

    // With every input in view there is nothing to scroll.
    m_bar->SetMetrics(Metrics(8));
    m_bar->Relayout();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(g_nFirstInput, 0);
}

// Checks that a relayout clamps the first input when the list has lost entries.
TEST_F(SwitchSourceBarTest, RelayoutPullsTheFirstInputBackWhenTheListShrank) {
    g_nFirstInput = 4;
    m_bar->RenumberCells();
    // Six inputs remain, so the first input is clamped to 6 − 4 = 2 and the scroll maximum becomes
    // 2.
    GetMatrixInputManager()->RemovePort(7);
    GetMatrixInputManager()->RemovePort(6);
    m_bar->Relayout();
    EXPECT_EQ(g_nFirstInput, 2);
    EXPECT_EQ(Positions(), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(ScrollBar()->maximum(), 2);
}

// ---- Refresh ----

TEST_F(SwitchSourceBarTest, RefreshButtonReadsTheHoveredInputAgain) {
    // Checks the refresh button: it reads the hovered input again and takes the device's answer.
    Connect(m_sim);
    // Input 2 is addressed as "2X" in the simulator and in the frames.
    m_state->With([](SimInputState& s) { s.ports["2X"].signalState = 8; });
    MoveTo(InCell(1, kName));
    // The button acts on the hovered row, which is why the mouse moves to row 1 first.
    QTest::mouseClick(RefreshButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    // Exactly these two frames, in this order: the refresh sends nothing else.
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<2X,RPM3>", "<2X,GETR>"}));
    // Both the type and the resolution come from the simulator's answer, not from the model.
    EXPECT_EQ(GetMatrixInputManager()->GetPortType(1), 8);
    int width = 0, height = 0, refresh = 0;
    GetMatrixInputManager()->GetResolution(1, width, height, refresh);
    EXPECT_EQ(width, 1920);
    // The refresh sets a wait cursor while it works; it must be removed on every path.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone again";
}

// The bar, its device answering late or not at all.
class SwitchSourceBarAsyncTest : public SwitchSourceBarTest {};

// Runs a silent and a late answer to the refresh. In both, the event loop keeps running and
// nothing changes until the call ends.
TEST_F(SwitchSourceBarAsyncTest, TheRefreshButtonDoesNotHoldTheBarForTheDevice) {
    Waits w = GetWaits();
    // The 2 s delay fits within the 2.5 s exchange wait; the silence does not.
    w.exchange = std::chrono::milliseconds(2500); // a late answer comes within it
    SetWaits(w);
    Connect(m_sim);
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "2 s late");
        // The silent round may drop the link, so the late round connects again.
        if (!GetCommunicateManager()->IsConnected()) {
            ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
        }
        m_state->With([](SimInputState& s) { s.ports["2X"].signalState = 8; });
        if (silent) {
            m_sim.InjectFault(SimFault::Silence, "RPM3");
        } else {
            m_sim.InjectFault(SimFault::Delay, "RPM3", "2000");
        }
        MoveTo(InCell(1, kName));
        QTest::mouseClick(RefreshButton(), Qt::LeftButton);
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        // A zero-delay timer firing within 100 ms shows the click returned without blocking on the
        // device.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 100)) << "the event loop keeps running";
        EXPECT_GT(GetCommunicateManager()->Calls().Outstanding(), 0U);
        // The answer has not come yet, so the old type must still be in place.
        EXPECT_NE(GetMatrixInputManager()->GetPortType(1), 8);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
        // A silent device leaves the input unidentified, as a failed read always did.
        EXPECT_EQ(GetMatrixInputManager()->GetPortType(1), silent ? kPortTypeUnknown : 8);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Checks the in-place rename: the list shows the new name at once, and the name file is written
// only when the type read is answered and the bar still exists.
TEST_F(SwitchSourceBarAsyncTest, TheRenameNamesAtOnceAndStoresTheNameOnceTheDeviceToldTheType) {
    Waits w = GetWaits();
    w.exchange = std::chrono::milliseconds(2500); // a late answer comes within it
    SetWaits(w);
    Connect(m_sim);
    struct Case {
        const char* name;
        int row;
        bool silent;
        bool closeEarly; // the bar goes while the device has not answered
        bool stored;
    };
    // Row 0 is silent, row 1 answers late, and row 2 answers late after the bar is gone. Only row
    // 1 reaches the file.
    const std::vector<Case> cases = {
        {"silent", 0, true, false, false},
        {"2 s late", 1, false, false, true},
        {"2 s late, bar closed", 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!GetCommunicateManager()->IsConnected()) {
            ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
        }
        if (c.silent) {
            m_sim.InjectFault(SimFault::Silence, "GCTP");
        } else {
            m_sim.InjectFault(SimFault::Delay, "GCTP", "2000");
        }
        // The double click is sent to the hovered cell at the name point, which is where an edit
        // can start.
        MoveTo(InCell(c.row, kName));
        Press(InCell(c.row, kName), Qt::LeftButton, QEvent::MouseButtonDblClick);
        ASSERT_TRUE(m_bar->IsEditing());
        Edit()->setText("Camera");
        QTest::keyClick(Edit(), Qt::Key_Return);
        bool fired = false;
        QTimer::singleShot(0, [&] { fired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 100)) << "the event loop keeps running";
        EXPECT_GT(GetCommunicateManager()->Calls().Outstanding(), 0U);
        // The list has the name at once; the file waits for the card's type.
        const std::string named = "Camera(Port" + std::to_string(c.row + 1) + ")";
        EXPECT_EQ(GetMatrixInputManager()->GetPortName(c.row), named);
        EXPECT_FALSE(m_bar->IsEditing());
        if (c.closeEarly) {
            // Destroys the bar with its host while the type read is still outstanding.
            m_host.reset();
        }
        ASSERT_TRUE(
            QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
        // Reads the file back from disk, so the check sees what was stored, not the model.
        const CSysConfManager names(CInputManager::PortNameFile());
        EXPECT_EQ(names.GetMatrixInPortName(c.row), c.stored ? named : "");
        EXPECT_EQ(names.GetMatrixInPortType(c.row).empty(), !c.stored);
    }
}

// ---- Rename ----

TEST_F(SwitchSourceBarTest, DoubleClickOnTheNameRenamesInPlace) {
    Connect(m_sim);
    // With first input 4, screen row 2 shows index 6, the sub-port 7.2.
    g_nFirstInput = 4;
    m_bar->RenumberCells();
    MoveTo(InCell(2, kName)); // input 7, the sub-port 7.2
    Press(InCell(2, kName), Qt::LeftButton, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(m_bar->IsEditing());
    CInplaceEdit* edit = Edit();
    // The edit sits 2 pixels inside the cell {20, 68, 220, 34}: x 22, y 70, width 216, height 30.
    EXPECT_EQ(edit->geometry(), QRect(22, 2 * 34 + 2, 216, 30));
    EXPECT_EQ(edit->text(), "Sub7");
    // The whole name is selected, so typing replaces it.
    EXPECT_EQ(edit->selectedText(), "Sub7");
    EXPECT_FALSE(RefreshButton()->isEnabled());
    EXPECT_FALSE(ScrollBar()->isEnabled());

    // Frozen while editing: the wheel, the hover and the menu.
    Wheel(-120);
    // While editing, the wheel does not scroll and the highlight stays on the edited row.
    EXPECT_EQ(g_nFirstInput, 4);
    MoveTo(InCell(0, kName));
    EXPECT_TRUE(m_bar->GetItem(2)->IsHovered());

    edit->setText("Camera");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(m_bar->IsEditing());
    EXPECT_TRUE(RefreshButton()->isEnabled());
    EXPECT_TRUE(ScrollBar()->isEnabled());
    // The name includes the sub-port address, "Port7.2".
    EXPECT_EQ(GetMatrixInputManager()->GetPortName(6), "Camera(Port7.2)");
    ASSERT_TRUE(QTest::qWaitFor([] { return GetCommunicateManager()->Calls().Outstanding() == 0; }, 10000));
    // The rename asks only for the card type, and the name file stores it with the name as "6".
    EXPECT_EQ(Frames(m_sim), (std::vector<std::string>{"<7.2X,GCTP>"}));
    const CSysConfManager names(CInputManager::PortNameFile());
    EXPECT_EQ(names.GetMatrixInPortName(6), "Camera(Port7.2)");
    EXPECT_EQ(names.GetMatrixInPortType(6), "6");
}

// Checks that a double click away from the name zone starts no edit.
TEST_F(SwitchSourceBarTest, DoubleClickOutsideTheNameZoneStartsNothing) {
    for (const int x : {20, 185}) { // left of the name, on the badge
        MoveTo(InCell(1, x));
        // The x values give the points x = 40 and x = 205, just outside the name zone on each
        // side.
        Press(InCell(1, x), Qt::LeftButton, QEvent::MouseButtonDblClick);
        EXPECT_FALSE(m_bar->IsEditing()) << x;
    }
}

// Checks the three ways an edit is dropped: Escape, a click elsewhere and a relayout.
TEST_F(SwitchSourceBarTest, EscapeAClickOrALayoutDropTheEdit) {
    const auto start = [this] {
        MoveTo(InCell(0, kName));
        Press(InCell(0, kName), Qt::LeftButton, QEvent::MouseButtonDblClick);
        ASSERT_TRUE(m_bar->IsEditing());
        Edit()->setText("Dropped");
    };
    start();
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(m_bar->IsEditing());
    start();
    // A single click elsewhere ends the edit and moves the hover to the clicked row.
    Press(InCell(2, kName), Qt::LeftButton);
    EXPECT_FALSE(m_bar->IsEditing());
    EXPECT_TRUE(m_bar->GetItem(2)->IsHovered()) << "the click hovers where it landed";
    start();
    m_bar->Relayout();
    EXPECT_FALSE(m_bar->IsEditing());
    // None of the three commits, so the name stays and no name file is created.
    EXPECT_EQ(GetMatrixInputManager()->GetPortName(0), "Input1");
    EXPECT_FALSE(std::filesystem::exists(CInputManager::PortNameFile()));
}

// ---- Menu ----

// The input menu and its commands.
class SwitchSourceBarMenuTest : public SwitchSourceBarTest {};

// Checks the menu's entries against the input's state. The forced-mode submenu appears only for a
// card that reports modes, and the two reads come first.
TEST_F(SwitchSourceBarMenuTest, MenuOffersWhatTheInputTakes) {
    Connect(m_sim);
    m_state->With([](SimInputState& s) {
        s.ports["1X"].type = 128; // DVI_M in HDMI mode
        s.ports["1X"].forcedType = 6;
    });
    std::vector<QStringList> submenus;
    QMenu* menu = nullptr;
    const QStringList entries = Choose(0, 0, &menu, &submenus);
    // The empty string is the separator.
    EXPECT_EQ(entries, (QStringList{"Switch to all outputs", "Switch off all outputs", "Manually mode",
                                    "EDID update", "", "Rename"}));
    ASSERT_EQ(submenus.size(), 1u);
    // The default mode follows the card's forced type, here HDMI.
    EXPECT_EQ(submenus[0], (QStringList{"DVI mode", "HDMI mode*", "VGA mode", "YPbPr mode", "CVBS mode"}));
    const std::vector<std::string> frames = Frames(m_sim);
    ASSERT_GE(frames.size(), 2u);
    // The menu reads the mode and then the card type before it shows.
    EXPECT_EQ(frames[0], "<1X,GPM3>");
    EXPECT_EQ(frames[1], "<1X,GCTP>");

    // An unidentified input on an IP display offers no EDID update.
    GetMatrixInputManager()->SetDisplayType(4, 10);
    // With first input 2, screen row 2 is index 4, the unidentified input.
    g_nFirstInput = 2;
    m_bar->RenumberCells();
    EXPECT_EQ(Choose(2, 0), (QStringList{"Switch to all outputs", "Switch off all outputs", "", "Rename"}));
}

// Checks that no menu opens from the scroll strip or during an edit, and that nothing is sent to
// the device.
TEST_F(SwitchSourceBarTest, NoMenuWhileEditingOrOffTheCells) {
    Connect(m_sim);
    int opened = 0;
    test::WhenVisible<QMenu> menu([&](QMenu* m) {
        ++opened;
        m->close();
    });
    // (10, 40) is in the scroll strip, not in a cell.
    const QPoint strip(10, 40);
    MoveTo(strip);
    QContextMenuEvent off(QContextMenuEvent::Mouse, strip, m_bar->mapToGlobal(strip));
    QApplication::sendEvent(m_bar, &off);

    MoveTo(InCell(1, kName));
    Press(InCell(1, kName), Qt::LeftButton, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(m_bar->IsEditing());
    QContextMenuEvent editing(QContextMenuEvent::Mouse, InCell(1, kName),
                              m_bar->mapToGlobal(InCell(1, kName)));
    QApplication::sendEvent(m_bar, &editing);
    QApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(Frames(m_sim).empty()) << "nothing asked of the device";
}

// Checks switching to and from every output: the routing in the model, the SWCH frames and the
// page hook. It also covers the notice shown on a refused switch.
TEST_F(SwitchSourceBarMenuTest, AllOutputsAndAllOffSwitchAndTellThePage) {
    Connect(m_sim);
    RecordHooks();
    Choose(2, cmd::kSwitchToAllOutputs);
    EXPECT_EQ(m_routingChanged, 1);
    // Every output now carries input index 2.
    EXPECT_EQ(GetMatrixOutputManager()->GetRoutedInput(2), 2);
    Choose(2, cmd::kSwitchOffAllOutputs);
    EXPECT_EQ(m_routingChanged, 2);
    EXPECT_EQ(GetMatrixOutputManager()->GetRoutedInput(0), -1);
    std::vector<std::string> frames = Frames(m_sim);
    // Only the switch frames are kept; the menu's reads are dropped from the list.
    std::erase_if(frames, [](const std::string& f) { return f.find("SWCH") == std::string::npos; });
    EXPECT_EQ(frames, (std::vector<std::string>{"<SWCH,2,3>", "<SWCH,2,0>"}));
    EXPECT_TRUE(m_notifier->Messages().empty());

    m_sim.InjectFault(SimFault::Refuse, "SWCH");
    // Runs on the row still hovered from the menu above, row 2.
    m_bar->RunInputCommand(cmd::kSwitchToAllOutputs);
    ASSERT_TRUE(WaitAnswered());
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"Fail to Matrix switch!"}));
    // The page is told even when the switch was refused.
    EXPECT_EQ(m_routingChanged, 3);
}

// Checks a forced mode: success takes the device's type quietly, and a refusal shows an error box
// and keeps the old type.
TEST_F(SwitchSourceBarMenuTest, ForcedModeFailureShowsTheBoxAndKeepsTheType) {
    Connect(m_sim);
    MoveTo(InCell(0, kName));
    m_bar->RunInputCommand(cmd::kForceDvi);
    ASSERT_TRUE(WaitAnswered());
    // Forcing DVI leaves input 1 with type 8.
    EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), 8);
    EXPECT_TRUE(m_notifier->Messages().empty());
    m_sim.InjectFault(SimFault::Refuse, "WPM3");
    m_bar->RunInputCommand(cmd::kForce4kHdbaset);
    ASSERT_TRUE(WaitAnswered());
    ASSERT_EQ(m_notifier->Messages().size(), 1u);
    EXPECT_EQ(m_notifier->Messages()[0].text, "Forced mode failed");
    EXPECT_EQ(m_notifier->Messages()[0].caption, "Forced mode");
    EXPECT_EQ(m_notifier->Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), 8);
}

// Checks the EDID update: it writes the chosen 128-byte file to the hovered sub-port and tells the
// device's answer either way.
TEST_F(SwitchSourceBarMenuTest, EdidUpdateSendsTheChosenFileToTheMatrixInputAndTellsTheAnswer) {
    Connect(m_sim);
    const auto file = m_home.Root() / "monitor.dat";
    test::WriteBytes(file, std::string(128, '\x01'));
    // The chooser always returns the file written above, so no dialog opens.
    CInputManager::SetEdidFileChooser([file](const auto&) { return std::optional(file); });
    // The hovered cell is the sub-port 7.2, a matrix input only.
    g_nFirstInput = 4;
    m_bar->RenumberCells();
    MoveTo(InCell(2, kName));
    const struct {
        bool refuse;
        const char* told;
    } cases[] = {{false, "Update success!"}, {true, "Update failed!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // Notices and simulator requests are cleared each round, so exactly one WEDI frame and one
        // notice belong to it.
        m_notifier->Clear();
        m_sim.ClearRequests();
        if (c.refuse) {
            m_sim.InjectFault(SimFault::Refuse, "WEDI");
        }
        m_bar->RunInputCommand(cmd::kEdidUpdate);
        ASSERT_TRUE(WaitAnswered());
        const std::vector<std::string> frames = test::SimFrames(m_sim, "WEDI");
        ASSERT_EQ(frames.size(), 1u);
        // An rfind at position 0 is a prefix check, so only the frame's start is compared and the
        // file's bytes after it are not.
        EXPECT_EQ(frames[0].rfind("<7.2X,WEDI,1,1,", 0), 0u) << frames[0];
        EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{c.told});
    }
}

// The program's own popup: its modal loop lets the task's end, queued to the window, close it.
class CountingQtPopup : public QtBusyPopup {
public:
    // Counts only the calls that start a new showing, so repeated show calls during one busy
    // period count once.
    bool ShowBusyDialog(bool show, const std::string& text) override {
        showings += show && !IsShowingInProgress() ? 1 : 0;
        return QtBusyPopup::ShowBusyDialog(show, text);
    }
    int showings = 0;
};

// Checks the board-mode command: one busy popup, the write first, and then the matrix lists read
// again.
TEST_F(SwitchSourceBarMenuTest, BoardModeRefreshesTheSourcesAfterwards) {
    Connect(m_sim);
    auto popup = std::make_shared<CountingQtPopup>();
    // The counting popup is installed for this test only; the previous one is restored after the
    // wait.
    const std::shared_ptr<BusyPopup> previous = SetBusyPopup(popup);
    MoveTo(InCell(1, kName));
    m_bar->RunInputCommand(35202); // DP-4K60-2
    // The wait includes the initial manager's task, because the reload runs as that task after the
    // write is answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Answered() && GetInitialManager()->GetTask() == CInitialManager::kTaskNone; }, 10000));
    SetBusyPopup(previous);
    EXPECT_EQ(popup->showings, 1);
    const std::vector<std::string> frames = Frames(m_sim);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "<2X,WPM3,539>");
    EXPECT_NE(std::find(frames.begin(), frames.end(), "<GCMG,160>"), frames.end())
        << "the matrix lists reloaded";
    EXPECT_EQ(GetInitialManager()->GetTask(), CInitialManager::kTaskNone);
}

// Checks the properties and rename entries: the properties dialog opens for the chosen input, and
// rename starts the in-place edit on that row.
TEST_F(SwitchSourceBarMenuTest, RenameAndPropertiesEntriesOpenTheirEditors) {
    Connect(m_sim);
    std::optional<std::pair<std::int32_t, int>> opened;
    // Waits for the dialog's reads before rejecting it, so no read is still pending when the test
    // goes on.
    test::WhenVisible<CSourcePropertyDlg> properties([&](CSourcePropertyDlg* dialog) {
        opened = {dialog->GetPortAddress(), dialog->GetPortType()};
        // Its reads answer before it closes.
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->Reading(); }, 10000));
        dialog->reject();
    });
    // Index 2 has address 3, so the dialog should see the pair (3, 2).
    GetMatrixInputManager()->SetPortType(2, 2);
    Choose(2, cmd::kSignalProperty);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, std::make_pair(std::int32_t{3}, 2));

    // Rename opens the edit on row 3, at y = 3 × 34 + 2 = 104, holding the current name.
    Choose(3, cmd::kRenamePort);
    ASSERT_TRUE(m_bar->IsEditing());
    EXPECT_EQ(Edit()->text(), "Input4");
    EXPECT_EQ(Edit()->geometry().top(), 3 * 34 + 2);
}

// The input menu against a device that answers late or not at all: the window keeps running while the
// menu waits for its reads or its writes, and each ends as the device answered.
class SwitchSourceBarMenuAsyncTest : public SourceBarFixture<test::AsyncAnswerTest> {
protected:
    // Each test starts connected, with input 1 reporting a card that has modes.
    void SetUp() override {
        SourceBarFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect(m_sim));
        m_state->With([](SimInputState& s) {
            s.ports["1X"].type = 128; // DVI_M in HDMI mode
            s.ports["1X"].forcedType = 6;
        });
    }

    // Links again and clears earlier notices before setting how the device answers `code`.
    void Start(test::Answer answer, const std::string& code) {
        Relink(m_sim);
        m_notifier->Clear();
        Fault(m_sim, answer, code);
    }

    // Right-clicks the cell at `row` as the mouse does.
    void RightClick(int row) {
        // The same right-click sequence as Choose, but without waiting for the menu, so a test can
        // act while the answer is still due.
        const QPoint pos = InCell(row, kName);
        MoveTo(pos);
        Press(pos, Qt::RightButton);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, m_bar->mapToGlobal(pos));
        QApplication::sendEvent(m_bar, &event);
    }
};

// For each case, the menu or the write waits on the device while the window keeps working. The
// result then follows the answer: a silent read opens a menu without modes, a silent write shows
// the failure notice, and a late answer behaves like a normal one.
TEST_F(SwitchSourceBarMenuAsyncTest, TheMenuAndItsWritesFollowTheDevicesAnswer) {
    using test::Answer;
    const QStringList plain = {"Switch to all outputs", "Switch off all outputs", "EDID update", "",
                               "Rename"};
    const QStringList withModes = {
        "Switch to all outputs", "Switch off all outputs", "Manually mode", "EDID update", "", "Rename"};
    struct Case {
        Answer answer;
        const char* code;
        int command; // 0: the menu opening
        QStringList entries;
        int portType;       // input 1's type in the end
        const char* notice; // the last notice, or none
    };
    const std::vector<Case> cases = {
        // Silent: nothing is known of the card, and no forced modes are offered.
        {Answer::Silent, "GPM3", 0, plain, 6, nullptr},
        {Answer::Late, "GPM3", 0, withModes, 6, nullptr},
        {Answer::Silent, "WPM3", cmd::kForce4kHdbaset, {}, 6, "Forced mode failed"},
        // Accepted: the input takes the type the device reports for HDBaseT, and nothing is shown.
        {Answer::Late, "WPM3", cmd::kForce4kHdbaset, {}, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(test::AnswerName(c.answer)) + " " + c.code);
        // A late forced write leaves the type at 7, so it is set back to 6 before each case.
        GetMatrixInputManager()->SetPortType(0, 6);
        Start(c.answer, c.code);
        QStringList entries;
        test::WhenVisible<QMenu> menu([&](QMenu* m) { entries = test::ChooseMenuEntry(m, 0); });
        MoveTo(InCell(0, kName));
        EXPECT_TRUE(LoopKeepsRunningThrough([&] {
            if (c.command == 0) {
                RightClick(0);
            } else {
                m_bar->RunInputCommand(c.command);
            }
        }));
        SecondClickIsTaken();
        // Until the answer, no menu has shown, no type has changed and no notice has appeared.
        EXPECT_EQ(menu.Count(), 0) << "no menu before the answer";
        EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), 6) << "nothing taken before the answer";
        EXPECT_TRUE(m_notifier->Texts().empty()) << "nothing told before the answer";

        ASSERT_TRUE(WaitAnswered());
        QApplication::processEvents();
        if (c.command == 0) {
            // The menu shows only after the answer, once the queued events have run.
            ASSERT_TRUE(QTest::qWaitFor([&] { return menu.Count() == 1; }, 10000));
            EXPECT_EQ(entries, c.entries);
            EXPECT_EQ(Frames(m_sim).front(), "<1X,GPM3>");
        } else {
            EXPECT_EQ(menu.Count(), 0);
            // Exactly one write frame was sent for input 1.
            EXPECT_EQ(test::SimFrames(m_sim, "WPM3"), std::vector<std::string>{"<1X,WPM3,23>"});
        }
        EXPECT_EQ(GetMatrixInputManager()->GetPortType(0), c.portType);
        if (c.notice) {
            // After the link's own word that the device did not answer.
            ASSERT_FALSE(m_notifier->Texts().empty());
            EXPECT_EQ(m_notifier->Texts().back(), c.notice);
        } else if (c.answer == Answer::Late) {
            EXPECT_TRUE(m_notifier->Texts().empty());
        }
    }
}

// Checks that a second right click replaces a menu still waiting for its answer.
TEST_F(SwitchSourceBarMenuAsyncTest, ANewRightClickReplacesAMenuStillWaiting) {
    Start(test::Answer::Late, "GPM3");
    QStringList entries;
    test::WhenVisible<QMenu> menu([&](QMenu* m) { entries = test::ChooseMenuEntry(m, 0); });
    // Both menus wait on the late GPM3 read; the second click, on input 3, replaces the first.
    RightClick(0);
    RightClick(2);
    ASSERT_TRUE(WaitAnswered());
    QApplication::processEvents();
    // Only the second click's answer opened a menu: input 3's, which has no forced modes.
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_EQ(entries,
              (QStringList{"Switch to all outputs", "Switch off all outputs", "EDID update", "", "Rename"}));
}

// Checks, for both a menu and a write, that an answer arriving after the bar is gone opens
// nothing, tells the page nothing and shows no notice.
TEST_F(SwitchSourceBarMenuAsyncTest, TheBarClosedBeforeTheAnswerRunsNothingOnIt) {
    RecordHooks();
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "menu");
        // The first round destroys the bar, so the second round builds a new one the same way
        // SetUp did.
        if (!m_host) {
            m_host = std::make_unique<QWidget>();
            m_bar = new CSwitchSourceBar(test::Context().Model(), m_host.get());
            m_bar->SetMetrics(Metrics(kRows));
            m_bar->setGeometry(0, 0, 240, kRows * kCellHeight);
            m_bar->Relayout();
            m_host->show();
            RecordHooks();
        }
        Start(test::Answer::Late, write ? "SWCH" : "GPM3");
        test::WhenVisible<QMenu> menu([](QMenu* m) { test::ChooseMenuEntry(m, 0); });
        if (write) {
            MoveTo(InCell(1, kName));
            m_bar->RunInputCommand(cmd::kSwitchToAllOutputs);
        } else {
            RightClick(1);
        }
        // The call must still be outstanding when the bar goes, or the round would prove nothing.
        EXPECT_FALSE(Answered());
        m_host.reset();
        // The pointer would dangle once the host is gone.
        m_bar = nullptr;
        ASSERT_TRUE(WaitAnswered());
        QApplication::processEvents();
        EXPECT_EQ(menu.Count(), 0);
        // RecordHooks runs only once per bar, and the count stays 0 across both rounds.
        EXPECT_EQ(m_routingChanged, 0) << "the page was not told by a bar that is gone";
        EXPECT_TRUE(m_notifier->Texts().empty());
    }
}

} // namespace
} // namespace quorlen
