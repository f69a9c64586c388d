/*
 * Tests the wall drawing page and its windows: MulDiv rounding, window id allocation, level
 * ordering and level-change commands, reading the device's window lists, the per-output-card layer
 * budget, title-bar hit zones, mouse resizing and the layout file record. The fixture starts a
 * device simulator, connects the model to it and installs a calls thread before it builds a 2 x 2
 * wall. Tests then add windows through addWindow or loadList and drive the page. frames() first
 * waits for every outstanding call to be answered, so the checks that follow it see the page after
 * each answer. Frames name a window by its id and a wall letter: wall 0 is A and wall 2 is C.
 */
#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "devsim/DeviceSimulator.h"
#include "model/ModelTestSupport.h"
#include "notices/HeldNotices.h"
#include "platform/MulDiv.h"
#include "wall/DrawWndPage.h"
#include "wall/WindowCallsThread.h"

namespace quorlen {
namespace {

// Each case is a, b, c and the expected result. 5 * 1 / 2 = 2.5 rounds to 3, and -2.5 rounds to
// -3, whichever operand carries the sign. 7 / 3 = 2.33 gives 2. The product 4e18 overflows 32
// bits, but the quotient 2e9 fits and comes back exactly. A zero divisor gives -1, and so does a
// quotient of 8e9 that does not fit.
TEST(MulDivTest, RoundsHalvesAwayFromZeroAndNeverTraps) {
    struct Case {
        std::int32_t a, b, c, expected;
    };
    for (const Case& k : std::vector<Case>{{5, 1, 2, 3},
                                           {-5, 1, 2, -3},
                                           {5, -1, 2, -3},
                                           {7, 1, 3, 2},
                                           {2000000000, 2000000000, 2000000000, 2000000000},
                                           {1, 1, 0, -1},
                                           {2000000000, 4, 1, -1}}) {
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
    }
}

// Port facts by source: board code and display type.
class TableSources : public WallSourceInfo {
public:
    // Board code for each source; a source missing from the map reads as board code 0.
    std::map<std::int32_t, int> types;
    int BoardCode(std::int32_t source) const override {
        const auto it = types.find(source);
        return it == types.end() ? 0 : it->second;
    }
};

// A 2 x 2 wall of 1024 x 768 screens on a canvas as wide as the wall, outputs 1 to 4. The test thread is
// the GUI thread: the page's commands go out through the link's calls and their answers come back to it.
class DrawWndPageTest : public test::ModelTest {
protected:
    // The view rect equals the 2048 x 1536 canvas, so the canvas is drawn at scale 1:1. The second
    // field of screen 4 is 5, which puts it on card 1 while screens 1 to 3 are on card 0; the
    // band-clipping test relies on this.
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        Connect(m_sim);
        m_calls.Install();
        tagSpliceModel layout;
        layout.nHorzScreens = 2;
        layout.nVertScreens = 2;
        layout.nTotalWidth = 2048;
        layout.nTotalHeight = 1536;
        m_page.SetLayout(layout);
        m_page.SetViewRect({0, 0, 2048, 1536});
        m_page.SetScreens(0, {{1, 1, {0, 0, 1024, 768}, {}, 0, false},
                              {2, 2, {1024, 0, 2048, 768}, {}, 0, false},
                              {3, 3, {0, 768, 1024, 1536}, {}, 0, false},
                              {4, 5, {1024, 768, 2048, 1536}, {}, 0, false}});
        // Card 0 drives outputs 1-4, card 1 outputs 5-8.
        m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}});
    }

    // AddWindowSortedOnWall returns null when it takes the window and hands the window back when
    // it refuses it. The returned raw pointer is owned by the page, so it stays valid only until
    // the page removes that window.
    CDrawWndObj* addWindow(int id, int level, tagPortRect rect, std::int32_t source = 1) {
        auto window = std::make_unique<CDrawWndObj>(m_page, source, id);
        window->SetWindowId(id);
        window->SetLevel(level);
        window->SetWallRect(rect);
        CDrawWndObj* raw = window.get();
        EXPECT_EQ(m_page.AddWindowSortedOnWall(std::move(window), m_page.GetCurrentWall()), nullptr);
        return raw;
    }

    void TearDown() override {
        m_calls.Remove();
        ModelTest::TearDown();
    }

    // Settle runs the calls thread until every command the page sent has had its answer handled.
    void settle() { EXPECT_TRUE(m_calls.Settle()); }

    // Settles before reading, so the simulator has received every frame and the page has applied
    // every answer.
    std::vector<std::string> frames() {
        settle();
        return Frames(m_sim);
    }

    // A list load reads the device, so it runs off the GUI thread, as the program's loads do.
    void loadList(const std::vector<std::int32_t>& values, int wall) {
        // get() blocks until the load ends, so the lambda's reference captures outlive it.
        std::async(std::launch::async, [&] { m_page.LoadWindowList(m_jobLink, values, wall); }).get();
    }

    DeviceSimulator m_sim;
    test::WindowCallsThread m_calls;
    WallJobLink m_jobLink;
    // Declared before m_page because m_page's initializer reads it; members are built in
    // declaration order.
    std::shared_ptr<TableSources> m_sources = std::make_shared<TableSources>();
    CDrawWndPage m_page{std::make_shared<WallWindowLink>(), m_sources};
};

// Ids {1, 2, 4} give 3, {1, 2, 3} give 4, and a wall with no windows or with only id 2 gives 1.
// RemoveAllWindows clears wall 0 before each case.
TEST_F(DrawWndPageTest, NextWindowIdTakesTheFirstGap) {
    struct Case {
        std::vector<int> ids;
        int expected;
    };
    for (const Case& k : std::vector<Case>{{{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{}, 1}, {{2}, 1}}) {
        m_page.RemoveAllWindows(0);
        int level = 1;
        for (int id : k.ids) {
            addWindow(id, level++, {0, 0, 100, 100});
        }
        EXPECT_EQ(m_page.NextWindowId(), k.expected);
    }
}

// The colour is packed with its first component in the low byte: source 1 gives components 100,
// 200, 45 and source 3 gives 45, 90, 135.
TEST_F(DrawWndPageTest, SourceColourWrapsIn32Bits) {
    EXPECT_EQ(CDrawWndPage::SourceColour(1), 100u | (200u << 8) | (45u << 16));
    EXPECT_EQ(CDrawWndPage::SourceColour(3), 45u | (90u << 8) | (135u << 16));
}

// Windows are added at levels 2, 5, 1, 3 and are stored bottom first by level, so the ids read 3,
// 1, 4, 2. The fifth window asks for level 3, which is taken, so it comes back non-null and is not
// inserted.
TEST_F(DrawWndPageTest, InsertionByLevelRefusesATakenLevel) {
    addWindow(1, 2, {0, 0, 100, 100});
    addWindow(2, 5, {0, 0, 100, 100});
    addWindow(3, 1, {0, 0, 100, 100});
    addWindow(4, 3, {0, 0, 100, 100});
    auto same = std::make_unique<CDrawWndObj>(m_page, 1, 5);
    same->SetLevel(3);
    EXPECT_NE(m_page.AddWindowSortedOnWall(std::move(same), 0), nullptr);
    std::vector<int> order;
    for (int i = 0; i < m_page.GetWindowCount(0); ++i) {
        order.push_back(m_page.GetWindowAt(i, 0)->GetWindowId());
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2}));
}

// Moving the bottom window down or the top window up changes nothing, so no frame goes out. Moving
// the middle window up swaps it with the top one. The window stays pending until the MOVZ answer,
// whose frame carries the new level, 3.
TEST_F(DrawWndPageTest, LevelMovesSendOnlyTheMovedWindow) {
    CDrawWndObj* bottom = addWindow(1, 1, {0, 0, 100, 100});
    CDrawWndObj* middle = addWindow(2, 2, {0, 0, 100, 100});
    CDrawWndObj* top = addWindow(3, 3, {0, 0, 100, 100});
    m_page.MoveDownOneLevel(bottom);
    m_page.MoveUpOneLevel(top);
    EXPECT_TRUE(frames().empty());

    m_page.MoveUpOneLevel(middle);
    EXPECT_TRUE(middle->IsPending());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<MOVZ,2A,3>"}));
    EXPECT_FALSE(middle->IsPending());
    EXPECT_EQ(middle->GetLevel(), 3);
    EXPECT_EQ(top->GetLevel(), 2);
    EXPECT_EQ(m_page.GetWindowAt(2, 0), middle);
}

// The new order shows at once; a refusal puts the wall's order and levels back, unless another level
// change went out on the wall meanwhile (its own answer decides then).
TEST_F(DrawWndPageTest, ARefusedLevelChangePutsTheOrderBack) {
    CDrawWndObj* bottom = addWindow(1, 1, {0, 0, 100, 100});
    CDrawWndObj* middle = addWindow(2, 2, {0, 0, 100, 100});
    CDrawWndObj* top = addWindow(3, 3, {0, 0, 100, 100});
    const auto order = [this] {
        std::vector<std::pair<int, int>> out; // id, level, bottom first
        for (int i = 0; i < m_page.GetWindowCount(0); ++i) {
            out.emplace_back(m_page.GetWindowAt(i, 0)->GetWindowId(), m_page.GetWindowAt(i, 0)->GetLevel());
        }
        return out;
    };
    using Order = std::vector<std::pair<int, int>>;
    // The first part has a single move. BringToTop gives the three windows levels 1 to 3 at once,
    // and the refused answer restores the first order.
    m_sim.InjectFault(SimFault::Refuse, "MOVZ");
    m_page.BringToTop(bottom);
    EXPECT_EQ(order(), (Order{{2, 1}, {3, 2}, {1, 3}}));
    EXPECT_TRUE(bottom->IsPending());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<MOVZ,1A,3>"}));
    EXPECT_EQ(order(), (Order{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_FALSE(bottom->IsPending());

    m_sim.ClearRequests();
    m_sim.InjectFault(SimFault::Refuse, "MOVZ");
    // Two moves go out before either is answered. The final order keeps both moves: ids 3, 1, 2
    // after SendToBottom, then 3, 2, 1 after the middle window moves down.
    m_page.SendToBottom(top);
    m_page.MoveDownOneLevel(middle);
    EXPECT_EQ(frames(), (std::vector<std::string>{"<MOVZ,3A,1>", "<MOVZ,2A,2>"}));
    EXPECT_EQ(order(), (Order{{3, 1}, {2, 2}, {1, 3}}));
    EXPECT_FALSE(top->IsPending());
    EXPECT_FALSE(middle->IsPending());
}

// A record is nine values: a mark, the window id, the source, the level, one more value, then
// left, top, right and bottom. The right and bottom corners are inclusive, so 1023 and 767 become
// 1024 and 768. The second record has mark 0, so reading stops there and the third record is never
// read even though it is marked. The one window loaded is selected and has its cut read with RICT,
// and card 0, which holds screen 1, gets one layer.
TEST_F(DrawWndPageTest, AWindowListStopsAtTheFirstRecordNotMarkedAndReadsEachCut) {
    const std::vector<std::int32_t> values{1, 1, 5, 1, 0, 0, 0, 1023, 767, //
                                           0, 2, 6, 2, 0, 0, 0, 1023, 767, //
                                           1, 3, 7, 3, 0, 0, 0, 1023, 767};
    loadList(values, 0);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWndRect(), (tagPortRect{0, 0, 1024, 768}));
    EXPECT_TRUE(m_page.GetWindowAt(0, 0)->IsSelected());
    EXPECT_EQ(frames(), (std::vector<std::string>{"<RICT,1A>"}));
    EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, 1);
}

// A device's window list is outside input: corners at the ends of the value range are no window on any
// wall, and reading them must not overflow on the way to that answer.
TEST_F(DrawWndPageTest, AWindowListSkipsRecordsWithCornersBeyondAnyWall) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The first three records each have a corner at the end of the int32 range, and turning the
    // inclusive kMax into an exclusive edge would overflow. The fourth record, 10..1033 x 20..787,
    // loads as {10, 20, 1034, 788}.
    const std::vector<std::int32_t> values{1, 1, 5, 1, 0, 0,    0,    kMax, 767,  //
                                           1, 2, 6, 2, 0, kMin, 0,    1023, 767,  //
                                           1, 3, 7, 3, 0, 0,    kMin, 1023, kMax, //
                                           1, 4, 8, 4, 0, 10,   20,   1033, 787};
    loadList(values, 0);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWindowId(), 4);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWndRect(), (tagPortRect{10, 20, 1034, 788}));
}

TEST_F(DrawWndPageTest, RecordNamesFollowTheSubPortCode) {
    struct Case {
        std::int32_t source;
        std::string name;
    };
    // The source keeps the port in its low 16 bits and a sub-port code above them. Code 12 adds
    // ".1.2", 10 adds ".1", 3 adds ".3" and 0 adds nothing.
    for (const Case& k : std::vector<Case>{{5 | (12 << 16), "Source[5.1.2]"},
                                           {5 | (10 << 16), "Source[5.1]"},
                                           {5 | (3 << 16), "Source[5.3]"},
                                           {5, "Source[5]"}}) {
        CDrawWndObj window(m_page, 0, 0);
        std::size_t position = 0;
        const std::vector<std::int32_t> record{1, 1, k.source, 1, 0, 0, 0, 9, 9};
        // Returns the number of values it consumed, 9, and moves position past the record.
        EXPECT_EQ(window.LoadFromWindowRecord(record, position), 9);
        EXPECT_EQ(window.GetName(), k.name);
        EXPECT_EQ(position, 9u);
    }
    CDrawWndObj window(m_page, 0, 0);
    std::size_t position = 0;
    const std::vector<std::int32_t> refused{0, 1, 5, 1, 0, 0, 0, 9, 9};
    // A record whose mark is 0 returns -1 and leaves position where it was.
    EXPECT_EQ(window.LoadFromWindowRecord(refused, position), -1);
    EXPECT_EQ(position, 0u);
}

TEST_F(DrawWndPageTest, OpenSourceAtNeedsASourceThenAsksItsCutTypeAndOpens) {
    // With no source selected, the open is refused with a notice and no frame goes out.
    const PageOutcome refused = m_page.OpenSourceAt(500, 400);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(test::Said(refused.notice), GetLangText("DrawWndPage", "strMessBox2"));
    EXPECT_FALSE(test::Said(refused.notice).empty());
    EXPECT_TRUE(frames().empty());

    m_page.SetSelectedSource(5);
    // The new window is 1024 x 768 centred on the point (600, 500): 600 - 512 = 88 and 500 - 384 =
    // 116. The device is first asked the source's cut type, and OPEN then sends the corners
    // inclusive, 1111 and 883.
    const PageOutcome opened = m_page.OpenSourceAt(600, 500);
    EXPECT_TRUE(opened.done);
    ASSERT_EQ(m_page.GetWindowCount(0), 1);
    const tagPortRect r = m_page.GetWindowAt(0, 0)->GetWndRect();
    EXPECT_EQ(r, (tagPortRect{88, 116, 1112, 884}));
    EXPECT_EQ(frames(), (std::vector<std::string>{"<5X,GCTP>", "<OPEN,1A,5,0,88,116,1111,883>"}));
}

// A list for another wall is checked against that wall and shut there.
TEST_F(DrawWndPageTest, LoadingAnotherWallsListShutsOnThatWall) {
    m_page.SetActiveArea(0, true, {0, 0, 100, 100});
    m_page.SetActiveArea(2, true, {0, 0, 1024, 768});
    // The record spans 0..2047, which wall 2's 1024 x 768 area does not hold, so the window is
    // shut on wall C and is not added.
    const std::vector<std::int32_t> values{1, 4, 5, 1, 0, 0, 0, 2047, 767};
    loadList(values, 2);
    EXPECT_EQ(m_page.GetWindowCount(2), 0);
    EXPECT_EQ(frames(), (std::vector<std::string>{"<SHUT,4C>"}));
}

// With an active area the list is gone through record by record: SHUT for a window outside the area, RICT
// for one inside, in the list's order.
TEST_F(DrawWndPageTest, LoadingAListWithAnActiveAreaShutsOrReadsEachRecordInListOrder) {
    m_page.SetActiveArea(0, true, {0, 0, 1024, 768});
    // A record must lie wholly inside the area to be kept. The fourth record overlaps it but
    // reaches row 799, past 767, so it is shut.
    const std::vector<std::int32_t> values{1, 1, 5, 1, 0, 0,    0,   1023, 767,  // inside
                                           1, 2, 6, 2, 0, 1000, 0,   2047, 767,  // outside
                                           1, 3, 7, 3, 0, 10,   10,  99,   99,   // inside
                                           1, 4, 8, 4, 0, 0,    700, 99,   799}; // outside
    loadList(values, 0);
    EXPECT_EQ(frames(), (std::vector<std::string>{"<RICT,1A>", "<SHUT,2A>", "<RICT,3A>", "<SHUT,4A>"}));
    ASSERT_EQ(m_page.GetWindowCount(0), 2);
    EXPECT_EQ(m_page.GetWindowAt(0, 0)->GetWindowId(), 1);
    EXPECT_EQ(m_page.GetWindowAt(1, 0)->GetWindowId(), 3);
}

// Removing a wall's windows sets every card of its screens to 0 layers, even where another wall's windows
// share the card; a card the wall does not use keeps its count, and a wall without windows changes none.
TEST_F(DrawWndPageTest, RemovingAWallsWindowsEmptiesTheCardsOfItsScreens) {
    m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 0}, {2, {9, 10, 11, 12}, 0}});
    m_page.SetScreens(1,
                      {{1, 2, {0, 0, 1024, 768}, {}, 0, false}, {2, 9, {1024, 0, 2048, 768}, {}, 0, false}});
    const auto layers = [this] {
        std::vector<int> out;
        for (const tagOutputCardLayers& card : m_page.GetOutputCardTable()) {
            out.push_back(card.nLayers);
        }
        return out;
    };
    // Wall 1 puts screen 1 on output 2 (card 0) and screen 2 on output 9 (card 2).
    const std::vector<std::int32_t> wide{1, 1, 5, 1, 0, 0, 0, 2047, 767}; // screens 1 and 2
    const std::vector<std::int32_t> one{1, 1, 5, 1, 0, 0, 0, 1023, 767};  // screen 1
    loadList(wide, 1);
    loadList(one, 0);
    // Card 0 counts one window from each wall; card 2 counts the wall-1 window that reaches output
    // 9.
    EXPECT_EQ(layers(), (std::vector<int>{2, 0, 1}));
    m_page.RemoveAllWindows(0);
    EXPECT_EQ(layers(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m_page.GetWindowCount(1), 1);

    loadList(wide, 1); // its own windows go first: cards 0 and 2 restart from 0
    EXPECT_EQ(layers(), (std::vector<int>{1, 0, 1}));
    m_page.RemoveAllWindows(0);
    EXPECT_EQ(layers(), (std::vector<int>{1, 0, 1}));
    m_page.RemoveAllWindows(1);
    EXPECT_EQ(layers(), (std::vector<int>{0, 0, 0}));
}

// The board code of a source comes from m_sources. Card 0 accepts up to 8 layers: 7 + 1 fits,
// while the board-9 source is refused at 7 and its commit adds two layers, giving 9. CommitLayers
// runs even for a refused case, so layersAfter shows what a commit adds. The rect 500..1500 spans
// screens 1 and 2, both on card 0, and adds only one layer. A rect that starts at 1024, 768 only
// touches screens 1 to 3, so card 0 is not charged. The board-38 source with sub-port code 12 adds
// no layer.
TEST_F(DrawWndPageTest, LayerBudgetCases) {
    struct Case {
        const char* what;
        int cardLayers;
        std::int32_t source;
        tagPortRect rect; // canvas
        bool refused;
        int layersAfter; // card 0 after a commit
    };
    m_sources->types = {{9, 9}, {38 | (12 << 16), 38}};
    for (const Case& k : std::vector<Case>{
             {"7 + 1 fits", 7, 1, {10, 10, 100, 100}, false, 8},
             {"7 + DP refused", 7, 9, {10, 10, 100, 100}, true, 9},
             {"two screens of one card count once", 6, 1, {500, 10, 1500, 100}, false, 7},
             {"a touching edge is free", 8, 1, {1024, 768, 1500, 900}, false, 8},
             {"HDMI4K60 at level 2 is free", 8, 38 | (12 << 16), {10, 10, 100, 100}, false, 8},
         }) {
        SCOPED_TRACE(k.what);
        auto table = m_page.GetOutputCardTable();
        table[0].nLayers = k.cardLayers;
        m_page.SetOutputCardTable(table);
        CDrawWndObj window(m_page, k.source, 1);
        window.SetSource(k.source);
        window.SetViewRect(k.rect.left, k.rect.top, k.rect.right, k.rect.bottom);
        EXPECT_EQ(m_page.CheckLayerBudget(window, 0), k.refused);
        m_page.CommitLayers(window, false, 0);
        EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, k.layersAfter);
    }
}

TEST_F(DrawWndPageTest, ARefusedBandIsClippedToTheScreenWhoseCardFits) {
    // Card 0 is at 8 and card 1 is at 2.
    m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 8}, {1, {5, 6, 7, 8}, 2}});
    CDrawWndObj window(m_page, 1, 1);
    tagPortRect band{900, 600, 1200, 900};
    // The band overlaps all four screens, and only screen 4 lies on card 1, which still has room.
    // The band is cut down to its part on screen 4 and the call returns true.
    EXPECT_TRUE(m_page.ClipToBudget(window, band, 0));
    EXPECT_EQ(band, (tagPortRect{1024, 768, 1200, 900}));
}

TEST_F(DrawWndPageTest, TitleButtonsAndHitZones) {
    // A window 40 pixels wide has room only for the close button; the other three button rects
    // come back empty.
    CDrawWndObj narrow(m_page, 1, 1);
    narrow.SetViewRect(100, 100, 140, 200);
    EXPECT_NE(narrow.GetButtonRect(kZoneClose), tagPortRect{});
    EXPECT_EQ(narrow.GetButtonRect(kZoneRestore), tagPortRect{});
    EXPECT_EQ(narrow.GetButtonRect(kZoneMaximize), tagPortRect{});
    EXPECT_EQ(narrow.GetButtonRect(kZoneFit), tagPortRect{});

    CDrawWndObj window(m_page, 1, 1);
    window.SetViewRect(100, 100, 400, 300);
    struct Case {
        int x, y, zone;
        Qt::CursorShape cursor;
    };
    // Edge zones are bits: left 1, top 2, right 4 and bottom 8. A corner combines two of them, for
    // example 3 for left with top and 12 for right with bottom. The body is 16. The buttons are 17
    // pixels wide and sit 18 pixels in from the right edge at 400, so the rightmost button (512)
    // starts at 383 and the others (256, 128, 64) start 17 pixels further left in turn.
    for (const Case& k : std::vector<Case>{{101, 150, 1, Qt::SizeHorCursor},
                                           {200, 101, 2, Qt::SizeVerCursor},
                                           {398, 150, 4, Qt::SizeHorCursor},
                                           {200, 298, 8, Qt::SizeVerCursor},
                                           {101, 101, 3, Qt::SizeFDiagCursor},
                                           {398, 101, 6, Qt::SizeBDiagCursor},
                                           {101, 298, 9, Qt::SizeBDiagCursor},
                                           {398, 298, 12, Qt::SizeFDiagCursor},
                                           {400 - 18 - 3 * 17 + 1, 105, 64, Qt::ArrowCursor},
                                           {400 - 18 - 2 * 17 + 1, 105, 128, Qt::ArrowCursor},
                                           {400 - 18 - 17 + 1, 105, 256, Qt::ArrowCursor},
                                           {400 - 18 + 1, 105, 512, Qt::ArrowCursor},
                                           {200, 200, 16, Qt::SizeAllCursor}}) {
        Qt::CursorShape cursor = Qt::ArrowCursor;
        EXPECT_EQ(window.HitTest(k.x, k.y, true, cursor), k.zone) << k.x << "," << k.y;
        EXPECT_EQ(cursor, k.cursor) << k.x << "," << k.y;
        // When the last argument is false every point gives kZoneIdle.
        EXPECT_EQ(window.HitTest(k.x, k.y, false), kZoneIdle);
    }
}

TEST_F(DrawWndPageTest, ALeftEdgeDraggedRightStopsTwentyPixelsShortAndSendsSize) {
    // A 1024 x 768 view over the 2048 x 1536 canvas halves every wall coordinate, so the window's
    // wall rect 200..600 is drawn at 100..300.
    m_page.SetViewRect({0, 0, 1024, 768}); // half scale
    CDrawWndObj* window = addWindow(1, 1, {200, 200, 600, 600});
    ASSERT_EQ(window->GetViewRect(), (tagPortRect{100, 100, 300, 300}));
    window->OnLButtonDown(101, 150);
    ASSERT_EQ(window->GetDragMode(), kZoneLeft);
    // The left edge follows the mouse only up to 20 view pixels short of the right edge, 300 - 20
    // = 280.
    window->OnMouseMove(295, 150);
    EXPECT_EQ(window->GetViewRect(), (tagPortRect{280, 100, 300, 300}));
    const WindowEditOutcome outcome = window->OnLButtonUp(295, 150);
    EXPECT_FALSE(outcome.notice);
    // The view edge 280 maps back to 560 on the wall. SIZE sends the corners inclusive, so the
    // right and bottom edges go out as 599.
    EXPECT_EQ(frames(), (std::vector<std::string>{"<SIZE,1A,1,0,560,200,599,599>"}));
}

TEST_F(DrawWndPageTest, AMoveTheBudgetRefusesSnapsBackSilently) {
    // Card 1 is at 8, so it has no room left; the committed window puts card 0 at 1.
    m_page.SetOutputCardTable({{0, {1, 2, 3, 4}, 0}, {1, {5, 6, 7, 8}, 8}});
    CDrawWndObj* window = addWindow(1, 1, {100, 100, 300, 300});
    m_page.CommitLayers(*window, false, 0);
    window->OnLButtonDown(200, 200);
    // Dragging the body moves the window onto screen 4, which is on card 1. Card 1 has no room, so
    // on release the window returns to its old rect with no notice and no frame, and card 0 keeps
    // its one layer.
    window->OnMouseMove(1400, 1000);
    const WindowEditOutcome outcome = window->OnLButtonUp(1400, 1000);
    EXPECT_FALSE(outcome.notice);
    EXPECT_EQ(window->GetWndRect(), (tagPortRect{100, 100, 300, 300}));
    EXPECT_EQ(m_page.GetOutputCardTable()[0].nLayers, 1);
    EXPECT_TRUE(frames().empty());
}

TEST_F(DrawWndPageTest, TheLayoutFileRecordRoundTripsFieldByField) {
    CDrawWndObj window(m_page, 0x30005, 7);
    window.SetLevel(2);
    window.SetLocked(true);
    window.SetColor(0x00112233);
    window.SetName("Cam");
    window.SetWallRect({1, 2, 300, 400});
    // The record is 102 bytes. Written at offset 4, it begins with '<' at 4 and ends with '>' at
    // 105, which the 110-byte buffer leaves room for. The window id is the byte after '<', and the
    // name starts 37 bytes after '<' and ends with a zero byte.
    std::vector<std::uint8_t> buffer(110);
    std::size_t position = 4;
    ASSERT_EQ(window.WriteRecord(buffer, position), 102);
    EXPECT_EQ(position, 106u);
    EXPECT_EQ(buffer[4], '<');
    EXPECT_EQ(buffer[105], '>');
    EXPECT_EQ(buffer[5], 7);
    EXPECT_EQ(buffer[41], 'C');
    EXPECT_EQ(buffer[42], 0);

    CDrawWndObj copy(m_page, 0, 0);
    position = 4;
    ASSERT_EQ(copy.ReadRecord(buffer, position), 102);
    EXPECT_EQ(copy.GetWindowId(), 7);
    EXPECT_EQ(copy.GetSource(), 0x30005);
    EXPECT_TRUE(copy.IsLocked());
    EXPECT_EQ(copy.GetName(), "Cam");
    EXPECT_EQ(copy.GetWndRect(), (tagPortRect{1, 2, 300, 400}));
    // Offset 10 is not the start of a record, and the read there returns -1.
    position = 10;
    EXPECT_EQ(copy.ReadRecord(buffer, position), -1);
}

} // namespace
} // namespace quorlen
