// Base maps against the simulated device: where added pictures land, the frames of an upload byte for
// byte, what the device reassembles, the outcome of refused, unreadable and cancelled uploads, and the
// direct show, store, clear and display-state requests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OverlayDeviceTest.h"
#include "OverlayGuiApp.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimAnswers.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "overlays/BaseMap.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// A picture whose every pixel differs, its colours made of the frame characters now and then.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int n = y * width + x;
            image.setPixel(x, y, qRgba((n * 7) & 0xFF, (n * 13 + 60) & 0xFF, (n * 3 + 62) & 0xFF, 255));
        }
    }
    return image;
}

// Gives the row-major R, G, B bytes of the top-left width x height rectangle, with no alpha. This
// is the byte string the device should reassemble.
std::string Rgb(const QImage& image, int width, int height) {
    std::string bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = image.pixel(x, y);
            bytes += static_cast<char>(qRed(p));
            bytes += static_cast<char>(qGreen(p));
            bytes += static_cast<char>(qBlue(p));
        }
    }
    return bytes;
}

class BaseMapTest : public test::OverlayDeviceTest {
protected:
    // A silent store (SVBG) waits the device's save time; the loopback simulator needs no more than any
    // other exchange.
    Waits DeviceWaits() const override {
        // saveExchange is the wait used for SVBG. Setting it to the ordinary exchange wait keeps
        // the silent-store case below short.
        Waits w = test::LoopbackWaits();
        w.saveExchange = w.exchange;
        return w;
    }

    std::string Save(const QImage& image, const std::string& name) {
        const std::string path = (m_home.Root() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    BaseMapUploadResult Upload(const std::vector<BaseMapRow>& rows, int wall,
                               std::function<bool()> cancelled = {}) {
        BaseMapUploadControl control;
        control.cancelled = std::move(cancelled);
        control.pause = [] {
            std::this_thread::sleep_for(1ms);
            return true;
        };
        control.progress = [this](int value) { m_progress.push_back(value); };
        return UploadBaseMapRows(rows, kBaseMapNumber, wall, GetCommunicateManager()->SendQueue(), control);
    }

    std::vector<std::string> Frames() const { return test::SimFrames(m_sim); }

    std::vector<int> m_progress;
};

// PlaceBaseMaps places pictures left to right from the last row, or from 0,0 when there is none. A
// picture starts a new row only when its x would be at or past the wall width. The new row's y is
// the old row's y plus its tallest height.
TEST(BaseMapPlacementTest, PicturesFillARowThenStartTheNextBelowTheTallest) {
    struct Case {
        const char* name;
        std::optional<BaseMapRow> last;
        std::int32_t wallWidth;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::pair<int, int>> expected; // x, y of each new row
    };
    const std::vector<Case> cases = {
        {"three full-height pictures on a 3840-wide wall",
         std::nullopt,
         3840,
         {{1920, 1080}, {1920, 1080}, {1920, 1080}},
         {{0, 0}, {1920, 0}, {0, 1080}}},
        {"a picture may reach past the edge; only the next starts a row",
         std::nullopt,
         3000,
         {{2000, 100}, {2000, 300}, {10, 10}},
         {{0, 0}, {2000, 0}, {0, 300}}},
        {"after a full last row the new ones start below it",
         BaseMapRow{"a", 1920, 500, 1920, 200},
         3840,
         {{100, 50}},
         {{0, 700}}},
        {"continuing the last row, its height counts for the next row",
         BaseMapRow{"a", 0, 100, 1000, 400},
         3000,
         {{1000, 50}, {1000, 60}, {5, 5}},
         {{1000, 100}, {2000, 100}, {0, 500}}},
        {"an unreadable picture takes no room", std::nullopt, 100, {{0, 0}, {50, 20}}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BaseMapPicture> pictures;
        for (const auto& [w, h] : c.sizes) {
            pictures.push_back({"p", w, h});
        }
        const std::vector<BaseMapRow> rows = PlaceBaseMaps(c.last, c.wallWidth, pictures);
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].x, c.expected[i].first) << i;
            EXPECT_EQ(rows[i].y, c.expected[i].second) << i;
            EXPECT_EQ(rows[i].width, c.sizes[i].first);
            EXPECT_EQ(rows[i].height, c.sizes[i].second);
        }
    }
}

TEST_F(BaseMapTest, UploadSendsHeaderChunksAndEndAndTheDeviceGetsEveryPixel) {
    struct Case {
        int width;
        int height;
        int wall;
        std::vector<std::pair<int, int>> chunks; // 1-based offset, length
    };
    // Each data frame carries at most 1,470 bytes, which is 490 pixels of 3 bytes. 491 pixels make
    // 1,473 bytes, so a 3-byte frame follows the full one. A 20x50 picture makes 3,000 bytes, sent
    // as 1,470, 1,470 and 60.
    const std::vector<Case> cases = {
        {490, 1, 0, {{1, 1470}}},                           // a whole frame and no short one after it
        {491, 1, 0, {{1, 1470}, {1471, 3}}},                // one pixel more: a frame of three bytes
        {1, 1, 0, {{1, 3}}},                                // header, three bytes, end
        {20, 50, 2, {{1, 1470}, {1471, 1470}, {2941, 60}}}, // wall index 2: "C" in every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_sim.ClearRequests();
        const QImage image = Pattern(c.width, c.height);
        const std::string path = Save(image, "pattern.png");
        const BaseMapRow row{path, 3, 4, c.width, c.height};
        EXPECT_EQ(Upload({row}, c.wall), BaseMapUploadResult::Confirmed);

        // The key is "1" followed by the wall letter: wall 0 is "A" and wall 2 is "C".
        const std::string key = std::string("1") + static_cast<char>('A' + c.wall);
        const std::string size = std::to_string(c.width) + "," + std::to_string(c.height);
        const std::string pixels = Rgb(image, c.width, c.height);
        std::vector<std::string> expected = {"<SBGT," + key + ",3,4," + size + ">"};
        for (const auto& [offset, length] : c.chunks) {
            expected.push_back(
                "<WBGD," + key + "," + std::to_string(offset) + ",\"" + std::to_string(length) + "\"" +
                pixels.substr(static_cast<std::size_t>(offset - 1), static_cast<std::size_t>(length)) + ">");
        }
        expected.push_back("<SBGZ," + key + ",3,4," + size + ">");
        EXPECT_EQ(Frames(), expected);

        // The simulated device appends each uploaded picture to its wall. The last one must hold
        // every byte and have seen its end frame.
        const SimBaseMapWall wall = m_overlays.Get().baseMaps[static_cast<std::size_t>(c.wall)];
        ASSERT_FALSE(wall.pictures.empty());
        EXPECT_EQ(wall.pictures.back().pixels, pixels);
        EXPECT_TRUE(wall.pictures.back().ended);
    }
}

TEST_F(BaseMapTest, AlphaIsDroppedAndColoursAreTakenAsStored) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0x10, 0x20, 0x30, 0x80));
    const std::string path = Save(image, "half.png");
    EXPECT_EQ(Upload({{path, 0, 0, 1, 1}}, 0), BaseMapUploadResult::Confirmed);
    // The pixel is half transparent, yet the bytes are the stored colour values, not blended with
    // the alpha.
    EXPECT_EQ(m_overlays.Get().baseMaps[0].pictures.at(0).pixels, std::string("\x10\x20\x30"));
}

TEST_F(BaseMapTest, OnlyTheListedRectangleFromTheTopLeftIsSent) {
    const QImage image = Pattern(30, 20);
    const std::string path = Save(image, "big.png");
    EXPECT_EQ(Upload({{path, 0, 0, 7, 5}}, 1), BaseMapUploadResult::Confirmed);
    EXPECT_EQ(m_overlays.Get().baseMaps[1].pictures.at(0).pixels, Rgb(image, 7, 5));
}

// Two rows of two full frames each give four frames. Progress runs 0 to 1,000 over all of them, so
// it reads 250, 500, 750 and 1,000.
TEST_F(BaseMapTest, ProgressRisesPerFullFrameToTheTopAcrossAllRows) {
    const std::string path = Save(Pattern(490, 2), "two.png"); // two full frames
    EXPECT_EQ(Upload({{path, 0, 0, 490, 2}, {path, 490, 0, 490, 2}}, 0), BaseMapUploadResult::Confirmed);
    EXPECT_EQ(m_progress, (std::vector<int>{250, 500, 750, 1000}));
}

TEST_F(BaseMapTest, UnreadableOrTooSmallPictureQueuesNothingOfItsRow) {
    const std::string good = Save(Pattern(4, 4), "good.png");
    const std::string garbage = (m_home.Root() / "garbage.png").string();
    test::WriteBytes(garbage, "not a picture");
    // A pipe held the upload's worker in its open for ever, so that a quit could not end it.
    const std::string pipe = (m_home.Root() / "pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<BaseMapRow> bad = {
        {good, 0, 0, 5, 4},    // wider than the picture
        {good, 0, 0, 4, 5},    // taller
        {good, 0, 0, -1, 4},   // no size a picture has
        {garbage, 0, 0, 1, 1}, // not a picture
        {(m_home.Root() / "missing.png").string(), 0, 0, 1, 1},
        {pipe, 0, 0, 1, 1},
    };
    for (const BaseMapRow& row : bad) {
        SCOPED_TRACE(row.path + " " + std::to_string(row.width) + "x" + std::to_string(row.height));
        m_sim.ClearRequests();
        // A good second row follows each bad row, and even it must not be sent: one unreadable
        // picture stops the whole upload before anything is queued.
        EXPECT_EQ(Upload({row, {good, 4, 0, 4, 4}}, 0), BaseMapUploadResult::Unreadable);
        EXPECT_EQ(BaseMapUploadNotice(BaseMapUploadResult::Unreadable), "图片打开失败！");
        // Give a queued frame its chance: nothing may arrive.
        GetCommunicateManager()->SendRawText("<GBGN,1>", 8);
        EXPECT_EQ(Frames(), (std::vector<std::string>{"<GBGN,1>"}));
    }
}

TEST_F(BaseMapTest, RefusedOrUnansweredFrameFailsTheUpload) {
    const std::string path = Save(Pattern(491, 1), "p.png");
    // One fault is injected for each frame code in turn. 491 pixels make two WBGD frames, so a
    // fault on either data frame also fails the upload.
    for (const SimFault fault : {SimFault::Refuse, SimFault::DeviceError}) {
        for (const char* code : {"SBGT", "WBGD", "SBGZ"}) {
            SCOPED_TRACE(code);
            m_sim.InjectFault(fault, code);
            EXPECT_EQ(Upload({{path, 0, 0, 491, 1}}, 0), BaseMapUploadResult::Refused);
        }
    }
    EXPECT_EQ(BaseMapUploadNotice(BaseMapUploadResult::Refused), "底图设置失败!");
    EXPECT_EQ(BaseMapUploadNotice(BaseMapUploadResult::Confirmed), "底图设置成功!");
    // A clean upload after the faults shows that each one was used up by a single upload.
    EXPECT_EQ(Upload({{path, 0, 0, 491, 1}}, 0), BaseMapUploadResult::Confirmed);
}

TEST_F(BaseMapTest, ACancelLeavesOutTheDataButStillFramesEveryRow) {
    // 100 frames a picture; the cancel comes after the first picture's fourth data frame.
    const std::string path = Save(Pattern(490, 100), "slow.png");
    std::atomic<int> asked = 0;
    // The sixth call returns true, and so do all calls after it.
    const auto cancelled = [&] { return ++asked > 5; };
    EXPECT_EQ(
        Upload({{path, 0, 0, 490, 100}, {path, 0, 100, 490, 100}, {path, 0, 200, 490, 100}}, 0, cancelled),
        BaseMapUploadResult::Interrupted);
    // The upload does not wait for what it queued after the cancel.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls for up to 10 s until all three end frames have arrived, since Interrupted returns
    // before the queue drains.
    while (test::SimFrames(m_sim, "SBGZ").size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    const std::vector<std::string> frames = Frames();
    ASSERT_GE(frames.size(), 5u);
    // What waited when the cancel came may be dropped; the first picture's end and the header and end of
    // every later row are not, and no later row carries data.
    EXPECT_EQ(std::vector<std::string>(frames.end() - 5, frames.end()),
              (std::vector<std::string>{"<SBGZ,1A,0,0,490,100>", "<SBGT,1A,0,100,490,100>",
                                        "<SBGZ,1A,0,100,490,100>", "<SBGT,1A,0,200,490,100>",
                                        "<SBGZ,1A,0,200,490,100>"}));
    // At most the four data frames sent before the cancel can arrive.
    EXPECT_LE(test::SimFrames(m_sim, "WBGD").size(), 4u);
    EXPECT_EQ(BaseMapUploadNotice(BaseMapUploadResult::Interrupted), "底图设置中断!");
}

TEST_F(BaseMapTest, AnUnreadablePictureAfterACancelStillReportsTheUnreadablePicture) {
    const std::string path = Save(Pattern(2, 2), "small.png");
    const BaseMapRow missing{(m_home.Root() / "missing.png").string(), 0, 2, 2, 2};
    // The cancel comes at the first check, yet the missing second row still gives Unreadable
    // rather than Interrupted.
    EXPECT_EQ(Upload({{path, 0, 0, 2, 2}, missing}, 0, [] { return true; }), BaseMapUploadResult::Unreadable);
    EXPECT_EQ(BaseMapUploadNotice(BaseMapUploadResult::Unreadable), "图片打开失败！");
}

TEST_F(BaseMapTest, AWallWithoutBaseMapsGetsNoFrame) {
    const std::string path = Save(Pattern(2, 2), "small.png");
    for (const int wall : {-1, 6}) {
        SCOPED_TRACE(wall);
        // Only walls 0 to 5 take base maps. Walls -1 and 6 are refused without a frame, and the
        // probe afterwards shows that none was queued.
        EXPECT_EQ(Upload({{path, 0, 0, 2, 2}}, wall), BaseMapUploadResult::Refused);
    }
    GetCommunicateManager()->SendRawText("<GBGN,1>", 8);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<GBGN,1>"}));
}

TEST_F(BaseMapTest, DisplayStateIsTheThirdFieldOfTheReply) {
    struct Case {
        std::string reply;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"<GBGP,1A,1,0>", 1}, {"<GBGP,1A,1>", 1},          {"<GBGP,1A,0,0>", 0},          {"<GBGP,1A,2>", 0},
        {"<GBGP,1A,10>", 0},  {"<GBGP,1A>", std::nullopt}, {"<GBGP,RTNS>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        m_sim.On("GBGP", c.reply);
        EXPECT_EQ(ReadBaseMapDisplay(*GetCommunicateManager(), 1, 0), c.expected);
    }
    m_sim.InjectFault(SimFault::Silence, "GBGP");
    EXPECT_EQ(ReadBaseMapDisplay(*GetCommunicateManager(), 1, 0), std::nullopt);
}

TEST_F(BaseMapTest, DirectRequestsCarryTheWallLetterAndReadRtok) {
    // The first argument is the wire digit before the wall letter. The simulator keeps the shown
    // state, so the reads that follow return 1 and then 0.
    ShowBaseMap(*GetCommunicateManager(), 1, 2);
    EXPECT_EQ(ReadBaseMapDisplay(*GetCommunicateManager(), 1, 2), 1);
    ShowBaseMap(*GetCommunicateManager(), 0, 2);
    EXPECT_EQ(ReadBaseMapDisplay(*GetCommunicateManager(), 1, 2), 0);
    EXPECT_TRUE(StoreBaseMap(*GetCommunicateManager(), 1, 2));
    EXPECT_TRUE(ClearBaseMap(*GetCommunicateManager(), 2));
    // ClearBaseMap takes only the wall, and its frame carries "2C".
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<SBGI,1C>", "<GBGP,1C>", "<SBGI,0C>", "<GBGP,1C>",
                                                  "<SVBG,1C>", "<CLBG,2C>"}));
    EXPECT_EQ(m_overlays.Get().baseMaps[2].saves, 1);
    EXPECT_EQ(m_overlays.Get().baseMaps[2].clears, 1);

    for (const SimFault fault : {SimFault::Refuse, SimFault::Silence}) {
        // A refused or silent SVBG and CLBG each make the request report false. The silent SVBG
        // costs only the short wait set in DeviceWaits.
        m_sim.InjectFault(fault, "SVBG");
        EXPECT_FALSE(StoreBaseMap(*GetCommunicateManager(), 1, 0));
        m_sim.InjectFault(fault, "CLBG");
        EXPECT_FALSE(ClearBaseMap(*GetCommunicateManager(), 0));
    }
}

} // namespace
} // namespace quorlen
