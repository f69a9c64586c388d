// The subtitle mirror: what a load asks in which order, how GTLP fills a record, what lookups give, and
// that a reader never sees a load half done.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ModelTestSupport.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimOverlays.h"
#include "model/SubtitleGroupCache.h"
#include "support/Gate.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Runs each test against a simulated device. Overlay commands are answered from m_overlays. GFNS
// echoes its argument followed by m_gfns, and the cache takes that value as its subtitle-support
// answer.
class SubtitleCacheTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InstallOverlayHandlers(m_sim, m_overlays);
        m_sim.On("GFNS", [this](const SimRequest& r) -> std::optional<std::string> {
            return simans::Answer(r, r.args.at(0) + "," + std::to_string(m_gfns.load()));
        });
        Connect(m_sim);
    }

    // Sets how many subtitles each of the six walls reports to GTLN.
    void SetCounts(std::array<std::int32_t, 6> counts) {
        m_overlays.Edit([&](SimOverlays& d) { d.subtitleCount = counts; });
    }

    CSubtitleGroupCache& Cache() { return *GetSubtitleGroupCache(); }

    // Atomic so the value read by the GFNS handler can be changed between loads.
    std::atomic<int> m_gfns{1};
    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
};

TEST_F(SubtitleCacheTest, ALoadAsksSupportThenEachWallsCountThenEachSubtitleInOrder) {
    SetCounts({2, 0, 1, 0, 0, 3});
    Cache().LoadFromDevice();
    // With counts 2,0,1,0,0,3 the load sends GFNS first, then GTLN for walls 1 to 6. Each GTLN is
    // followed by one GTLP per subtitle, named by the subtitle number and a wall letter from A to
    // F.
    EXPECT_EQ(Frames(m_sim),
              (std::vector<std::string>{"<GFNS,769>", "<GTLN,1>", "<GTLP,1A>", "<GTLP,2A>", "<GTLN,2>",
                                        "<GTLN,3>", "<GTLP,1C>", "<GTLN,4>", "<GTLN,5>", "<GTLN,6>",
                                        "<GTLP,1F>", "<GTLP,2F>", "<GTLP,3F>"}));
    EXPECT_EQ(Cache().IsSupported(), 1);
    const int counts[] = {2, 0, 1, 0, 0, 3};
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(Cache().GetItemCount(wall), counts[wall]) << wall;
    }
}

TEST_F(SubtitleCacheTest, ADeviceWithoutSubtitlesLeavesNoListsAndKeepsTheFlag) {
    // Before any load the support flag is 0.
    EXPECT_EQ(Cache().IsSupported(), 0);
    m_gfns = 0;
    Cache().LoadFromDevice();
    // When GFNS answers 0, the load stops after that single request.
    EXPECT_EQ(Frames(m_sim), std::vector<std::string>{"<GFNS,769>"});
    EXPECT_EQ(Cache().IsSupported(), 0);
    EXPECT_FALSE(Cache().HasLists());

    // Once supported, a later failed check keeps the flag but still drops the lists.
    SetCounts({1, 0, 0, 0, 0, 0});
    m_gfns = 1;
    Cache().LoadFromDevice();
    ASSERT_EQ(Cache().GetItemCount(0), 1);
    m_gfns = 0;
    m_sim.ClearRequests();
    Cache().LoadFromDevice();
    // Once support has been seen, a GFNS answer of 0 sends no GTLN, leaves IsSupported at 1 and
    // empties every wall.
    EXPECT_TRUE(test::SimFrames(m_sim, "GTLN").empty());
    EXPECT_EQ(Cache().IsSupported(), 1);
    for (int wall = 0; wall < 6; ++wall) {
        EXPECT_EQ(Cache().GetItemCount(wall), 0) << wall;
    }
    EXPECT_FALSE(Cache().GetRecord(0, 0));
}

TEST_F(SubtitleCacheTest, GtlpValuesFillTheRecordWithTheFourthValueLast) {
    SetCounts({0, 0, 2, 0, 0, 0});
    // The twelve values after the name map to Show, Transparency1, Transparency2, BackTransparent,
    // X, Y, Width, Height, BackColor, TextColor, Mode and Speed. So the -1 in fourth place lands
    // in BackTransparent even though that field is listed last in the record.
    m_sim.On("GTLP", [](const SimRequest& r) -> std::optional<std::string> {
        if (r.args.at(0) == "2C") {
            return "<GTLP,2C,1,0,2,-1,100,50,800,64,255,16777215,3,5>";
        }
        return simans::Answer(r, r.args.at(0) + ",0,0,0,0,0,0,0,0,0,0,0,0");
    });
    Cache().LoadFromDevice();
    // Index 1 of wall index 2 is the subtitle the device calls 2C.
    const auto record = Cache().GetRecord(2, 1);
    ASSERT_TRUE(record);
    const tagSubtitleRecord expected{.Show = 1,
                                     .Transparency1 = 0,
                                     .Transparency2 = 2,
                                     .X = 100,
                                     .Y = 50,
                                     .Width = 800,
                                     .Height = 64,
                                     .BackColor = 255,
                                     .TextColor = 16777215,
                                     .Mode = 3,
                                     .Speed = 5,
                                     .BackTransparent = -1};
    EXPECT_EQ(*record, expected);
}

TEST_F(SubtitleCacheTest, LookupsOutsideTheListsGiveNothingAndAFailedGtlpKeepsAZeroRecord) {
    // Before any load: six empty lists.
    EXPECT_TRUE(Cache().HasLists());
    EXPECT_FALSE(Cache().GetRecord(0, 0));

    SetCounts({3, 0, 0, 0, 0, 0});
    m_overlays.Edit([](SimOverlays& d) {
        for (auto& g : d.groups[0]) {
            g.show = 1;
            g.x = 7;
        }
    });
    m_sim.InjectFault(SimFault::NoiseBefore, "GTLP", std::string()); // the first passes untouched
    m_sim.InjectFault(SimFault::Refuse, "GTLP");
    Cache().LoadFromDevice();
    ASSERT_EQ(Cache().GetItemCount(0), 3);
    EXPECT_EQ(Cache().GetRecord(0, 0)->X, 7);
    // The second GTLP is refused, so its record keeps the zero default while its neighbours still
    // receive the overlay values.
    EXPECT_EQ(*Cache().GetRecord(0, 1), tagSubtitleRecord{});
    EXPECT_EQ(Cache().GetRecord(0, 2)->X, 7);
    // A negative index, an index equal to the count, an empty wall, and wall numbers outside 0 to
    // 5 all give no record, and UpdateRecord refuses them.
    for (const auto& [wall, index] :
         std::vector<std::pair<int, int>>{{0, -1}, {0, 3}, {1, 0}, {-1, 0}, {6, 0}}) {
        EXPECT_FALSE(Cache().GetRecord(wall, index)) << wall << "/" << index;
        EXPECT_FALSE(Cache().UpdateRecord(wall, index, [](tagSubtitleRecord&) {})) << wall << "/" << index;
    }
    EXPECT_EQ(Cache().GetItemCount(-1), 0);
    EXPECT_EQ(Cache().GetItemCount(6), 0);

    // UpdateRecord edits the stored record in place, so the next GetRecord sees the change.
    EXPECT_TRUE(Cache().UpdateRecord(0, 2, [](tagSubtitleRecord& r) { r.X = -1; }));
    EXPECT_EQ(Cache().GetRecord(0, 2)->X, -1);
}

TEST_F(SubtitleCacheTest, AReaderDuringALoadSeesNoListRatherThanHalfOfOne) {
    SetCounts({2, 0, 0, 0, 0, 1});
    Cache().LoadFromDevice();
    ASSERT_EQ(Cache().GetItemCount(0), 2);

    // The load stops at the last GTLP: wall A is read by then, but not yet in place.
    test::Gate reached;
    test::Gate release;
    // Keeps the installed handler so the wrapper still answers normally once it is released.
    const auto answer = m_sim.HandlerOf("GTLP");
    m_sim.On("GTLP", [&](const SimRequest& r) {
        if (r.args.at(0) == "1F") {
            reached.Open();
            release.Wait(10s);
        }
        return answer(r);
    });
    std::thread load([this] { Cache().LoadFromDevice(); });
    reached.Wait(10s);
    // Mid-load, the earlier list of two is already gone and the new one is not yet in place, so
    // readers see an empty wall.
    EXPECT_EQ(Cache().GetItemCount(0), 0);
    EXPECT_FALSE(Cache().GetRecord(0, 0));
    release.Open();
    // Joining first ensures the load has finished before the new counts are checked.
    load.join();
    EXPECT_EQ(Cache().GetItemCount(0), 2);
    EXPECT_EQ(Cache().GetItemCount(5), 1);
}

} // namespace
} // namespace quorlen
