/*
 * Converts a port between its struct and the fixed 1045-byte record, and maps port-type codes to
 * names, short names and colours. RecordWriter and RecordReader each walk the record with their
 * own cursor, field by field. EncodeBasePort and DecodeBasePort must call them in the same
 * sequence, and each asserts that its cursor ends exactly at the record size. Integers are stored
 * as 32-bit little-endian values and texts as UTF-16LE fields that keep a terminator unit. The
 * type lookups all search one constant table by code.
 */
#include "model/BasePort.h"

#include <cassert>
#include <cstdio>

#include "base/LangText.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// The name field is 128 UTF-16 units, that is 256 bytes, of which the last unit is always the
// terminator.
constexpr std::size_t kNameUnits = kPortNameMax + 1;
// The stream-address field is 200 units, that is 400 bytes.
constexpr std::size_t kRtspUnits = kPortRtspTextMax + 1;

// Writes into a record the caller has zero-initialised; the caller must write exactly
// kBasePortRecordSize bytes in total, as EncodeBasePort asserts.
class RecordWriter {
public:
    explicit RecordWriter(BasePortRecord& record) : m_record(record) {}

    void Int(std::int32_t value) {
        // Going through unsigned makes negatives well defined: -1 is written as FF FF FF FF, and
        // 0x01020304 as 04 03 02 01, lowest byte first.
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t b = 0; b < 4; ++b) {
            m_record[m_pos++] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
    }
    void Byte(std::uint8_t value) { m_record[m_pos++] = value; }
    void Rect(const tagPortRect& r) {
        Int(r.left);
        Int(r.top);
        Int(r.right);
        Int(r.bottom);
    }
    // Leaves room for the terminator; the unused part of the field stays zero.
    void Text(const std::string& utf8, std::size_t fieldUnits) {
        // Cutting to fieldUnits - 1 keeps at least one zero unit, so with 128 units a 130-unit
        // name keeps 127 and unit 127 stays zero.
        const std::u16string units = Utf8ToUtf16(CutToUtf16Units(utf8, fieldUnits - 1));
        for (std::size_t i = 0; i < fieldUnits; ++i) {
            const char16_t unit = i < units.size() ? units[i] : u'\0';
            // Each unit is written low byte first (UTF-16LE).
            Byte(static_cast<std::uint8_t>(unit & 0xFF));
            Byte(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    void Timing(const tagTiming& timing) {
        // The timing takes a fixed kTimingRecordSize bytes, laid out by EncodeTiming.
        const TimingRecord bytes = EncodeTiming(timing);
        for (const std::uint8_t b : bytes) {
            Byte(b);
        }
    }
    std::size_t Position() const { return m_pos; }

private:
    BasePortRecord& m_record;
    std::size_t m_pos = 0;
};

class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t, kBasePortRecordSize> record) : m_record(record) {}

    // Rebuilds the value low byte first; the cast back to signed turns FF FF FF FF into -1.
    std::int32_t Int() {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            bits |= static_cast<std::uint32_t>(m_record[m_pos++]) << (8 * b);
        }
        return static_cast<std::int32_t>(bits);
    }
    std::uint8_t Byte() { return m_record[m_pos++]; }
    tagPortRect Rect() {
        tagPortRect r;
        r.left = Int();
        r.top = Int();
        r.right = Int();
        r.bottom = Int();
        return r;
    }
    // At most what the writer puts in the field: its last unit is the terminator's, even when a record
    // holds something else there, so that a record read, written and read again stays the same.
    std::string Text(std::size_t fieldUnits) {
        std::u16string units;
        bool ended = false;
        for (std::size_t i = 0; i < fieldUnits; ++i) {
            const auto lo = Byte();
            const auto hi = Byte();
            const auto unit = static_cast<char16_t>(lo | (hi << 8));
            // Once the text has ended, the loop still reads every remaining unit, so the cursor
            // always advances by the full field. For example, with a zero at unit 5 of a 128-unit
            // field, 5 units are kept and all 256 bytes are consumed.
            ended = ended || unit == u'\0' || i + 1 == fieldUnits;
            if (!ended) {
                units += unit;
            }
        }
        return Utf16ToUtf8(units);
    }
    tagTiming Timing() {
        // Takes exactly kTimingRecordSize bytes from the cursor, so DecodeTiming always sees a
        // span of fixed extent.
        const auto bytes = m_record.subspan(m_pos).first<kTimingRecordSize>();
        m_pos += kTimingRecordSize;
        return DecodeTiming(bytes);
    }
    std::size_t Position() const { return m_pos; }

private:
    std::span<const std::uint8_t, kBasePortRecordSize> m_record;
    std::size_t m_pos = 0;
};

struct PortTypeEntry {
    int code;
    const char* longNameKey; // null: no long name in the language pack
    const char* shortName;
    std::uint32_t color;
};

constexpr std::uint32_t kDefaultColor = kDefaultPortTypeColor;
constexpr int kAudioPortType = 160;

// Codes are unique, so FindPortType's first match is the only match. A null longNameKey sends
// GetPortTypeName to its fallback.
constexpr PortTypeEntry kPortTypes[] = {
    {0, "strPortNameCVBS", "CVBS", 0x395BA9},
    {1, "strPortNameYPbPr", "YPbPr", 0x9E922E},
    {2, "strPortNameVGA", "VGA", 0x7F4125},
    {3, "strPortNameSDI", "SDI", 0x8F296E},
    {6, "strPortNameHDMI", "HDMI", 0xFE3A8C},
    {7, "strPortNameHDBASET", "HDBASET", 0x155C32},
    {8, "strPortNameDVI_D", "DVI", 0xB25252},
    {9, "strPortNameDP", "DP", 0xE52A9C},
    {10, "strPortNameIP", "IP", kDefaultColor},
    {16, "strPortNameDVI_I", "!", kDefaultColor},
    {18, "strPortNameDVI_A", "!", kDefaultColor},
    {22, "strPortNameHDMI4K", "4K_HDMI", 0xE0739B},
    {23, "strPortNameHDBASET4K", "4K_HDBASET", kDefaultColor},
    {24, "strPortNameDL_DVI", "DLDVI", 0x8B0000},
    {25, nullptr, "DP4K60", kDefaultColor},
    {32, nullptr, "PAL_D", 0x266C5D},
    {33, nullptr, "NTSC_D", 0xAB22E5},
    {34, nullptr, "PAL_W", 0xE5567C},
    {35, nullptr, "NTSC_W", 0xAA5839},
    {38, "strPortNameHDMI4K60", "HDMI4K60", kDefaultColor},
    {48, nullptr, "SDI_HD", kDefaultColor},
    {49, nullptr, "SDI_SD", kDefaultColor},
    {50, nullptr, "SDI_3G", kDefaultColor},
    {128, "strPortNameDVI_M", "!", kDefaultColor},
    {kAudioPortType, nullptr, "Audio", kDefaultColor},
};

// Linear search; returns null for a code not in the table, such as 254 or 255.
const PortTypeEntry* FindPortType(int code) {
    for (const PortTypeEntry& entry : kPortTypes) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

BasePortRecord EncodeBasePort(const tagBasePort& port) {
    // Zero-initialised so text padding and any unwritten byte stay zero; the write order below
    // must match DecodeBasePort and the struct's member order.
    BasePortRecord record{};
    RecordWriter w(record);
    w.Int(port.key);
    w.Int(port.address);
    w.Int(port.childCount);
    w.Int(port.switchInput);
    w.Int(port.switchCapability);
    w.Int(port.switchMode);
    w.Int(port.switchParam);
    w.Text(port.name, kNameUnits);
    w.Timing(port.timing);
    w.Int(port.displayType);
    w.Rect(port.rect);
    w.Int(port.portType);
    w.Int(port.width);
    w.Int(port.height);
    w.Int(port.refresh);
    w.Int(port.routedInput);
    w.Int(port.screenAssigned);
    w.Int(port.wallIndex);
    w.Int(port.audioSupport);
    w.Int(port.audioValue);
    w.Int(port.previewMode);
    w.Int(port.previewIndex);
    w.Int(port.previewAreaCount);
    // All eight preview areas are written whatever previewAreaCount says.
    for (const tagPortRect& area : port.previewAreas) {
        w.Rect(area);
    }
    w.Int(port.spare1);
    w.Int(port.spare2);
    w.Text(port.rtspText, kRtspUnits);
    w.Int(port.addressLevel);
    w.Int(port.subIndex);
    w.Int(port.subSubIndex);
    w.Int(port.dualChannel);
    w.Int(port.loadedFlag);
    w.Int(port.featureFlags);
    w.Int(port.cutFlag);
    w.Int(port.rotationCapability);
    w.Int(port.rotationAux);
    w.Int(port.rotation);
    w.Int(port.logoSupported);
    for (const std::int32_t value : port.logoParams) {
        w.Int(value);
    }
    w.Int(port.outputState);
    // The only single-byte field, which makes the record size odd.
    w.Byte(port.colorSupport);
    w.Int(port.boardCode);
    // Fails in debug builds if a field is added or removed without changing kBasePortRecordSize.
    assert(w.Position() == kBasePortRecordSize);
    return record;
}

// Reads in exactly the order EncodeBasePort writes, so a decoded port encodes back to the same
// bytes.
tagBasePort DecodeBasePort(std::span<const std::uint8_t, kBasePortRecordSize> record) {
    tagBasePort port;
    RecordReader r(record);
    port.key = r.Int();
    port.address = r.Int();
    port.childCount = r.Int();
    port.switchInput = r.Int();
    port.switchCapability = r.Int();
    port.switchMode = r.Int();
    port.switchParam = r.Int();
    port.name = r.Text(kNameUnits);
    port.timing = r.Timing();
    port.displayType = r.Int();
    port.rect = r.Rect();
    port.portType = r.Int();
    port.width = r.Int();
    port.height = r.Int();
    port.refresh = r.Int();
    port.routedInput = r.Int();
    port.screenAssigned = r.Int();
    port.wallIndex = r.Int();
    port.audioSupport = r.Int();
    port.audioValue = r.Int();
    port.previewMode = r.Int();
    port.previewIndex = r.Int();
    port.previewAreaCount = r.Int();
    // All eight preview areas are read, regardless of previewAreaCount.
    for (tagPortRect& area : port.previewAreas) {
        area = r.Rect();
    }
    port.spare1 = r.Int();
    port.spare2 = r.Int();
    port.rtspText = r.Text(kRtspUnits);
    port.addressLevel = r.Int();
    port.subIndex = r.Int();
    port.subSubIndex = r.Int();
    port.dualChannel = r.Int();
    port.loadedFlag = r.Int();
    port.featureFlags = r.Int();
    port.cutFlag = r.Int();
    port.rotationCapability = r.Int();
    port.rotationAux = r.Int();
    port.rotation = r.Int();
    port.logoSupported = r.Int();
    for (std::int32_t& value : port.logoParams) {
        value = r.Int();
    }
    port.outputState = r.Int();
    port.colorSupport = r.Byte();
    port.boardCode = r.Int();
    assert(r.Position() == kBasePortRecordSize);
    return port;
}

std::string CutToUtf16Units(std::string_view utf8, std::size_t maxUnits) {
    // Even a short text goes through UTF-16 and back, so the result is always the re-encoded form.
    std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() <= maxUnits) {
        return Utf16ToUtf8(units);
    }
    std::size_t keep = maxUnits;
    // A high surrogate (0xD800-0xDBFF) as the last kept unit would lose its partner, so it is
    // dropped too. For example, with units A, B, high, low and maxUnits 3, only A and B are kept.
    // The keep > 0 guard lets maxUnits 0 yield an empty text.
    if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) {
        --keep; // a high surrogate whose partner would be cut off
    }
    units.resize(keep);
    return Utf16ToUtf8(units);
}

std::size_t Utf16UnitCount(std::string_view utf8) {
    return Utf8ToUtf16(utf8).size();
}

std::string FormatPortPlace(std::int32_t address) {
    // The sub-port code comes from an unsigned shift, so it is never negative.
    const int port = PortNumberOf(address);
    const int code = SubPortCodeOf(address);
    char text[48];
    // Code 0 or 0xFF prints the port alone. Codes 1-10 print "n.m", so MakePortAddress(12, 3)
    // gives "12.3". Larger codes split into tens and units: SubSubPortCode(1, 2) = 23 gives
    // "12.2.3".
    if (code == 0 || code == kSubPortCodeOutputKind2) {
        std::snprintf(text, sizeof text, "%d", port);
    } else if (code <= 10) {
        std::snprintf(text, sizeof text, "%d.%d", port, code);
    } else {
        std::snprintf(text, sizeof text, "%d.%d.%d", port, code / 10, code % 10);
    }
    return text;
}

std::string GetPortTypeName(int code) {
    // Checked before the table, so the audio code never gets a language-pack name.
    if (code == kAudioPortType) {
        return "AUDIO端口"; // the same in every language
    }
    const PortTypeEntry* entry = FindPortType(code);
    // Known codes without a long-name key and unknown codes both fall through to the "!" fallback.
    if (entry && entry->longNameKey) {
        return GetLangText("GlobalDefines", entry->longNameKey);
    }
    return "!" + GetLangText("KDTreeCtrl", "strPort");
}

std::string GetPortTypeShortName(int code) {
    // Entries whose short name is "!" give the same result as unknown codes.
    const PortTypeEntry* entry = FindPortType(code);
    return entry ? entry->shortName : "!";
}

std::uint32_t GetPortTypeColor(int code) {
    // Unknown codes get the same default colour as table entries that use kDefaultColor.
    const PortTypeEntry* entry = FindPortType(code);
    return entry ? entry->color : kDefaultColor;
}

} // namespace quorlen
