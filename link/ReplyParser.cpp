/*
 * Converts a collected reply in two steps: classify turns a reply without the command code, or
 * with a status word, into a status, and otherwise dataFields splits the text after the code into
 * fields that each public parser converts its own way. Fields with an A or a B take the
 * wall-letter form, fields with a point go through ConvertPointField, and device text is turned
 * from GBK into UTF-8.
 */
#include "link/ReplyParser.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "link/LinkStatus.h"
#include "platform/LeadingInteger.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

// Device bytes one text slot may hold.
constexpr std::size_t kSlotBytes = 31;

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading spaces or tabs, an optional sign, then digits up to the first other character; wraps to 32 bits.
constexpr IntegerReading kFieldNumber{LeadingBlanks::SpaceOrTab, LeadingSign::Read, OutOfRange::Wrap};
// The same digits with any sign passed over: a field with a wall letter counts from the letter's base.
constexpr IntegerReading kFieldMagnitude{LeadingBlanks::SpaceOrTab, LeadingSign::Skipped, OutOfRange::Wrap};

std::uint32_t magnitude(std::string_view field) {
    return static_cast<std::uint32_t>(ReadLeadingInteger(field, kFieldMagnitude));
}

std::uint32_t unsignedNumber(std::string_view field) {
    return static_cast<std::uint32_t>(ReadLeadingInteger(field, kFieldNumber));
}

std::int32_t signedNumber(std::string_view field) {
    return static_cast<std::int32_t>(unsignedNumber(field));
}

enum class FieldForm { A, B, Point, Other };

// Tests run in this order, so a field holding both an A and a point counts as A.
FieldForm formOf(std::string_view field) {
    if (contains(field, "A")) {
        return FieldForm::A;
    }
    if (contains(field, "B")) {
        return FieldForm::B;
    }
    if (contains(field, ".")) {
        return FieldForm::Point;
    }
    return FieldForm::Other;
}

// The fields after the code: split on ",", the last one ending at the first ">".
std::vector<std::string_view> dataFields(std::string_view code, std::string_view reply) {
    std::vector<std::string_view> fields;
    const std::size_t at = reply.find(code);
    // Skips five characters from the start of the code: four for the code and one for the comma
    // after it. Every caller classifies first and returns when the code is missing. Example:
    // "<GPTX,1,2>" gives the fields "1" and "2".
    std::size_t p = at + 5;
    if (p >= reply.size()) {
        return fields;
    }
    std::size_t end = reply.find('>', p);
    if (end == std::string_view::npos) {
        end = reply.size();
    }
    const std::string_view body = reply.substr(p, end - p);
    std::size_t start = 0;
    for (std::size_t comma; (comma = body.find(',', start)) != std::string_view::npos; start = comma + 1) {
        fields.push_back(body.substr(start, comma - start));
    }
    const std::string_view last = body.substr(start);
    // An empty body gives no field, but "," gives two empty ones.
    if (!fields.empty() || !last.empty()) {
        fields.push_back(last);
    }
    return fields;
}

struct Classified {
    std::optional<int> status;  // set when the reply is not a data reply
    std::string_view errorText; // the code text of "RTER"
};

Classified classify(std::string_view code, std::string_view reply, bool textCommand) {
    if (code.empty() || !contains(reply, code)) {
        return {kStatusFailure, {}};
    }
    // Status words are tested in this order, so a reply holding both RTOK and RTER reads as
    // accepted.
    if (contains(reply, "RTOK")) {
        return {kStatusOk, {}};
    }
    if (contains(reply, "RTNS")) {
        return {kStatusRefused, {}};
    }
    if (textCommand && contains(reply, "NOLK")) {
        return {kStatusNoLink, {}};
    }
    if (textCommand && contains(reply, "NOPW")) {
        return {kStatusNoPassword, {}};
    }
    if (const std::size_t rter = reply.find("RTER"); rter != std::string_view::npos) {
        const std::size_t close = reply.find('>', rter);
        // "RTER" with no ">" after it, or with ">" right after it, carries no error code and
        // counts as a failure.
        if (close == std::string_view::npos || close == rter + 4) {
            return {kStatusFailure, {}};
        }
        // The error text starts after the comma that follows "RTER" and ends at the ">".
        const std::size_t from = rter + 5;
        return {kStatusDeviceError, from < close ? reply.substr(from, close - from) : std::string_view{}};
    }
    return {};
}

// Cuts device text to the slot size without splitting a double-byte character, then converts it.
std::string slotText(std::string_view gbk) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        // A byte of 0x81 or more with a byte after it starts a double-byte character. Example: 30
        // single bytes followed by one double-byte character keep only the 30.
        const std::size_t width = static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size() ? 2 : 1;
        if (i + width > kSlotBytes) {
            break;
        }
        i += width;
        keep = i;
    }
    return GbkToUtf8(gbk.substr(0, keep));
}

} // namespace

std::uint32_t ConvertPointField(std::string_view field) {
    const std::string text(field);
    const double real = std::floor(std::strtod(text.c_str(), nullptr));
    // Out-of-range readings (a garbled field) wrap like any other 32-bit value instead of overflowing.
    const std::int64_t a =
        std::isfinite(real) && std::fabs(real) < 9e18 ? static_cast<std::int64_t>(real) : 0;
    std::uint32_t f = 0;
    // Without a point the whole field is taken as the part after it; only the first two characters
    // after the point count, a non-digit among them as 0. Example: "3.2" gives 0x00020003, "3.12"
    // gives 0x000C0003.
    const std::size_t point = field.find('.');
    const std::string_view after = field.substr(point + 1);
    auto digit = [](char c) { return isDigit(c) ? static_cast<std::uint32_t>(c - '0') : 0u; };
    if (after.size() == 1) {
        f = digit(after[0]);
    } else if (after.size() >= 2) {
        f = digit(after[0]) * 10 + digit(after[1]);
    }
    // A negative whole part sets the high bits too, since its 32-bit pattern is ORed in.
    return (f << 16) | static_cast<std::uint32_t>(a);
}

int ParseIntReply(SenderKind sender, std::string_view code, std::string_view reply,
                  std::span<std::int32_t> values) {
    const Classified c = classify(code, reply, false);
    if (c.status) {
        // The error code fills value 0 and the status is returned instead of a count.
        if (*c.status == kStatusDeviceError && !values.empty()) {
            values[0] = signedNumber(c.errorText);
        }
        return *c.status;
    }
    const auto fields = dataFields(code, reply);
    std::size_t n = 0;
    for (std::size_t i = 0; i < fields.size() && n < values.size(); ++i) {
        const std::string_view f = fields[i];
        std::uint32_t v = 0;
        // The last field is always read as a plain number, whatever its form; the reading stops at
        // the first non-digit, so a last "3.2" gives 3.
        if (i + 1 == fields.size()) {
            v = unsignedNumber(f);
        } else {
            switch (formOf(f)) {
            case FieldForm::A:
                // The magnitude is ORed with 0xA0000: a magnitude of 3 gives 0xA0003.
                v = magnitude(f) | 0xA0000u;
                break;
            case FieldForm::B:
                v = magnitude(f) | 0xB0000u;
                break;
            case FieldForm::Point:
                v = ConvertPointField(f);
                break;
            case FieldForm::Other:
                v = sender == SenderKind::PlainArgs ? static_cast<std::uint32_t>(signedNumber(f))
                                                    : unsignedNumber(f);
                break;
            }
        }
        values[n++] = static_cast<std::int32_t>(v);
    }
    // A data reply without fields returns 0, the same value as RTOK.
    return static_cast<int>(n);
}

int ParseTextCommandReply(std::string_view code, std::string_view reply, std::span<std::uint8_t> values) {
    const Classified c = classify(code, reply, true);
    if (c.status) {
        if (*c.status == kStatusDeviceError && !values.empty()) {
            values[0] = static_cast<std::uint8_t>(signedNumber(c.errorText));
        }
        return *c.status;
    }
    const auto fields = dataFields(code, reply);
    // For RIIP the last field is stored one character per byte instead of as one number.
    const bool charsOfLast = code == "RIIP";
    std::size_t n = 0;
    for (std::size_t i = 0; i < fields.size() && n < values.size(); ++i) {
        const std::string_view f = fields[i];
        if (i + 1 == fields.size()) {
            if (charsOfLast) {
                for (std::size_t j = 0; j < f.size() && n < values.size(); ++j) {
                    values[n++] = static_cast<std::uint8_t>(f[j]);
                }
            } else {
                values[n++] = static_cast<std::uint8_t>(unsignedNumber(f));
            }
            continue;
        }
        switch (formOf(f)) {
        case FieldForm::A:
        case FieldForm::B:
            // A wall-letter field becomes the marker byte 0xFF.
            values[n++] = 0xFF;
            break;
        case FieldForm::Point:
            // Only the low byte stays: "3.2" gives 3.
            values[n++] = static_cast<std::uint8_t>(ConvertPointField(f));
            break;
        case FieldForm::Other:
            // The low byte of the number: "-1" gives 255.
            values[n++] = static_cast<std::uint8_t>(signedNumber(f));
            break;
        }
    }
    return static_cast<int>(n);
}

namespace {

// The text readers' common walk: a status reply leaves its error text in the first slot; otherwise each
// field fills a slot. `asSent` keeps every field whole; else a field in the wall-letter or point form
// becomes its number and text is cut to a slot's length.
int parseTextSlots(std::string_view code, std::string_view reply, std::span<std::string> slots, bool asSent) {
    // Kept text is converted whole; otherwise it is cut to a slot first.
    const auto text = [asSent](std::string_view gbk) { return asSent ? GbkToUtf8(gbk) : slotText(gbk); };
    const Classified c = classify(code, reply, false);
    if (c.status) {
        if (*c.status == kStatusDeviceError && !slots.empty()) {
            slots[0] = text(c.errorText);
        }
        return *c.status;
    }
    const auto fields = dataFields(code, reply);
    std::size_t n = 0;
    // Unlike the number readers, the last field gets no special treatment here.
    for (std::size_t i = 0; i < fields.size() && n < slots.size(); ++i) {
        const std::string_view f = fields[i];
        // With asSent every field takes the text branch, so none is turned into a number.
        switch (asSent ? FieldForm::Other : formOf(f)) {
        case FieldForm::A:
            // Here the letters count from 65536 and 131072 rather than the 0xA0000 and 0xB0000 of
            // ParseIntReply: a magnitude of 3 gives "65539" for A and "131075" for B.
            slots[n++] = std::to_string(static_cast<std::int64_t>(magnitude(f)) + 65536);
            break;
        case FieldForm::B:
            slots[n++] = std::to_string(static_cast<std::int64_t>(magnitude(f)) + 131072);
            break;
        case FieldForm::Point:
            // The converted value in decimal: "3.2" gives "131075".
            slots[n++] = std::to_string(ConvertPointField(f));
            break;
        case FieldForm::Other:
            slots[n++] = text(f);
            break;
        }
    }
    return static_cast<int>(n);
}

} // namespace

int ParseTextQueryReply(std::string_view code, std::string_view reply, std::span<std::string> slots) {
    return parseTextSlots(code, reply, slots, false);
}

int ParseTextFieldsReply(std::string_view code, std::string_view reply, std::span<std::string> slots) {
    return parseTextSlots(code, reply, slots, true);
}

} // namespace quorlen
