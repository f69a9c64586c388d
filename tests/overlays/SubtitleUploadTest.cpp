// A subtitle download on the wire: the frames in their order and sizes, the whole-wall raw frames, and
// that the download counts as confirmed only when the device answered each of its frames with RTOK.
#include <gtest/gtest.h>

#include <thread>

#include "OverlayDeviceTest.h"
#include "OverlayGuiApp.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/SimLinkSupport.h"
#include "overlays/SubtitleUpload.h"
#include "overlays/SubtitleWallCommands.h"
#include "platform/Waits.h"
#include "support/FixedMeasure.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using test::FixedMeasure;

using namespace std::chrono_literals;

// Fixture on the overlay device harness, whose simulator m_sim records the frames sent and whose
// m_overlays holds what the simulated device assembled from them.
class SubtitleUploadTest : public test::OverlayDeviceTest {
protected:
    Waits DeviceWaits() const override {
        Waits w = test::LoopbackWaits();
        // Keeps the pause between raw retries at 1 ms, so the refused-frame rounds below end
        // quickly.
        w.rawRetryPause = 1ms;
        return w;
    }

    // Sends subtitle 1 of wall A, three lines of 300 × 24, and waits until every frame was answered.
    CAyncSendQueue::TagState UploadThreeLines() {
        const TextCanvas canvas = RenderTextCanvas("one\ntwo\nthree", FixedMeasure({300, 24}));
        // Kept in a member because the request holds only a pointer to it, and the tests compare
        // it with the picture the device assembled after this method returns.
        m_bitmap = BitmapOfCanvas(canvas.image);
        SubtitleUpload upload(*GetCommunicateManager(), GetCommunicateManager()->SendQueue());
        // Wall 0 and index 0 go out as "1A", and the colours go out in decimal: 0x0000FF becomes
        // 255 and 0xFFFFFF becomes 16777215 in the STLC frame.
        const SubtitleUploadRequest request{.wall = 0,
                                            .index = 0,
                                            .bitmap = &m_bitmap,
                                            .text = true,
                                            .textWidth = canvas.image.width(),
                                            .textHeight = canvas.image.height(),
                                            .backColour = 0x0000FF,
                                            .textColour = 0xFFFFFF};
        // Send only queues the frames, so completion is polled on the returned state.
        EXPECT_EQ(upload.Send(request), SubtitleUpload::Step::Queued);
        // The 30 s deadline bounds a hang; the state is returned even if it is not Done, and
        // callers check that.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!upload.State().Done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return upload.State();
    }

    OneBitBitmap m_bitmap;
};

// 15 frames: one STLT, twelve WTLD, one STLZ and one STLC. The twelve 384-byte payloads total 4608
// bytes, which equals 512 × 72 one-bit pixels divided by 8.
TEST_F(SubtitleUploadTest, ThreeLinesGoOutAsStltTwelveFullWtldFramesStlzAndStlc) {
    const auto state = UploadThreeLines();
    EXPECT_TRUE(state.Confirmed());
    EXPECT_EQ(state.pushed, 15u);

    const auto frames = test::SimFrames(m_sim);
    ASSERT_EQ(frames.size(), 15u);
    EXPECT_EQ(frames.front(), "<STLT,1A,512,72,300,72,1>");
    for (std::size_t i = 1; i <= 12; ++i) {
        // Data offsets start at 1 and step by 384: frame 1 is at 1, frame 2 at 385, and frame 12
        // at 4225.
        const std::string head = "<WTLD,1A," + std::to_string(1 + (i - 1) * 384) + ",\"384\"";
        EXPECT_EQ(frames[i].rfind(head, 0), 0u) << i;
        // Each frame is the head, then 384 payload bytes, then one closing byte.
        EXPECT_EQ(frames[i].size(), head.size() + 384 + 1) << i;
    }
    EXPECT_EQ(frames[13], "<STLZ,1A,512,72>");
    EXPECT_EQ(frames[14], "<STLC,1A,255,16777215>");
    // The device put the block together byte for byte.
    const SimSubtitleGroup group = m_overlays.Get().groups[0][0];
    EXPECT_EQ(group.picture, std::string(m_bitmap.bytes.begin(), m_bitmap.bytes.end()));
    EXPECT_EQ(group.size, (std::vector<std::int32_t>{512, 72, 300, 72, 1}));
}

TEST_F(SubtitleUploadTest, ARefusedFrameAnywhereLeavesTheUploadUnconfirmed) {
    for (const char* code : {"STLT", "WTLD", "STLZ", "STLC"}) {
        SCOPED_TRACE(code);
        m_sim.ClearRequests();
        // The fifth WTLD frame, or the one frame of the others.
        const int nth = std::string(code) == "WTLD" ? 5 : 1;
        for (int i = 1; i < nth; ++i) {
            m_sim.InjectFault(SimFault::NoiseBefore, code, std::string()); // passes untouched
        }
        m_sim.InjectFault(SimFault::Refuse, code);
        const auto state = UploadThreeLines();
        // A refusal ends the upload (Done) rather than leaving it waiting, and it is counted as a
        // failure.
        EXPECT_TRUE(state.Done());
        EXPECT_FALSE(state.Confirmed());
        EXPECT_GE(state.failed, 1u);
    }
}

TEST_F(SubtitleUploadTest, WithoutALinkTheFirstStepFailsAndNothingIsQueued) {
    GetCommunicateManager()->Disconnect();
    const OneBitBitmap bits = BitmapOfCanvas(QImage(10, 1, QImage::Format_RGB32));
    SubtitleUpload upload(*GetCommunicateManager(), GetCommunicateManager()->SendQueue());
    const SubtitleUploadRequest request{.wall = 0, .index = 0, .bitmap = &bits, .text = false};
    // With the link down, the first step, Size, fails at once, so Send reports it and pushes
    // nothing.
    EXPECT_EQ(upload.Send(request), SubtitleUpload::Step::Size);
    EXPECT_EQ(upload.State().pushed, 0u);
}

TEST_F(SubtitleUploadTest, WholeWallFramesGoOutRawAndNeedTheDevicesRtok) {
    EXPECT_TRUE(SendSubtitleShowSize(*GetCommunicateManager(), 0, 1920, 96));
    EXPECT_TRUE(SendSubtitleSave(*GetCommunicateManager(), 2));
    EXPECT_TRUE(SendSubtitleRefresh(*GetCommunicateManager(), 5));
    // Wall indexes map to letters in the frame: 0 becomes "1A", 2 becomes "1C" and 5 becomes "1F".
    EXPECT_EQ(test::SimFrames(m_sim),
              (std::vector<std::string>{"<STLS,1A,1920,96>", "<SVTL,1C>", "<SYTL,1F>"}));
    const SimOverlays d = m_overlays.Get();
    EXPECT_EQ(d.displays[0].showSize, (std::array<std::int32_t, 2>{1920, 96}));
    EXPECT_EQ(d.displays[2].saves, 1);
    EXPECT_EQ(d.displays[5].refreshes, 1);

    m_sim.InjectFault(SimFault::Refuse, "SVTL");
    EXPECT_FALSE(SendSubtitleSave(*GetCommunicateManager(), 0));
    EXPECT_FALSE(SendSubtitleSave(*GetCommunicateManager(), 6)); // no such wall: nothing sent
    // Two SVTL frames: the earlier save and the refused one. Wall 6 added none.
    EXPECT_EQ(test::SimFrames(m_sim, "SVTL").size(), 2u);
}

TEST(SubtitleColours, WireColoursAreRedGreenBlueInDecimal) {
    // WireColour packs red, green and blue into bits 16, 8 and 0; for example, 255 × 65536 =
    // 16711680.
    EXPECT_EQ(WireColour(255, 0, 0), 16711680);
    EXPECT_EQ(WireColour(0, 255, 0), 65280);
    EXPECT_EQ(WireColour(0, 0, 255), 255);
}

} // namespace
} // namespace quorlen
