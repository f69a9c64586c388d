/*
 * Builds the request text a sender puts on the wire. EncodeFrameStart writes "<", an address
 * prefix chosen from the prefix type and the sender, and the code. Then EncodeIntArguments or the
 * text argument follows, and a closing ">" ends the frame. Which prefixes a sender can write
 * depends on the sender alone; whether integers take the plain or dotted form depends on both the
 * sender and the code.
 */
#include "link/RequestEncoder.h"

#include <cstdio>
#include <optional>

#include "link/LinkStatus.h"

namespace quorlen {

namespace {

// Which prefix types each sender writes with its own letter; the others fall back to "<%d,".
bool supportsPrefix(SenderKind sender, PrefixType prefixType) {
    switch (prefixType) {
    case PrefixType::None:
    case PrefixType::Input:
    case PrefixType::Output:
    case PrefixType::R:
        return true;
    case PrefixType::P:
    case PrefixType::Q:
        // P and Q prefixes are written as letters for these three senders only; for the others the
        // frame begins with the bare number.
        return sender == SenderKind::Command || sender == SenderKind::CommandOnSocket ||
               sender == SenderKind::RawReply;
    case PrefixType::T:
        return sender == SenderKind::Command || sender == SenderKind::CommandOnSocket;
    case PrefixType::G:
        return sender == SenderKind::Command;
    }
    return false;
}

char prefixLetter(PrefixType prefixType) {
    switch (prefixType) {
    case PrefixType::Input:
        return 'X';
    case PrefixType::Output:
        return 'Y';
    case PrefixType::P:
        return 'P';
    case PrefixType::Q:
        return 'Q';
    case PrefixType::R:
        return 'R';
    case PrefixType::T:
        return 'T';
    case PrefixType::G:
        return 'G';
    case PrefixType::None:
        break;
    }
    return 0;
}

// True when any of bits 16 to 23 is set: 0x00030005 gives true, while 0x01000000 gives false.
bool hasSubCode(std::uint32_t v) {
    return (v & 0xFF0000u) != 0;
}

// WEDI is plain for every sender and PlainArgs is plain for every code; SLGR and WCN1 to WCN6 are
// plain only for Command.
bool alwaysPlainValues(SenderKind sender, std::string_view code) {
    if (sender == SenderKind::PlainArgs) {
        return true;
    }
    if (code == "WEDI") {
        return true;
    }
    if (sender != SenderKind::Command) {
        return false;
    }
    if (code == "SLGR") {
        return true;
    }
    return code.size() == 4 && code.substr(0, 3) == "WCN" && code[3] >= '1' && code[3] <= '6';
}

} // namespace

std::string EncodeFrameStart(SenderKind sender, int prefixType, std::uint32_t unit, std::string_view code) {
    const std::string name(code);
    char buf[64];
    const std::optional<PrefixType> type = PrefixTypeOf(prefixType);
    // An unknown prefix type number, or one the sender cannot write, gives for unit 5 the frame
    // start "<5,CODE".
    if (!type || !supportsPrefix(sender, *type)) {
        std::snprintf(buf, sizeof buf, "<%d,", static_cast<std::int32_t>(unit));
        return buf + name;
    }
    if (*type == PrefixType::None) {
        return "<" + name;
    }
    // Unit 0x00030005 with the Input type gives "<5.3X,"; without a sub-code it falls through to
    // "<5X,".
    if (*type == PrefixType::Input && hasSubCode(unit)) {
        std::snprintf(buf, sizeof buf, "<%u.%uX,", unit & 0xFFFFu, unit >> 16);
        return buf + name;
    }
    std::snprintf(buf, sizeof buf, "<%d%c,", static_cast<std::int32_t>(unit), prefixLetter(*type));
    return buf + name;
}

std::string EncodeIntArguments(SenderKind sender, std::string_view code,
                               std::span<const std::int32_t> values) {
    const bool plain = alwaysPlainValues(sender, code);
    std::string out;
    char buf[32];
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        // Value -1 (0xFFFFFFFF) has sub-code bits, so a non-plain sender writes ",65535.65535"
        // while a plain one writes ",-1".
        if (!plain && hasSubCode(u)) {
            std::snprintf(buf, sizeof buf, ",%u.%u", u & 0xFFFFu, u >> 16);
        } else {
            std::snprintf(buf, sizeof buf, ",%d", v);
        }
        out += buf;
    }
    return out;
}

std::string EncodeIntRequest(SenderKind sender, std::string_view code, int prefixType, std::uint32_t unit,
                             std::span<const std::int32_t> values) {
    return EncodeFrameStart(sender, prefixType, unit, code) + EncodeIntArguments(sender, code, values) + ">";
}

std::string EncodeTextRequest(SenderKind sender, std::string_view code, int prefixType, std::uint32_t unit,
                              std::string_view text, bool withText) {
    std::string out = EncodeFrameStart(sender, prefixType, unit, code);
    // Without withText the text is dropped and no comma is written; with prefix None this gives
    // "<RDFN>".
    if (withText) {
        out += ',';
        out.append(text);
    }
    out += '>';
    return out;
}

} // namespace quorlen
