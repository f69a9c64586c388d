// Texts and pictures to one-bit bitmaps: line splitting, canvas size from the measure, padding, packing,
// and which pixels are lit.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <limits>
#include <map>
#include <vector>

#include "OverlayGuiApp.h"
#include "overlays/OneBitBitmap.h"
#include "support/FixedMeasure.h"

namespace quorlen {
namespace {

using test::FixedMeasure;

// Every line measures the same, except those the test names.
TEST(OneBitBitmap, LinesSplitAtLineFeedsWithRunsAsOneAndCarriageReturnsKept) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // "one\n\ntwo" shows a run of line feeds splitting as one, so no empty line appears between
    // "one" and "two"; "\n\n" yields no lines at all.
    for (const Case& c : {Case{"one\n\ntwo", {"one", "two"}}, Case{"one\r\ntwo", {"one\r", "two"}},
                          Case{"a\nb\nc", {"a", "b", "c"}}, Case{"single", {"single"}}, Case{"\n\n", {}}}) {
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text.toStdString();
    }
}

// Worked numbers: three lines of 300 x 24 stack to 300 x 72; 300 pads up to 512; 512 x 72 / 8
// gives 4608 bytes.
TEST(OneBitBitmap, ThreeLinesOf300By24MakeA300By72CanvasAndA512WideBlockOf4608Bytes) {
    // Text is drawn with a font, so a GUI application must exist before RenderTextCanvas runs.
    test::EnsureGuiApplication();
    const TextCanvas canvas = RenderTextCanvas("first\nsecond\nthird", FixedMeasure({300, 24}));
    EXPECT_EQ(canvas.image.size(), QSize(300, 72));
    EXPECT_EQ(canvas.lineHeight, 24);
    const OneBitBitmap bits = BitmapOfCanvas(canvas.image);
    EXPECT_EQ(bits.width, 512);
    EXPECT_EQ(bits.height, 72);
    EXPECT_EQ(bits.sourceWidth, 300);
    EXPECT_EQ(bits.bytes.size(), 4608u);
}

TEST(OneBitBitmap, TheWidestLineGivesTheWidthAndItsHeightTheLineHeight) {
    test::EnsureGuiApplication();
    // The first of two equally wide lines decides the height.
    const FixedMeasure measure({100, 10}, {{"wide", {250, 30}}, {"also", {250, 40}}});
    // The width is 250, from "wide" and "also". The line height is 30, taken from "wide" as the
    // first of them, so four lines give 4 x 30 = 120.
    const TextCanvas canvas = RenderTextCanvas("a\nwide\nalso\nb", measure);
    EXPECT_EQ(canvas.image.size(), QSize(250, 120));
    // "\n" splits into no lines, so there is nothing to draw and the image stays null.
    EXPECT_TRUE(RenderTextCanvas("\n", measure).image.isNull());
}

TEST(OneBitBitmap, WidthsArePaddedToMultiplesOf256) {
    // Widths round up to the next multiple of 256, so 257 becomes 512 and 1920 becomes 2048, which
    // is 8 x 256.
    const std::map<int, int> padded = {{1, 256},   {255, 256}, {256, 256},
                                       {257, 512}, {512, 512}, {1920, 2048}};
    for (const auto& [width, expected] : padded) {
        EXPECT_EQ(PaddedBitmapWidth(width), expected) << width;
        const OneBitBitmap bits = BitmapOfCanvas(QImage(width, 2, QImage::Format_RGB32));
        EXPECT_EQ(bits.width, expected) << width;
        // Each pixel takes one bit, so a row of the padded width takes width / 8 bytes. With two
        // rows, the total is expected x 2 / 8.
        EXPECT_EQ(bits.bytes.size(), static_cast<std::size_t>(expected) * 2 / 8) << width;
    }
}

TEST(OneBitBitmap, AKnownCanvasPacksLeftmostPixelIntoBitZeroAndPaddingStaysDark) {
    QImage canvas(10, 2, QImage::Format_RGB32);
    // A black fill leaves only the pixels set below lit, so any other byte that comes out nonzero
    // is a fault.
    canvas.fill(Qt::black);
    // Row 0: pixels 0, 3 and 9 lit (9 lands in the second byte's bit 1); row 1: pixel 7 by a dim blue.
    canvas.setPixel(0, 0, qRgb(255, 0, 0));
    canvas.setPixel(3, 0, qRgb(1, 0, 0));
    canvas.setPixel(9, 0, qRgb(255, 255, 255));
    canvas.setPixel(7, 1, qRgb(0, 0, 1));
    const OneBitBitmap bits = BitmapOfCanvas(canvas);
    ASSERT_EQ(bits.width, 256);
    ASSERT_EQ(bits.bytes.size(), 64u);
    // The 10 x 2 canvas pads to 256 wide, so a row is 32 bytes, row 1 starts at byte 32, and 256 x
    // 2 / 8 = 64 bytes in all.
    std::vector<unsigned char> expected(64, 0);
    expected[0] = 0x09;
    expected[1] = 0x02;
    expected[32] = 0x80;
    // On a canvas, any non-black colour lights its pixel, even qRgb(1, 0, 0) and the dim blue.
    EXPECT_EQ(bits.bytes, expected);
}

// A picture pixel is lit only when red is strictly above both green and blue, so 200,200,100 stays
// dark because red merely equals green.
TEST(OneBitBitmap, APicturePixelIsLitOnlyWhenRedIsAboveGreenAndBlue) {
    struct Case {
        QRgb pixel;
        bool lit;
    };
    for (const Case& c :
         {Case{qRgb(200, 100, 100), true}, Case{qRgb(200, 200, 100), false}, Case{qRgb(100, 100, 100), false},
          Case{qRgb(200, 100, 200), false}, Case{qRgb(1, 0, 0), true}, Case{qRgb(0, 0, 0), false}}) {
        QImage picture(1, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, c.pixel);
        const OneBitBitmap bits = BitmapOfPicture(picture);
        // A 1 x 1 picture still pads to 256 wide, giving 256 / 8 = 32 bytes.
        ASSERT_EQ(bits.bytes.size(), 32u);
        EXPECT_EQ(bits.bytes[0], c.lit ? 1 : 0)
            << qRed(c.pixel) << "," << qGreen(c.pixel) << "," << qBlue(c.pixel);
    }
}

// A text is checked against the largest bitmap before anything is drawn: one of 100,000 characters or
// one whose font cannot fit took gigabytes and seconds before it failed; one that draws nothing is refused
// rather than sent blank.
TEST(OneBitBitmap, ATextIsPlannedAgainstTheLargestBitmapBeforeItIsDrawn) {
    test::EnsureGuiApplication();
    // Read through the cases, the limit is 1000 wide, 100 high and 50,000 pixels. "higher" fails
    // because 3 x 34 = 102 rows is over 100; "more pixels" fails because 600 x 90 = 54,000 is over
    // 50,000; 101 lines cannot fit in 100 rows.
    const TextBitmapLimit limit{1000, 100, 50'000};
    struct Case {
        const char* name;
        QString text;
        QSize measured;
        TextFit fit;
    };
    const std::vector<Case> cases = {
        {"fits", QStringLiteral("a\nb"), {400, 40}, TextFit::Fits},
        {"at the width", QStringLiteral("a"), {1000, 40}, TextFit::Fits},
        {"wider", QStringLiteral("a"), {1001, 40}, TextFit::TooLarge},
        {"higher", QStringLiteral("a\nb\nc"), {10, 34}, TextFit::TooLarge},
        {"more pixels", QStringLiteral("a"), {600, 90}, TextFit::TooLarge},
        {"only line feeds", QStringLiteral("\n\n"), {400, 40}, TextFit::Nothing},
        {"nothing measured", QStringLiteral("a"), {0, 40}, TextFit::Nothing},
        {"negative metrics", QStringLiteral("a"), {251166, -10095}, TextFit::Nothing},
        {"more characters than pixels", QString(1001, QLatin1Char('x')), {1, 1}, TextFit::TooLarge},
        {"more lines than rows", QStringLiteral("a\n").repeated(101), {1, 1}, TextFit::TooLarge},
    };
    for (const Case& c : cases) {
        const FixedMeasure measure(c.measured);
        const TextPlan plan = PlanText(c.text, measure, limit);
        EXPECT_EQ(plan.fit, c.fit) << c.name;
        // RenderTextCanvas draws only a plan that fits; every other plan gives a null image.
        const TextCanvas canvas = RenderTextCanvas(plan, measure);
        EXPECT_EQ(canvas.image.isNull(), c.fit != TextFit::Fits) << c.name;
    }
    const FixedMeasure measure({400, 40});
    EXPECT_EQ(RenderTextCanvas(PlanText(QStringLiteral("a\nb"), measure, limit), measure).image.size(),
              QSize(400, 80));
}

// The pixel size comes from a stored font size and the screen: 2^31 - 1 points used to overflow.
TEST(OneBitBitmap, FontSizesAreWorkedOutIn64BitsAndCheckedAgainstTheBitmap) {
    test::EnsureGuiApplication();
    constexpr int kMax = std::numeric_limits<int>::max();
    // 70 points at 96 dots per inch is 70 x 96 / 72 = 93.33, which truncates to 93.
    EXPECT_EQ(OverlayPixelSize(70, 96), 93);
    // kMax x 96 would overflow an int, so the expected value is computed in std::int64_t.
    EXPECT_EQ(OverlayPixelSize(kMax, 96), std::int64_t{kMax} * 96 / 72);
    // Zero and negative sizes both clamp to one pixel.
    EXPECT_EQ(OverlayPixelSize(0, 96), 1);
    EXPECT_EQ(OverlayPixelSize(-kMax, 96), 1);
    EXPECT_GT(OverlayFont(QStringLiteral("Sans"), kMax, 96).pixelSize(), 0);

    const TextBitmapLimit limit{1000, 100, 50'000};
    // FontFits accepts up to the height of 100, so 101 is refused, and 0 is refused as well.
    EXPECT_TRUE(limit.FontFits(100));
    EXPECT_FALSE(limit.FontFits(101));
    EXPECT_FALSE(limit.FontFits(0));
    EXPECT_FALSE(limit.FontFits(OverlayPixelSize(kMax, 96)));
    // 300 is well under this limit's height of 1000, yet it is refused, so the check weighs more
    // than the height alone.
    EXPECT_FALSE((TextBitmapLimit{1000, 1000, 50'000}.FontFits(300))) << "one character alone is too large";
}

TEST(OneBitBitmap, TheDefaultFaceIsDrawnWithTheStandInAtTheScreensPixelSize) {
    test::EnsureGuiApplication();
    const QFont font = OverlayFont("新宋体", 70, 96);
    // 70 points at 96 dots per inch gives 93 pixels, as in OverlayPixelSize.
    EXPECT_EQ(font.pixelSize(), 93);
    EXPECT_EQ(font.family(), "新宋体"); // the stored name stays
    // QFontInfo reports the face actually resolved, which differs from the family name the font
    // keeps.
    EXPECT_EQ(QFontInfo(font).family(), "WenQuanYi Micro Hei");
    // A real font draws something: the rendered canvas has lit pixels.
    const FontTextMeasure measure(OverlayFont("新宋体", 20, 96));
    const TextCanvas canvas = RenderTextCanvas("字幕 Ab", measure);
    ASSERT_FALSE(canvas.image.isNull());
    const OneBitBitmap bits = BitmapOfCanvas(canvas.image);
    // Any nonzero byte means at least one pixel was lit by the drawn glyphs.
    EXPECT_TRUE(std::any_of(bits.bytes.begin(), bits.bytes.end(), [](unsigned char b) { return b != 0; }));
}

} // namespace
} // namespace quorlen
