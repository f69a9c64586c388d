#pragma once
// Texts and pictures turned into the device's one-bit overlay bitmaps (subtitles, input logos).
//
// A text is drawn red on a black canvas, one line under the other; a canvas pixel is lit where it is not
// black. A picture pixel is lit where its red is above both its green and its blue. The bitmap's width is
// padded to a multiple of 256 (padding unlit), rows follow each other without further padding, and each
// byte holds eight neighbouring pixels, the leftmost in bit 0.
//
//   FontTextMeasure measure(OverlayFont("新宋体", 70, dpi));
//   const TextCanvas canvas = RenderTextCanvas(text, measure);
//   const OneBitBitmap bits = BitmapOfCanvas(canvas.image);   // bits.bytes go out in WTLD frames
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace quorlen {

// How wide and high one line of text is drawn; tests give exact sizes in place of a font's.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual QFont Font() const = 0;
    virtual QSize Measure(const QString& line) const = 0;
};

// A font's own measure: the line's advance, widened by the overhang of its last character (a negative
// right bearing), and the font's line height. An empty line gets no widening.
class FontTextMeasure : public TextMeasure {
public:
    explicit FontTextMeasure(QFont font) : m_font(std::move(font)) {}
    QFont Font() const override { return m_font; }
    QSize Measure(const QString& line) const override;

private:
    QFont m_font;
};

// The face at `points` drawn for a screen of `dpi` dots per inch (pixel size dpi × points / 72). The
// stored default face "新宋体" is not shipped on this system; a font that covers the same characters stands
// in for it. Sizes come from the settings file: the pixel size is worked out in 64 bits and held to what
// a font takes; check it against the bitmap first (TextBitmapLimit::FontFits).
QFont OverlayFont(const QString& face, int points, int dpi);
// dpi × points / 72 in 64 bits, at least 1.
std::int64_t OverlayPixelSize(int points, int dpi);

// The lines of a text: split at line feeds, a run of them counting as one; a carriage return before a line
// feed stays at the end of its line.
QStringList SplitTextLines(const QString& text);

// The size of a text's lines: the widest line's width (widened as the measure does), that line's
// height, and that height times the number of lines.
struct TextExtent {
    int width = 0;
    int lineHeight = 0; // the height of the widest line (the first of equally wide ones)
    int height = 0;
};
TextExtent MeasureTextLines(const QStringList& lines, const TextMeasure& measure);

// The largest bitmap a text may become, checked before anything is drawn: a rendered text is never
// allocated beyond it, and a text that draws nothing is refused rather than sent blank.
struct TextBitmapLimit {
    int maxWidth = 0;
    int maxHeight = 0;
    std::int64_t maxPixels = 0; // width × height

    // A line is at least as high as the font's pixel size, and a full-width character about as wide: a
    // font whose one character would not fit draws no text that does (and at sizes far beyond this the
    // font's metrics wrap to negative values).
    bool FontFits(std::int64_t pixelSize) const {
        return pixelSize > 0 && pixelSize <= maxHeight && pixelSize <= maxWidth &&
               pixelSize * pixelSize <= maxPixels;
    }
    // Every character takes at least a pixel, every line at least one row: a text with more cannot fit,
    // and is refused before it is measured.
    bool LengthFits(const QStringList& lines) const;
};
enum class TextFit { Fits, Nothing, TooLarge };
// Fits when the measured text draws something (width and height above 0) inside the limit.
TextFit CheckTextExtent(const TextExtent& extent, const TextBitmapLimit& limit);

// The text's lines measured and checked against `limit`, nothing drawn yet.
struct TextPlan {
    QStringList lines;
    TextExtent extent;
    TextFit fit = TextFit::Nothing;
};
TextPlan PlanText(const QString& text, const TextMeasure& measure, const TextBitmapLimit& limit);

struct TextCanvas {
    QImage image;       // width × height, black with the lines in red; null when nothing is drawn
    int lineHeight = 0; // the height of the widest line (the first of equally wide ones)
};

// The canvas: as wide as the widest line, as high as the lines × the widest line's height.
TextCanvas RenderTextCanvas(const QString& text, const TextMeasure& measure);
// The same for a planned text; a null canvas unless it fits.
TextCanvas RenderTextCanvas(const TextPlan& plan, const TextMeasure& measure);

struct OneBitBitmap {
    int width = 0; // padded to a multiple of 256
    int height = 0;
    int sourceWidth = 0; // before padding
    std::vector<unsigned char> bytes;
    bool Empty() const { return bytes.empty(); }
};

int PaddedBitmapWidth(int width);
// Lit where the canvas is not black.
OneBitBitmap BitmapOfCanvas(const QImage& canvas);
// Lit where red > green and red > blue.
OneBitBitmap BitmapOfPicture(const QImage& picture);
// Eight pixels (0 or 1, row after row) to a byte, pixel k in bit k.
std::vector<unsigned char> PackPixels(const std::vector<unsigned char>& pixels);

} // namespace quorlen
