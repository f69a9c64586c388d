/*
 * Turns texts and pictures into one-bit bitmaps. PlanText splits a text, checks its length,
 * measures it and bounds it before RenderTextCanvas draws it red on black. Convert then tests each
 * pixel, pads the width to a multiple of 256 and packs eight pixels a byte through PackPixels.
 * OverlayFont builds the font the measure draws with.
 */
#include "overlays/OneBitBitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace quorlen {

namespace {

// PaddedBitmapWidth rounds up to this: a 300-wide image gives (300 + 255) / 256 × 256 = 512.
constexpr int kWidthStep = 256;
constexpr char kDefaultFace[] = "新宋体";
// Installed in place of the default face where the system lacks it.
constexpr char kSubstituteFace[] = "WenQuanYi Micro Hei";

// Only x below the image's own width is tested, so the padding columns stay 0; converting to
// ARGB32 first lets every scan line be read as QRgb whatever the source format.
OneBitBitmap Convert(const QImage& source, const std::function<bool(QRgb)>& lit) {
    OneBitBitmap bitmap;
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        return bitmap;
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    bitmap.sourceWidth = image.width();
    bitmap.width = PaddedBitmapWidth(image.width());
    bitmap.height = image.height();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            pixels[static_cast<std::size_t>(y) * bitmap.width + x] = lit(row[x]) ? 1 : 0;
        }
    }
    bitmap.bytes = PackPixels(pixels);
    return bitmap;
}

} // namespace

QSize FontTextMeasure::Measure(const QString& line) const {
    const QFontMetrics metrics(m_font);
    // A negative right bearing means the last glyph draws past its advance, and adding it keeps
    // that overhang on the canvas; the height is the font's, whatever the characters.
    int width = metrics.horizontalAdvance(line);
    if (!line.isEmpty()) {
        const int bearing = metrics.rightBearing(line.back());
        if (bearing < 0) {
            width += -bearing;
        }
    }
    return {width, metrics.height()};
}

QFont OverlayFont(const QString& face, int points, int dpi) {
    // The substitution is inserted only when it is not already listed for the face.
    if (face == QString::fromUtf8(kDefaultFace) && !QFont::substitutes(face).contains(kSubstituteFace)) {
        QFont::insertSubstitution(face, QString::fromLatin1(kSubstituteFace));
    }
    QFont font(face);
    // Qt's own bound on a pixel size; callers refuse anything near it first.
    constexpr std::int64_t kFontPixelMax = 0xFFFFFF;
    font.setPixelSize(static_cast<int>(std::min(OverlayPixelSize(points, dpi), kFontPixelMax)));
    font.setWeight(QFont::Normal);
    return font;
}

std::int64_t OverlayPixelSize(int points, int dpi) {
    // Integer division truncates: 12 points at 96 dpi gives 1152 / 72 = 16 pixels, and a result of
    // 0 is raised to 1.
    return std::max<std::int64_t>(1, std::int64_t{dpi} * points / 72);
}

bool TextBitmapLimit::LengthFits(const QStringList& lines) const {
    if (lines.size() > maxHeight) {
        return false;
    }
    return std::all_of(lines.begin(), lines.end(),
                       [this](const QString& line) { return line.size() <= maxWidth; });
}

TextFit CheckTextExtent(const TextExtent& extent, const TextBitmapLimit& limit) {
    // Zero or negative sizes, as from a font that measures nothing, give Nothing rather than
    // TooLarge.
    if (extent.width <= 0 || extent.height <= 0 || extent.lineHeight <= 0) {
        return TextFit::Nothing;
    }
    if (extent.width > limit.maxWidth || extent.height > limit.maxHeight ||
        std::int64_t{extent.width} * extent.height > limit.maxPixels) {
        return TextFit::TooLarge;
    }
    return TextFit::Fits;
}

TextPlan PlanText(const QString& text, const TextMeasure& measure, const TextBitmapLimit& limit) {
    TextPlan plan;
    plan.lines = SplitTextLines(text);
    // A text of only line feeds yields no lines and keeps the default fit, Nothing.
    if (plan.lines.isEmpty()) {
        return plan;
    }
    if (!limit.LengthFits(plan.lines)) {
        plan.fit = TextFit::TooLarge;
        return plan;
    }
    plan.extent = MeasureTextLines(plan.lines, measure);
    plan.fit = CheckTextExtent(plan.extent, limit);
    return plan;
}

QStringList SplitTextLines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TextExtent MeasureTextLines(const QStringList& lines, const TextMeasure& measure) {
    TextExtent extent;
    for (const QString& line : lines) {
        const QSize size = measure.Measure(line);
        // Strictly greater, so the first of equally wide lines supplies the height that every line
        // is given.
        if (size.width() > extent.width) {
            extent.width = size.width();
            extent.lineHeight = size.height();
        }
    }
    // Held to the type: a check against a bitmap limit then refuses it.
    extent.height = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(lines.size()) * extent.lineHeight,
                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return extent;
}

namespace {

// Each line gets its own band of lineHeight rows, left and top aligned: three lines of height 20
// start at y 0, 20 and 40.
TextCanvas RenderLines(const QStringList& lines, const TextExtent& extent, const TextMeasure& measure) {
    const int width = extent.width;
    const int lineHeight = extent.lineHeight;
    TextCanvas canvas;
    const int height = extent.height;
    if (width <= 0 || height <= 0) {
        return canvas;
    }
    canvas.lineHeight = lineHeight;
    canvas.image = QImage(width, height, QImage::Format_RGB32);
    canvas.image.fill(Qt::black);
    QPainter painter(&canvas.image);
    painter.setFont(measure.Font());
    painter.setPen(QColor(255, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(0, i * lineHeight, width, lineHeight), Qt::AlignLeft | Qt::AlignTop, lines[i]);
    }
    return canvas;
}

} // namespace

TextCanvas RenderTextCanvas(const TextPlan& plan, const TextMeasure& measure) {
    // A plan that is Nothing or TooLarge gives a null canvas with lineHeight 0.
    if (plan.fit != TextFit::Fits) {
        return {};
    }
    return RenderLines(plan.lines, plan.extent, measure);
}

TextCanvas RenderTextCanvas(const QString& text, const TextMeasure& measure) {
    const QStringList lines = SplitTextLines(text);
    return RenderLines(lines, MeasureTextLines(lines, measure), measure);
}

int PaddedBitmapWidth(int width) {
    return width <= 0 ? 0 : (width + kWidthStep - 1) / kWidthStep * kWidthStep;
}

OneBitBitmap BitmapOfCanvas(const QImage& canvas) {
    // Alpha is masked off, so any non-black pixel counts, the text's softened edges included.
    return Convert(canvas, [](QRgb p) { return (p & 0x00FFFFFFu) != 0; });
}

OneBitBitmap BitmapOfPicture(const QImage& picture) {
    // Strictly greater: grey, white and yellow (red equal to green) stay unlit.
    return Convert(picture, [](QRgb p) { return qRed(p) > qGreen(p) && qRed(p) > qBlue(p); });
}

std::vector<unsigned char> PackPixels(const std::vector<unsigned char>& pixels) {
    // The byte count rounds up: 10 pixels take 2 bytes, and the second byte's top six bits stay 0.
    std::vector<unsigned char> bytes((pixels.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != 0) {
            bytes[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
        }
    }
    return bytes;
}

} // namespace quorlen
