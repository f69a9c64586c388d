// Station logos against the simulated device: the sizes of text canvases and logos, the pixel buffer with
// its white padding, the frames of an apply byte for byte (SLGT, SLGR, WLGD in 384-byte exchanges, SLGZ)
// and what the device reassembles, refusals at every step, and the per-control commands with the block
// they change only on acceptance.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OverlayDeviceTest.h"
#include "OverlayGuiApp.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "model/BasePort.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "overlays/InputLogo.h"
#include "overlays/OneBitBitmap.h"
#include "platform/BackgroundJob.h"
#include "platform/Waits.h"
#include "support/FixedMeasure.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen {
namespace {

using test::FixedMeasure;

using namespace std::chrono_literals;

// Every line measures the same.
QImage Pattern(int width, int height) {
    // ARGB32 with opaque qRgb pixels, so the alpha is 255 everywhere. Each channel is masked to a
    // byte, e.g. pixel (0,0) is (1, 2, 62).
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb((x * 7 + 1) & 0xFF, (y * 5 + 2) & 0xFF, (x + y + 62) & 0xFF));
        }
    }
    return image;
}

// The bytes are turned into a string so that a whole buffer can be compared in one step with the
// picture the simulator reassembled.
std::string Bytes(const LogoPixels& pixels) {
    return std::string(pixels.bytes.begin(), pixels.bytes.end());
}

// Going by the table: a non-CVBS value rounds up to the next of 16, 32, 64 … 512 for the logo,
// with a canvas never below 64. A CVBS value rounds up to the next multiple of sixteen for both
// sides, e.g. 100 becomes 112 and 20 becomes 32. Above 512 there is no size at all.
TEST(InputLogoSizeTest, CanvasAndLogoSidesFollowThePortKind) {
    struct Case {
        int value;
        bool cvbs;
        std::optional<int> canvas;
        std::optional<int> logo;
    };
    // A CVBS port takes no larger logo than any other.
    const std::vector<Case> cases = {
        {1, false, 64, 16},
        {16, false, 64, 16},
        {17, false, 64, 32},
        {50, false, 64, 64},
        {64, false, 64, 64},
        {65, false, 128, 128},
        {100, false, 128, 128},
        {300, false, 512, 512},
        {512, false, 512, 512},
        {513, false, std::nullopt, std::nullopt},
        {100, true, 112, 112},
        {20, true, 32, 32},
        {32, true, 32, 32},
        {512, true, 512, 512},
        {513, true, std::nullopt, std::nullopt},
        {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.cvbs ? " cvbs" : ""));
        EXPECT_EQ(LogoCanvasSide(c.value, c.cvbs), c.canvas);
        EXPECT_EQ(LogoSide(c.value, c.cvbs), c.logo);
    }
}

// The stored value has red in the low byte (0x563412 for 12,34,56), while the wire value has red
// in the high byte (0x123456). Converting back restores the colour.
TEST(InputLogoSizeTest, ColoursConvertBetweenTheStoredAndTheWireOrder) {
    const QColor colour(0x12, 0x34, 0x56);
    EXPECT_EQ(ColorRefOf(colour), 0x563412);
    EXPECT_EQ(WireColourOf(colour), 0x123456);
    EXPECT_EQ(ColourOfColorRef(0x563412), colour);
}

TEST(InputLogoPixelsTest, RowsOfRedGreenBluePaddedWithWhiteToSixteen) {
    test::EnsureGuiApplication();
    // A 3×2 picture is padded to width 16, which makes 16 × 2 × 3 = 96 bytes, row after row.
    QImage image = Pattern(3, 2);
    image.setPixel(0, 0, qRgba(0x10, 0x20, 0x30, 0x80)); // the alpha is dropped, the colour kept
    const LogoPixels pixels = LogoPixelsOf(image);
    ASSERT_EQ(pixels.width, 16);
    ASSERT_EQ(pixels.height, 2);
    ASSERT_EQ(pixels.bytes.size(), 16u * 2 * 3);
    EXPECT_EQ(pixels.bytes[0], 0x10);
    EXPECT_EQ(pixels.bytes[1], 0x20);
    EXPECT_EQ(pixels.bytes[2], 0x30);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Byte offset of pixel (x, y) in the padded rows; for example (2, 1) starts at (16 +
            // 2) × 3 = 54.
            const std::size_t at = (static_cast<std::size_t>(y) * 16 + x) * 3;
            const QRgb p = x < 3 ? image.pixel(x, y) : qRgb(255, 255, 255);
            // Pixel (0,0) was already checked above against the colour it was set to.
            if (x == 0 && y == 0) {
                continue;
            }
            EXPECT_EQ(pixels.bytes[at], qRed(p)) << x << "," << y;
            EXPECT_EQ(pixels.bytes[at + 1], qGreen(p)) << x << "," << y;
            EXPECT_EQ(pixels.bytes[at + 2], qBlue(p)) << x << "," << y;
        }
    }
    EXPECT_EQ(LogoPixelsOf(Pattern(32, 1)).width, 32) << "a width of sixteens stays";
    // A null image gives an empty buffer rather than a padded one.
    EXPECT_TRUE(LogoPixelsOf(QImage()).Empty());
}

TEST(InputLogoPixelsTest, TextCanvasIsFilledWithTheBackgroundAndRefusesOversizeText) {
    test::EnsureGuiApplication();
    const QColor back(0, 0, 255);
    // For non-CVBS, a 100×20 text goes on a 128×64 canvas (the logo side of 100 is 128, and the
    // canvas is never below 64). The measured content size is kept separately.
    const LogoText text =
        RenderLogoText(QStringLiteral("Logo"), FixedMeasure({100, 20}), false, back, Qt::white);
    ASSERT_FALSE(text.tooLarge);
    EXPECT_EQ(text.canvas.size(), QSize(128, 64));
    EXPECT_EQ(text.content, QSize(100, 20));
    EXPECT_EQ(QColor(text.canvas.pixel(127, 63)), back);

    // Two lines (line feeds in a run count once) make the text twice as high.
    const LogoText two =
        RenderLogoText(QStringLiteral("a\n\nb"), FixedMeasure({100, 20}), true, back, Qt::white);
    // Two lines of 20 make 40. For CVBS the sides round up to sixteens, so 100×40 becomes 112×48.
    EXPECT_EQ(two.content, QSize(100, 40));
    EXPECT_EQ(two.canvas.size(), QSize(112, 48));

    struct Case {
        QSize measured;
        const char* notice;
    };
    // 513 is one past the largest logo side. When both sides are too large, the width's notice is
    // given, so width is checked before height.
    for (const Case& c :
         {Case{{513, 20}, "宽度太大！"}, Case{{100, 513}, "高度太大！"}, Case{{600, 600}, "宽度太大！"}}) {
        const LogoText big =
            RenderLogoText(QStringLiteral("x"), FixedMeasure(c.measured), false, back, Qt::white);
        ASSERT_TRUE(big.tooLarge);
        EXPECT_EQ(*big.tooLarge, Notice(c.notice, {}, MsgIcon::Warning));
        EXPECT_TRUE(big.canvas.isNull());
    }
    // A CVBS port takes no larger logo either: 600 wide would have been drawn (at 5,000 points, 476 MB).
    const LogoText cvbs = RenderLogoText(QStringLiteral("x"), FixedMeasure({600, 20}), true, back, Qt::white);
    EXPECT_EQ(cvbs.tooLarge, Notice("宽度太大！", {}, MsgIcon::Warning));
    EXPECT_TRUE(cvbs.canvas.isNull());
    // A height of exactly 512 is still drawn, and its width of 20 rounds up to 32.
    EXPECT_EQ(
        RenderLogoText(QStringLiteral("x"), FixedMeasure({20, 512}), true, back, Qt::white).canvas.size(),
        QSize(32, 512));
}

// A text that draws nothing (only line feeds, or metrics that turned negative at a huge font size) is
// refused instead of sent as a blank logo; a font whose line alone is higher than a logo is refused
// before it is measured.
TEST(InputLogoPixelsTest, ATextThatDrawsNothingOrAFontLargerThanALogoIsRefused) {
    test::EnsureGuiApplication();
    const QColor back(0, 0, 255);
    for (const bool cvbs : {false, true}) {
        // Line feeds alone measure to no drawn content, so `nothing` is set and no canvas is made.
        const LogoText blank =
            RenderLogoText(QStringLiteral("\n\n"), FixedMeasure({100, 20}), cvbs, back, Qt::white);
        EXPECT_TRUE(blank.nothing);
        EXPECT_TRUE(blank.canvas.isNull());
        // A negative measured height must never produce a canvas, whichever of the two flags ends
        // up set.
        const LogoText negative =
            RenderLogoText(QStringLiteral("x"), FixedMeasure({251166, -10095}), cvbs, back, Qt::white);
        EXPECT_TRUE(negative.nothing || negative.tooLarge);
        EXPECT_TRUE(negative.canvas.isNull());
    }
    // The measure stays at a small 10×10, so the refusal can only come from the font's pixel size
    // of 513 being checked on its own.
    class HugeFont : public FixedMeasure {
    public:
        HugeFont() : FixedMeasure({10, 10}) {}
        QFont Font() const override {
            QFont font;
            font.setPixelSize(513);
            return font;
        }
    };
    const LogoText huge = RenderLogoText(QStringLiteral("x"), HugeFont(), true, back, Qt::white);
    EXPECT_EQ(huge.tooLarge, Notice("高度太大！", {}, MsgIcon::Warning));
    EXPECT_TRUE(huge.canvas.isNull());
}

TEST(InputLogoPixelsTest, PlanTakesTheContentOfATextAndTheLogoSizeForAPicture) {
    LogoPixels pixels;
    pixels.width = 112;
    pixels.height = 50;
    // For a picture, the plan takes the logo size as the content too: 112×50 rounds up to 128×64.
    const LogoPlan picture = PlanLogo(pixels, false, std::nullopt);
    EXPECT_EQ(picture.logo, QSize(128, 64));
    EXPECT_EQ(picture.content, QSize(128, 64));
    // For a CVBS text, 112 is already a multiple of sixteen and 50 rounds up to 64. The content is
    // the measured 100×20 that was passed in.
    const LogoPlan text = PlanLogo(pixels, true, QSize(100, 20));
    EXPECT_EQ(text.logo, QSize(112, 64));
    EXPECT_EQ(text.content, QSize(100, 20));
    pixels.width = 528;
    // 528 is beyond the largest side of 512. With the width at the limit, the height of 513 gets
    // the height notice instead.
    EXPECT_EQ(PlanLogo(pixels, false, std::nullopt).tooLarge, Notice("宽度太大！", {}, MsgIcon::Warning));
    pixels.width = 512;
    pixels.height = 513;
    EXPECT_EQ(PlanLogo(pixels, false, std::nullopt).tooLarge, Notice("高度太大！", {}, MsgIcon::Warning));
}

class InputLogoDeviceTest : public test::OverlayDeviceTest {
protected:
    // Short pauses keep the retries and the start of a logo task quick on loopback.
    Waits DeviceWaits() const override {
        Waits w = test::LoopbackWaits();
        w.rawRetryPause = 1ms;
        w.taskStartPause = 0ms;
        return w;
    }

    // An empty code returns every frame; otherwise only the frames carrying that code are
    // returned.
    std::vector<std::string> Frames(const std::string& code = {}) const {
        return test::SimFrames(m_sim, code);
    }

    // The `true` flag is what makes the SLGR frame carry 0; an upload with it false sends -1.
    LogoSendResult Send(std::int32_t address, const LogoPixels& pixels, const LogoPlan& plan,
                        const QColor& back = QColor(0x11, 0x22, 0x33)) {
        return SendLogo(*GetCommunicateManager(), LogoSend{address, plan, &pixels, true, back});
    }
};

TEST_F(InputLogoDeviceTest, ATextOnAPortSendsItsSizeBackgroundPixelsAndEnd) {
    struct Case {
        const char* name;
        bool cvbs;
        std::string slgt;
        std::size_t bytes;
        std::size_t frames;
        std::string slgz;
    };
    // The background goes out as the decimal form of 0x112233.
    const std::string bg = std::to_string(0x112233);
    // HDMI: 128 × 64 × 3 = 24576 bytes in 384-byte frames is 64 frames. CVBS: the 100×20 text gets
    // a 112×32 canvas, so 10752 bytes make 28 frames.
    const std::vector<Case> cases = {
        {"HDMI", false, "<3X,SLGT,128,64,100,20," + bg + ">", 24576, 64, "<3X,SLGZ,128,64>"},
        {"CVBS", true, "<3X,SLGT,112,32,100,20," + bg + ">", 112 * 32 * 3, 28, "<3X,SLGZ,112,32>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.ClearRequests();
        const LogoText text = RenderLogoText(QStringLiteral("Logo"), FixedMeasure({100, 20}), c.cvbs,
                                             QColor(0x11, 0x22, 0x33), Qt::white);
        const LogoPixels pixels = LogoPixelsOf(text.canvas);
        const LogoPlan plan = PlanLogo(pixels, c.cvbs, text.content);
        ASSERT_EQ(Send(3, pixels, plan), LogoSendResult::Done);
        EXPECT_EQ(Frames("SLGT"), std::vector<std::string>{c.slgt});
        EXPECT_EQ(Frames("SLGR"), std::vector<std::string>{"<3X,SLGR,0>"});
        const std::vector<std::string> data = Frames("WLGD");
        EXPECT_EQ(data.size(), c.frames);
        EXPECT_EQ(Frames("SLGZ"), std::vector<std::string>{c.slgz});
        // In this order, nothing else.
        const std::vector<std::string> all = Frames();
        // The data frames plus SLGT, SLGR and SLGZ, which means nothing else was sent.
        ASSERT_EQ(all.size(), c.frames + 3);
        EXPECT_EQ(all.front(), c.slgt);
        EXPECT_EQ(all.back(), c.slgz);
        const SimLogo logo = m_overlays.Get().logos.at("3X");
        EXPECT_EQ(logo.picture.size(), c.bytes);
        EXPECT_EQ(logo.picture, Bytes(pixels));
        // SLGR carried 0, and the simulator stored that value in the transparent-back field of the
        // block.
        EXPECT_EQ(logo.block[kLogoTransparentBack], 0);
    }
}

TEST_F(InputLogoDeviceTest, APictureIsPaddedToSixteenAndSendsItsLogoSizeAsContent) {
    const std::string path = (m_home.Root() / "logo.png").string();
    QImage image = Pattern(100, 50);
    image.setPixel(0, 0, qRgb(0x40, 0x50, 0x60));
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    const std::optional<LogoPicture> picture = LoadLogoPicture(QString::fromStdString(path));
    ASSERT_TRUE(picture);
    // The background is taken from the picture's pixel (0,0).
    EXPECT_EQ(picture->background, QColor(0x40, 0x50, 0x60));
    // Only the width is padded, to the next multiple of sixteen (100 becomes 112), and the height
    // of 50 stays.
    ASSERT_EQ(picture->pixels.width, 112);
    ASSERT_EQ(picture->pixels.height, 50);
    for (int x = 100; x < 112; ++x) {
        const std::size_t at = static_cast<std::size_t>(x) * 3;
        // Only pure white gives 0xFF when all three channels are combined with AND. The loop
        // checks the padded columns of row 0.
        EXPECT_EQ(picture->pixels.bytes[at] & picture->pixels.bytes[at + 1] & picture->pixels.bytes[at + 2],
                  0xFF)
            << x;
    }
    const LogoPlan plan = PlanLogo(picture->pixels, false, std::nullopt);
    ASSERT_EQ(Send(3, picture->pixels, plan, picture->background), LogoSendResult::Done);
    // SLGT carries the logo size both as the logo and as the content. SLGZ carries the padded
    // pixel size, 112 × 50 × 3 = 16800 bytes.
    EXPECT_EQ(Frames("SLGT"),
              std::vector<std::string>{"<3X,SLGT,128,64,128,64," + std::to_string(0x405060) + ">"});
    EXPECT_EQ(Frames("SLGZ"), std::vector<std::string>{"<3X,SLGZ,112,50>"});
    EXPECT_EQ(m_overlays.Get().logos.at("3X").picture.size(), 16800u);
    EXPECT_EQ(m_overlays.Get().logos.at("3X").picture, Bytes(picture->pixels));

    // A file that does not exist loads as nothing.
    EXPECT_FALSE(LoadLogoPicture(QString::fromStdString((m_home.Root() / "missing.png").string())));
}

TEST_F(InputLogoDeviceTest, ASubPortCarriesItsCodeInEveryFrame) {
    LogoPixels pixels;
    pixels.width = 16;
    pixels.height = 9; // 432 bytes: two frames
    // The payload is filled with '>'. The first data frame is still 18 + 384 + 1 characters long,
    // which shows the quoted length, not the byte value, marks where the data ends.
    pixels.bytes.assign(16 * 9 * 3, '>');
    const std::int32_t address = MakePortAddress(3, 2);
    ASSERT_EQ(Send(address, pixels, PlanLogo(pixels, false, std::nullopt)), LogoSendResult::Done);
    const std::vector<std::string> data = Frames("WLGD");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].substr(0, 18), "<3.2X,WLGD,1,\"384\"");
    EXPECT_EQ(data[0].size(), 18 + 384u + 1);
    // Offsets start at 1, so the second frame starts at 385 and carries the remaining 48 bytes.
    EXPECT_EQ(data[1].substr(0, 19), "<3.2X,WLGD,385,\"48\"");
    for (const std::string& frame : Frames()) {
        // The sub-port's code 3.2X opens every frame, not just the first one.
        EXPECT_EQ(frame.substr(0, 6), "<3.2X,") << frame.substr(0, 12);
    }
    EXPECT_EQ(m_overlays.Get().logos.at("3.2X").picture, Bytes(pixels));
}

TEST_F(InputLogoDeviceTest, ARefusalAtAnyStepStopsTheApplyThere) {
    LogoPixels pixels;
    pixels.width = 16;
    pixels.height = 16; // two WLGD frames
    // 768 bytes, which is two WLGD frames of 384.
    pixels.bytes.assign(16 * 16 * 3, 7);
    const LogoPlan plan = PlanLogo(pixels, false, std::nullopt);
    struct Case {
        SimFault fault;
        const char* code;
        LogoSendResult result;
        std::vector<std::string> codesSent;
    };
    const std::vector<Case> cases = {
        {SimFault::Refuse, "SLGT", LogoSendResult::DataFailed, {"SLGT"}},
        {SimFault::DeviceError, "SLGR", LogoSendResult::DataFailed, {"SLGT", "SLGR"}},
        {SimFault::Refuse, "WLGD", LogoSendResult::DataFailed, {"SLGT", "SLGR", "WLGD"}},
        {SimFault::Refuse, "SLGZ", LogoSendResult::SizeFailed, {"SLGT", "SLGR", "WLGD", "WLGD", "SLGZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_sim.ClearRequests();
        // The fault is used up by one request, so each case starts from an accepting device.
        m_sim.InjectFault(c.fault, c.code);
        EXPECT_EQ(Send(5, pixels, plan), c.result);
        std::vector<std::string> codes;
        for (const SimRequest& r : m_sim.Requests()) {
            codes.push_back(r.code);
        }
        EXPECT_EQ(codes, c.codesSent);
    }
    EXPECT_EQ(LogoSendNotice(LogoSendResult::DataFailed),
              Notice("设置台标数据失败!", "台标设置", MsgIcon::Error));
    EXPECT_EQ(LogoSendNotice(LogoSendResult::SizeFailed),
              Notice("设置台标大小失败!", "台标设置", MsgIcon::Error));
    EXPECT_EQ(LogoSendNotice(LogoSendResult::Done), Notice("设置台标成功!", "台标设置"));
}

TEST_F(InputLogoDeviceTest, TheUploadRunsOnAWorkerAndLeavesTheBusyCodeDown) {
    LogoPixels pixels;
    pixels.width = 16;
    pixels.height = 1;
    pixels.bytes.assign(48, 1);
    CInitialManager& runner = *GetInitialManager();
    const std::thread::id caller = std::this_thread::get_id();
    bool onWorker = false;
    // The runner starts the job and joins it before returning, so UploadLogo's result is already
    // known when it returns. It also records whether the work ran on a thread other than the
    // caller's.
    const LogoJobRunner run = [&](BackgroundJob& job, std::function<void(JobControl&)> work) {
        // While the job is running, the busy operation is 1 and the task is the logo task.
        EXPECT_EQ(runner.GetBusyOperation(), 1);
        EXPECT_EQ(runner.GetTask(), CInitialManager::kTaskLogo);
        const bool started = job.Start([&, work](JobControl& c) {
            onWorker = std::this_thread::get_id() != caller;
            work(c);
        });
        job.Join();
        return started;
    };
    const auto result =
        UploadLogo(runner, *GetCommunicateManager(),
                   LogoSend{4, PlanLogo(pixels, false, std::nullopt), &pixels, false, Qt::black}, run);
    EXPECT_EQ(result, LogoSendResult::Done);
    EXPECT_TRUE(onWorker);
    // Once the upload has returned, the busy operation is back to 0.
    EXPECT_EQ(runner.GetBusyOperation(), 0);
    // This send was built with the flag false, so SLGR carries -1.
    EXPECT_EQ(Frames("SLGR"), std::vector<std::string>{"<4X,SLGR,-1>"});
}

class InputLogoControlTest : public InputLogoDeviceTest {
protected:
    // The model's input ports are replaced with four test ports, and TearDown restores the
    // previous ones. The ports are HDMI1 with a logo, HDMI2 without one, CVBS3 (port type 0) with
    // a logo, and sub-port 4.2 with a logo.
    void SetUp() override {
        InputLogoDeviceTest::SetUp();
        CInputManager& inputs = *test::Context().Model().inputs;
        m_previous = inputs.GetPorts();
        inputs.RemoveAllPorts();
        const auto add = [&](std::int32_t address, int type, bool logo, const char* name) {
            tagBasePort p;
            p.address = address;
            p.portType = type;
            p.name = name;
            p.logoSupported = logo ? 1 : 0;
            p.logoParams = {0, 0, -1, -1, 1, 0, 0};
            inputs.AddPort(p);
        };
        add(1, 6, true, "HDMI1");
        add(2, 6, false, "HDMI2");
        add(3, 0, true, "CVBS3");
        add(MakePortAddress(4, 2), 6, true, "HDMI4-2");
    }
    void TearDown() override {
        CInputManager& inputs = *test::Context().Model().inputs;
        inputs.RemoveAllPorts();
        for (const tagBasePort& p : m_previous) {
            inputs.AddPort(p);
        }
        InputLogoDeviceTest::TearDown();
    }
    CInputManager& Inputs() { return *test::Context().Model().inputs; }

    std::vector<tagBasePort> m_previous;
};

TEST_F(InputLogoControlTest, OnlyPortsWithLogosAreListedWithTheirKind) {
    // The index is the port's position in the input list, so HDMI2 at index 1 is skipped. Only
    // port type 0 is marked as CVBS.
    EXPECT_EQ(LogoPorts(Inputs()), (std::vector<LogoPort>{{0, 1, false, "HDMI1"},
                                                          {2, 3, true, "CVBS3"},
                                                          {3, MakePortAddress(4, 2), false, "HDMI4-2"}}));
}

TEST_F(InputLogoControlTest, EachControlChangesTheBlockOnlyWhenTheDeviceAccepts) {
    const LogoPort port = LogoPorts(Inputs()).back(); // the sub-port
    CCommunicateManager& link = *GetCommunicateManager();
    struct Case {
        const char* code;
        std::function<std::optional<Notice>()> act;
        std::string frame;
        LogoBlock accepted;
        const char* refusal;
    };
    // Each accepted block differs from the start block only in what its control sets: field 0 for
    // shown, fields 3 and 4 for position, field 1 for transparency. A position of -1 is stored as
    // is.
    const std::vector<Case> cases = {
        {"SLGE",
         [&] { return SetLogoShown(link, Inputs(), port, true); },
         "<4.2X,SLGE,1>",
         {1, 0, -1, -1, 1, 0, 0},
         "设置台标使能失败！"},
        {"SLGP",
         [&] { return SetLogoPosition(link, Inputs(), port, 40, -8); },
         "<4.2X,SLGP,40,-8>",
         {0, 0, -1, 40, -8, 0, 0},
         "设置台标位置失败！"},
        {"SLGP",
         [&] { return SetLogoPosition(link, Inputs(), port, -1, 9); },
         "<4.2X,SLGP,-1,9>",
         {0, 0, -1, -1, 9, 0, 0},
         "设置台标位置失败！"},
        {"SLGB",
         [&] { return SetLogoTransparency(link, Inputs(), port, 2); },
         "<4.2X,SLGB,2>",
         {0, 2, -1, -1, 1, 0, 0},
         "设置台标透明度失败！"},
    };
    const LogoBlock start = {0, 0, -1, -1, 1, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Every case starts from the same block, so each accepted block shows only what its own
        // control changed.
        Inputs().SetLogoParams(port.index, start);
        m_sim.ClearRequests();
        // The one-shot refusal hits the first call. That call must return the warning and leave
        // the block alone. The second call is accepted and returns no notice.
        m_sim.InjectFault(SimFault::Refuse, c.code);
        EXPECT_EQ(c.act(), Notice(c.refusal, "台标设置", MsgIcon::Warning));
        EXPECT_EQ(Inputs().GetLogoParams(port.index), start);
        EXPECT_EQ(c.act(), std::nullopt);
        EXPECT_EQ(Inputs().GetLogoParams(port.index), c.accepted);
        EXPECT_EQ(Frames(), (std::vector<std::string>{c.frame, c.frame}));
    }

    // The background choice goes out raw; a refusal is not looked at and the block stays.
    Inputs().SetLogoParams(port.index, start);
    m_sim.ClearRequests();
    // The first SetLogoTransparentBack is refused, and the second is accepted and sets -1 in the
    // simulator. The model block is not touched by either call.
    m_sim.InjectFault(SimFault::Refuse, "SLGR");
    SetLogoTransparentBack(link, port, true);
    SetLogoTransparentBack(link, port, false);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<4.2X,SLGR,0>", "<4.2X,SLGR,-1>"}));
    EXPECT_EQ(Inputs().GetLogoParams(port.index), start);
    EXPECT_EQ(m_overlays.Get().logos.at("4.2X").block[kLogoTransparentBack], -1);
}

} // namespace
} // namespace quorlen
