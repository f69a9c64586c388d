// The screen-wall settings without widgets: boundary offsets, stored offset lists, pages that hold fewer
// screens than their layout, and what reaches the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "model/Timing.h"
#include "support/TempDataHome.h"
#include "wall/DrawWndPage.h"
#include "wall/ScreenWallSet.h"

namespace quorlen {
namespace {

// Keeps the screen writes instead of sending them.
class RecordingLink : public WallWindowLink {
public:
    // Answers 0 at once, so the settings code goes on within the same call and the test can read
    // sent right after Apply.
    void SetScreenExAsync(int wall, tagScreenInfo screen, int, int, Answer answer) override {
        sent.push_back("SOPS " + std::to_string(wall) + ":" + std::to_string(screen.nScreenNo) + " " +
                       std::to_string(screen.left) + "," + std::to_string(screen.top) + "," +
                       std::to_string(screen.right) + "," + std::to_string(screen.bottom));
        answer(0);
    }
    void SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer) override {
        sent.push_back("WRTN " + std::to_string(wall) + ":" + std::to_string(screenNo) + " " +
                       std::to_string(rotation));
        answer(0);
    }
    std::vector<std::string> sent;
};

// A value-initialized timing comes back if the built-in table has no 1920 x 1080 at 60.
tagTiming fullHd() {
    for (const tagTiming& t : BuiltInInputTimings()) {
        if (t.hActive == 1920 && t.vActive == 1080 && t.refresh == 60) {
            return t;
        }
    }
    return {};
}

tagSpliceModel layoutOf(int columns, int rows, int mode) {
    tagSpliceModel layout;
    layout.nHorzScreens = columns;
    layout.nVertScreens = rows;
    layout.nMode = mode;
    layout.timing = fullHd();
    return layout;
}

class ScreenWallSetTest : public test::DataHomeTest {
protected:
    // A fixed device folder name fixes where the last-try files go; TearDown puts the previous
    // name back.
    void SetUp() override {
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
        m_page.SetViewRect({0, 0, 1000, 1000});
    }
    void TearDown() override { SetDeviceFolderName(m_previousFolder); }

    // `count` screens of a gapless 1920 x 1080 grid with `columns` columns on `wall`.
    void screens(int wall, int columns, int count) {
        std::vector<CDrawScreenObj> list;
        for (int i = 0; i < count; ++i) {
            CDrawScreenObj s;
            s.screenNo = i + 1;
            s.outputPort = i + 1;
            // Screen i sits at column i % columns, row i / columns; with 3 columns, i = 4 lands at
            // (1920, 1080). Screen and output numbers are 1-based.
            s.SetWallRect((i % columns) * 1920, (i / columns) * 1080, 1920, 1080);
            list.push_back(s);
        }
        m_page.SetScreens(wall, std::move(list));
    }

    std::shared_ptr<RecordingLink> m_link = std::make_shared<RecordingLink>();
    // The page writes through m_link, so whatever Apply sends lands in m_link->sent.
    CDrawWndPage m_page{m_link};
    std::string m_previousFolder;
};

TEST_F(ScreenWallSetTest, StoredOffsetListsAreReadOnlyWhenTheirCountFits) {
    struct Case {
        const char* name;
        int count;
        const char* value;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"three of three", 3, "1@2@3@", {1, 2, 3}},
        {"more than the columns allow", 4, "1@2@3@4@", {0, 0, 0}},
        {"none", 0, "1@2@3@", {0, 0, 0}},
        {"empty pieces skipped, words read as 0", 3, "7@@x@5", {7, 0, 5}},
        {"fewer values than the count", 3, "9@", {9, 0, 0}},
    };
    // A 2 x 1 complex layout has 3 horizontal entries (columns + 1) and 2 vertical ones (rows +
    // 1), hence the lengths expected.
    screens(0, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The values are written before each settings object is built, because the constructor
        // reads them.
        CSysConfManager ini(LastTryIniPath(0));
        ini.SetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", c.count);
        ini.SetString("LastSpliceModel", "LastComplexSetting.m_horzblend.value", c.value);
        const ScreenWallSettings settings(layoutOf(2, 1, kLayoutComplex), m_page, 0);
        EXPECT_EQ(settings.HorzBlend(), c.expected);
        EXPECT_EQ(settings.VertBlend(), (std::vector<int>{0, 0}));
    }
    // Outside the complex mode nothing is read.
    EXPECT_TRUE(ScreenWallSettings(layoutOf(2, 1, kLayoutSimple), m_page, 0).HorzBlend().empty());
}

TEST_F(ScreenWallSetTest, AnOffsetMovesTheColumnsAfterItAndOnlyThoseAreSent) {
    screens(0, 3, 3);
    ScreenWallSettings settings(layoutOf(3, 1, kLayoutComplex), m_page, 0);
    // The boundary after the second column: entry 2 of the horizontal list.
    settings.SelectBoundaries(1, -1);
    EXPECT_TRUE(settings.VerticalBlendEditable());
    EXPECT_FALSE(settings.HorizontalBlendEditable());
    ScreenWallFields fields = settings.Fields();
    fields.blendV = -100;
    // Entry 2 moves only the third column: left 2 * 1920 - 100 = 3740, right 3740 + 1919 = 5659,
    // total width 5660. The first two screens are unchanged, so a single write goes out.
    const tagSpliceModel record = settings.Apply(m_page, fields);
    EXPECT_EQ(settings.HorzBlend(), (std::vector<int>{0, 0, -100, 0}));
    EXPECT_EQ(m_link->sent, (std::vector<std::string>{"SOPS 0:3 3740,0,5659,1079"}));
    EXPECT_EQ(record.nTotalWidth, 5660);
    EXPECT_EQ(record.nTotalHeight, 1080);

    ASSERT_TRUE(settings.SaveLastTrySettings());
    const CSysConfManager ini(LastTryIniPath(0));
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastComplexSetting.m_horzblend.number", 0), 4);
    EXPECT_EQ(ini.GetString("LastSpliceModel", "LastComplexSetting.m_horzblend.value", ""), "0@0@-100@0@");
    EXPECT_EQ(ini.GetString("LastSpliceModel", "LastComplexSetting.m_vertblend.value", ""), "0@0@");
    // The simple-mode key stays unwritten, so the default -7 comes back.
    EXPECT_EQ(ini.GetInt("LastSpliceModel", "LastSimpleSetting.m_hSpace", -7), -7);
}

TEST_F(ScreenWallSetTest, APageWithFewerScreensThanItsLayoutGivesZeroFilledRecords) {
    screens(0, 2, 2);
    ScreenWallSettings settings(layoutOf(2, 2, kLayoutCustom), m_page, 0);
    // A 2 x 2 layout asks for 4 records though the page holds 2 screens; the missing ones are
    // zero-filled.
    ASSERT_EQ(settings.Screens().size(), 4u);
    EXPECT_EQ(settings.Screens()[3], tagScreenInfo{});
    settings.SelectScreen(3);
    ScreenWallFields fields = settings.Fields();
    fields.x = 100;
    fields.width = 50;
    fields.height = 50;
    settings.Apply(m_page, fields);
    // Editing a record with no screen object sends nothing, yet saving still succeeds.
    EXPECT_TRUE(m_link->sent.empty()); // no screen object for it
    EXPECT_TRUE(settings.SaveLastTrySettings());
}

TEST_F(ScreenWallSetTest, CountsOutsideTheDialogsRangeAreBounded) {
    screens(0, 1, 1);
    // Negative columns give no screens and no selection (-1); at the other end, 1000 columns are
    // cut to 100.
    const ScreenWallSettings none(layoutOf(-3, 2, kLayoutSimple), m_page, 0);
    EXPECT_EQ(none.ScreenCount(), 0);
    EXPECT_EQ(none.SelectedScreen(), -1);
    EXPECT_FALSE(none.SaveLastTrySettings()); // no layout file for a wall without screens
    const ScreenWallSettings many(layoutOf(1000, 1, kLayoutSimple), m_page, 0);
    EXPECT_EQ(many.Columns(), 100);
}

TEST_F(ScreenWallSetTest, TheWallItWasOpenedOnIsTheOneSentEvenWhenThePageShowsAnother) {
    screens(2, 2, 2);
    ScreenWallSettings settings(layoutOf(2, 1, kLayoutRotate), m_page, 2);
    // The page is switched away after construction; the settings keep wall 2.
    m_page.SetCurrentWall(0);
    settings.SelectScreen(1);
    ScreenWallFields fields = settings.Fields();
    fields.rotationControl = RotationControl::FreeAngle;
    fields.freeAngle = 45;
    // One step down lowers y by 1, so the second screen goes out at 1920,-1,3839,1078, followed by
    // the rotation write.
    ASSERT_TRUE(settings.Nudge(m_page, NudgeDirection::Down, fields));
    EXPECT_EQ(fields.y, -1);
    settings.Apply(m_page, fields);
    EXPECT_EQ(m_link->sent, (std::vector<std::string>{"SOPS 2:2 1920,-1,3839,1078", "WRTN 2:2 45"}));
    EXPECT_EQ(m_page.GetScreenAt(1, 2)->rotation, 45);
}

} // namespace
} // namespace quorlen
