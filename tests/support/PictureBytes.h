#pragma once
// Picture files made on the spot for the picture reader's tests: what Qt writes, and by hand what it cannot
// write (a GIF, an ICO entry that holds a PNG) or never would (chunks of any content, broken structures).
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace quorlen::test {

// `image` as Qt writes it in `format`; empty when it cannot.
inline QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) ? bytes : QByteArray();
}

// A picture of `width` x `height` whose pixels change from one to the next, so that no encoder makes it
// small; its first pixel is 0x102030.
inline QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    }
    image.setPixel(0, 0, qRgb(0x10, 0x20, 0x30));
    return image;
}

inline QByteArray Be32(std::uint32_t v) {
    const char b[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                      static_cast<char>(v)};
    return QByteArray(b, 4);
}
inline QByteArray Le16(std::uint32_t v) {
    const char b[] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    return QByteArray(b, 2);
}
inline QByteArray Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// `data` as one zlib stream.
inline QByteArray Deflated(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// One PNG chunk: length, type, data and CRC.
inline QByteArray PngChunk(const QByteArray& type, const QByteArray& data) {
    const QByteArray typeAndData = type + data;
    return Be32(static_cast<std::uint32_t>(data.size())) + typeAndData +
           Be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                                 static_cast<uInt>(typeAndData.size()))));
}

// A zTXt chunk: the keyword, the compression method and the compressed text.
inline QByteArray CompressedTextChunk(const QByteArray& text) {
    return PngChunk("zTXt", QByteArray("Comment") + '\0' + '\0' + Deflated(text));
}

// The PNG with `chunks` put right after its IHDR.
inline QByteArray WithChunks(QByteArray png, const QByteArray& chunks) {
    constexpr qsizetype kAfterHeader = 8 + 12 + 13;
    png.insert(kAfterHeader, chunks);
    return png;
}

// Data split into GIF sub-blocks, with the empty block that ends them.
inline QByteArray GifSubBlocks(const QByteArray& data) {
    QByteArray blocks;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray part = data.mid(at, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    blocks += '\0';
    return blocks;
}

// Where a GIF made by Gif() puts its blocks: after the header, the screen and the 128 colours.
inline constexpr qsizetype kGifFirstBlock = 13 + 3 * 128;

// A GIF of one picture: colour 0 is 0x102030 and the pixels alternate between colours 0 and 1. Its LZW
// codes are eight bits each, a clear code before every hundred pixels keeping the code table from growing
// past them, so every code is one pixel.
inline QByteArray Gif(int width, int height) {
    QByteArray gif("GIF89a");
    gif += Le16(static_cast<std::uint32_t>(width)) + Le16(static_cast<std::uint32_t>(height));
    gif += static_cast<char>(0x80 | 6); // a global table of 128 colours
    gif += QByteArray(2, '\0');         // background colour, aspect
    for (int i = 0; i < 128; ++i) {
        const int c = i == 0 ? 0 : i + 100;
        gif += static_cast<char>(i == 0 ? 0x10 : c);
        gif += static_cast<char>(i == 0 ? 0x20 : c);
        gif += static_cast<char>(i == 0 ? 0x30 : c);
    }
    gif += ',';
    gif += Le16(0) + Le16(0) + Le16(static_cast<std::uint32_t>(width)) +
           Le16(static_cast<std::uint32_t>(height));
    gif += '\0';                 // no table of its own, not interlaced
    gif += static_cast<char>(7); // LZW code size: codes of eight bits, 128 to clear, 129 to end
    QByteArray codes;
    for (int i = 0; i < width * height; ++i) {
        if (i % 100 == 0) {
            codes += static_cast<char>(128);
        }
        codes += static_cast<char>(i % 2);
    }
    codes += static_cast<char>(129);
    gif += GifSubBlocks(codes);
    gif += ';';
    return gif;
}

// A comment extension holding `text`, to put before a GIF's picture.
inline QByteArray GifComment(const QByteArray& text) {
    return QByteArray("\x21\xFE", 2) + GifSubBlocks(text);
}

// An ICO of one entry that holds `entry` (a PNG, or a bitmap's header and rows), `width` x `height`.
inline QByteArray IcoHolding(const QByteArray& entry, int width, int height) {
    QByteArray ico = Le16(0) + Le16(1) + Le16(1);
    ico += static_cast<char>(width);
    ico += static_cast<char>(height);
    ico += QByteArray(2, '\0'); // colours, reserved
    ico += Le16(1) + Le16(32) + Le32(static_cast<std::uint32_t>(entry.size())) + Le32(6 + 16);
    return ico + entry;
}

} // namespace quorlen::test
