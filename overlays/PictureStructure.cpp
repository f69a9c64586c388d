#include "overlays/PictureStructure.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "platform/ByteOrder.h"

namespace quorlen {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t be32(Bytes b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
std::uint32_t le16(Bytes b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8);
}
std::uint32_t le32(Bytes b, std::size_t at) {
    return static_cast<std::uint32_t>(GetLeInt32(b.data() + at));
}

bool startsWith(Bytes b, std::string_view magic) {
    return b.size() >= magic.size() && std::memcmp(b.data(), magic.data(), magic.size()) == 0;
}

// Whether `rows` rows of `rowBytes` each fit in `room` bytes, without the product overflowing.
bool rowsFit(std::uint64_t rowBytes, std::uint64_t rows, std::uint64_t room) {
    return rowBytes == 0 || rows <= room / rowBytes;
}

// The bytes of one row of a bitmap, padded to four bytes as BMP and ICO store it.
std::uint64_t bitmapRowBytes(std::uint64_t width, std::uint64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// What one file's extra data has used of kMaxPictureExtraBytes.
class ExtraData {
public:
    // False once the total passes the bound.
    bool Add(std::uint64_t bytes) {
        m_used += std::min(bytes, kMaxPictureExtraBytes + 1);
        return m_used <= kMaxPictureExtraBytes;
    }
    std::uint64_t Left() const { return kMaxPictureExtraBytes - std::min(m_used, kMaxPictureExtraBytes); }

private:
    std::uint64_t m_used = 0;
};

// The bytes a zlib stream inflates to, counted only until they pass `most`: the inflate stops there, so a
// stream that would give megabytes costs no more than the bound. A broken stream counts what it gave
// before the break (the decoder drops such a chunk).
std::uint64_t inflatedSize(Bytes stream, std::uint64_t most) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return most + 1;
    }
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<Bytef, 1 << 14> scratch;
    std::uint64_t total = 0;
    while (total <= most) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        total += scratch.size() - z.avail_out;
        if (rc != Z_OK) {
            break; // the end of the stream, a broken one, or one cut short
        }
    }
    inflateEnd(&z);
    return total;
}

bool isChunk(Bytes type, std::string_view name) {
    return startsWith(type, name);
}

// The part of a chunk's data that is a zlib stream: zTXt and iCCP after their name, iTXt after its
// language and translated keyword when its flag says compressed; empty for any other chunk or one whose
// fields do not end (the decoder drops those).
Bytes compressedPart(Bytes type, Bytes data) {
    const auto endOfText = [data](std::size_t from) -> std::size_t {
        const auto nul = std::find(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())),
                                   data.end(), std::uint8_t{0});
        return nul == data.end() ? data.size() : static_cast<std::size_t>(nul - data.begin());
    };
    const std::size_t name = endOfText(0);
    if (isChunk(type, "zTXt") || isChunk(type, "iCCP")) {
        // The name's end, then one byte for the compression method.
        return name + 2 <= data.size() ? data.subspan(name + 2) : Bytes();
    }
    if (isChunk(type, "iTXt")) {
        // The name's end, the compression flag and method, the language, the translated keyword.
        if (name + 3 > data.size() || data[name + 1] != 1) {
            return {};
        }
        const std::size_t language = endOfText(name + 3);
        const std::size_t translated = endOfText(language + 1);
        return translated < data.size() ? data.subspan(translated + 1) : Bytes();
    }
    return {};
}

// A PNG: the signature, then chunk by chunk (length, type, data, CRC) from IHDR to IEND. The bytes after
// IEND are never read. An ancillary chunk (its type begins in lower case) counts its whole length, and a
// compressed one what it inflates to.
PictureRefusal walkPng(Bytes b, ExtraData& extra) {
    if (!startsWith(b, kPngSignature)) {
        return PictureRefusal::Damaged;
    }
    std::size_t at = kPngSignature.size();
    for (bool first = true;; first = false) {
        constexpr std::size_t kFrame = 12; // length, type, CRC
        if (b.size() - at < kFrame) {
            return PictureRefusal::Damaged;
        }
        const std::uint32_t length = be32(b, at);
        if (length > 0x7FFFFFFFu || b.size() - at - kFrame < length) {
            return PictureRefusal::Damaged;
        }
        const Bytes type = b.subspan(at + 4, 4);
        const Bytes data = b.subspan(at + 8, length);
        const bool letters = std::all_of(type.begin(), type.end(), [](std::uint8_t c) {
            const auto lower = static_cast<std::uint8_t>(c | 0x20);
            return lower >= 'a' && lower <= 'z';
        });
        const Bytes typeAndData = b.subspan(at + 4, 4 + std::size_t{length});
        if (!letters ||
            crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())) != be32(b, at + 8 + length)) {
            return PictureRefusal::Damaged;
        }
        if (first && !(isChunk(type, "IHDR") && length == 13)) {
            return PictureRefusal::Damaged;
        }
        if (isChunk(type, "IEND")) {
            return PictureRefusal::None;
        }
        if ((type[0] & 0x20) != 0) {
            if (!extra.Add(kFrame + length)) {
                return PictureRefusal::TooMuchExtraData;
            }
            const Bytes stream = compressedPart(type, data);
            if (!stream.empty() && !extra.Add(inflatedSize(stream, extra.Left()))) {
                return PictureRefusal::TooMuchExtraData;
            }
        }
        at += kFrame + length;
    }
}

std::size_t gifColourTableBytes(std::uint8_t flags) {
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// The end of the sub-blocks that begin at `at` (each a length byte and its data, the last of length 0);
// nothing when they run past the end.
std::optional<std::size_t> gifSubBlocksEnd(Bytes b, std::size_t at) {
    while (at < b.size()) {
        const std::size_t length = b[at++];
        if (length == 0) {
            return at;
        }
        if (b.size() - at < length) {
            return std::nullopt;
        }
        at += length;
    }
    return std::nullopt;
}

// A GIF: the header, the screen descriptor and its colour table, then extension and image blocks with
// their sub-blocks up to the trailer. An extension counts its whole length as extra data. Some encoders
// leave the trailer out: a file that ends right after a whole block, a picture among them, is read.
PictureRefusal walkGif(Bytes b, ExtraData& extra) {
    constexpr std::size_t kHeadAndScreen = 13;
    if (b.size() < kHeadAndScreen) {
        return PictureRefusal::Damaged;
    }
    std::size_t at = kHeadAndScreen + gifColourTableBytes(b[10]);
    bool pictured = false;
    while (at < b.size()) {
        const std::uint8_t introducer = b[at];
        if (introducer == 0x3B) {
            break;
        }
        std::optional<std::size_t> end;
        if (introducer == 0x21) {
            end = gifSubBlocksEnd(b, at + 2); // after the label
            if (end && !extra.Add(*end - at)) {
                return PictureRefusal::TooMuchExtraData;
            }
        } else if (introducer == 0x2C) {
            constexpr std::size_t kDescriptor = 10;
            if (b.size() - at < kDescriptor) {
                return PictureRefusal::Damaged;
            }
            // The local colour table, then the LZW code size before the data's sub-blocks.
            end = gifSubBlocksEnd(b, at + kDescriptor + gifColourTableBytes(b[at + 9]) + 1);
            pictured = true;
        } else {
            return PictureRefusal::Damaged;
        }
        if (!end) {
            return PictureRefusal::Damaged;
        }
        at = *end;
    }
    return pictured ? PictureRefusal::None : PictureRefusal::Damaged;
}

// A BMP: the file header and the DIB header within the file, the pixel data's offset inside it, and the
// rows an uncompressed picture claims between that offset and the end.
PictureRefusal walkBmp(Bytes b) {
    constexpr std::size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 4) {
        return PictureRefusal::Damaged;
    }
    const std::uint64_t offset = le32(b, 10);
    const std::uint64_t header = le32(b, kFileHeader);
    constexpr std::uint64_t kCoreHeader = 12;
    constexpr std::uint64_t kInfoHeader = 40;
    if (header < kCoreHeader || kFileHeader + header > b.size() || offset > b.size()) {
        return PictureRefusal::Damaged;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint64_t bits = 0;
    std::uint32_t compression = 0;
    if (header < kInfoHeader) {
        width = static_cast<std::int16_t>(le16(b, 18));
        height = static_cast<std::int16_t>(le16(b, 20));
        bits = le16(b, 24);
    } else {
        width = static_cast<std::int32_t>(le32(b, 18));
        height = static_cast<std::int32_t>(le32(b, 22));
        bits = le16(b, 28);
        compression = le32(b, 30);
    }
    if (width <= 0 || height == 0) {
        return PictureRefusal::Damaged;
    }
    // Run-length data has no fixed length; a decoder of it stops at the end of the file.
    constexpr std::uint32_t kRgb = 0;
    constexpr std::uint32_t kBitFields = 3;
    if (compression == kRgb || compression == kBitFields) {
        const std::uint64_t start = std::max(offset, kFileHeader + header);
        const auto rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
        if (!rowsFit(bitmapRowBytes(static_cast<std::uint64_t>(width), bits), rows, b.size() - start)) {
            return PictureRefusal::Damaged;
        }
    }
    return PictureRefusal::None;
}

// An ICO entry that holds a bitmap: the info header, the colour table, the picture's rows and the mask's,
// all within the entry, with the size taken where Qt's decoder takes it (the directory's, or the header's
// when the directory gives 0).
PictureRefusal walkIconBitmap(Bytes entry, Bytes directoryEntry) {
    constexpr std::size_t kInfoHeader = 40;
    if (entry.size() < kInfoHeader) {
        return PictureRefusal::Damaged;
    }
    const std::uint64_t width = directoryEntry[0] != 0 ? directoryEntry[0] : le32(entry, 4);
    const std::uint64_t height = directoryEntry[1] != 0 ? directoryEntry[1] : le32(entry, 8) / 2;
    const std::uint64_t bits = le16(entry, 14) != 0 ? le16(entry, 14) : le16(directoryEntry, 6);
    std::uint64_t colours = 0; // a table only below nine bits a pixel
    if (bits <= 8) {
        colours = le32(entry, 32) != 0 ? le32(entry, 32) : std::uint64_t{1} << bits;
    }
    constexpr std::uint64_t kMostColours = 256;
    constexpr auto kMostSide = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (width == 0 || height == 0 || width > kMostSide || height > kMostSide || colours > kMostColours) {
        return PictureRefusal::Damaged;
    }
    const std::uint64_t room = entry.size() - kInfoHeader;
    if (colours * 4 > room ||
        !rowsFit(bitmapRowBytes(width, bits) + bitmapRowBytes(width, 1), height, room - colours * 4)) {
        return PictureRefusal::Damaged;
    }
    return PictureRefusal::None;
}

// An ICO: the directory, then each entry within the file, a PNG entry walked as a PNG.
PictureRefusal walkIco(Bytes b, ExtraData& extra) {
    constexpr std::size_t kHead = 6;
    constexpr std::size_t kEntry = 16;
    const std::size_t count = b.size() >= kHead ? le16(b, 4) : 0;
    const std::uint64_t directoryEnd = kHead + kEntry * count;
    if (count == 0 || directoryEnd > b.size()) {
        return PictureRefusal::Damaged;
    }
    std::uint64_t held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes directoryEntry = b.subspan(kHead + kEntry * i, kEntry);
        const std::uint64_t size = le32(directoryEntry, 8);
        const std::uint64_t offset = le32(directoryEntry, 12);
        if (offset < directoryEnd || offset > b.size() || size > b.size() - offset) {
            return PictureRefusal::Damaged;
        }
        // Entries share no bytes; a directory pointing every entry at one large picture would otherwise
        // have it walked once for each.
        held += size;
        if (held > b.size() - directoryEnd) {
            return PictureRefusal::Damaged;
        }
        const Bytes entry = b.subspan(offset, size);
        const PictureRefusal refusal =
            startsWith(entry, kPngSignature) ? walkPng(entry, extra) : walkIconBitmap(entry, directoryEntry);
        if (refusal != PictureRefusal::None) {
            return refusal;
        }
    }
    return PictureRefusal::None;
}

// The scans (SOS segments) of a JPEG's bytes, counted up to `most` + 1.
int countJpegScans(Bytes b, int most) {
    const std::size_t n = b.size();
    const auto isRestart = [](std::uint8_t m) { return m >= 0xD0 && m <= 0xD7; };
    int scans = 0;
    std::size_t i = 2;
    while (i + 1 < n) {
        if (b[i] != 0xFF || b[i + 1] == 0xFF) {
            ++i; // fill bytes, or bytes outside any segment
            continue;
        }
        const std::uint8_t marker = b[i + 1];
        i += 2;
        if (marker == 0xD9) {
            break; // end of the picture
        }
        if (marker == 0x00 || marker == 0x01 || isRestart(marker) || i + 1 >= n) {
            continue; // markers without a length
        }
        const std::size_t length = (std::size_t{b[i]} << 8) | b[i + 1];
        if (length < 2) {
            break;
        }
        i += length;
        if (marker != 0xDA) {
            continue;
        }
        if (++scans > most) {
            return scans;
        }
        // The scan's coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0x00 && b[i + 1] != 0xFF && !isRestart(b[i + 1]))) {
            ++i;
        }
    }
    return scans;
}

Bytes bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::optional<PictureFormat> PictureFormatOf(const QByteArray& bytes) {
    const Bytes b = bytesOf(bytes);
    if (startsWith(b, "\xFF\xD8\xFF")) {
        return PictureFormat::Jpeg;
    }
    if (startsWith(b, kPngSignature)) {
        return PictureFormat::Png;
    }
    if (startsWith(b, "BM")) {
        return PictureFormat::Bmp;
    }
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) {
        return PictureFormat::Gif;
    }
    if (startsWith(b, std::string_view("\0\0\1\0", 4))) {
        return PictureFormat::Ico;
    }
    return std::nullopt;
}

PictureRefusal CheckPictureStructure(const QByteArray& bytes, PictureFormat format) {
    const Bytes b = bytesOf(bytes);
    ExtraData extra;
    switch (format) {
    case PictureFormat::Jpeg:
        return countJpegScans(b, kMaxJpegScans) > kMaxJpegScans ? PictureRefusal::TooManyScans
                                                                : PictureRefusal::None;
    case PictureFormat::Png:
        return walkPng(b, extra);
    case PictureFormat::Bmp:
        return walkBmp(b);
    case PictureFormat::Gif:
        return walkGif(b, extra);
    case PictureFormat::Ico:
        return walkIco(b, extra);
    }
    return PictureRefusal::Damaged;
}

} // namespace quorlen
