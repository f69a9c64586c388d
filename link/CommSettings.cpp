/*
 * Turns serial line settings into a "baud= parity= data= stop=" text and parses such a text back
 * into a CommSettings. The parser splits on spaces, requires each item to be key=value, accepts
 * each of the four keys once and checks every value's range; the formatter checks nothing.
 */
#include "link/CommSettings.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace quorlen {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Only plain unsigned decimal passes: "", "+9600", "-1", "96x" and values beyond the unsigned
// range all give nothing.
std::optional<unsigned> number(std::string_view s) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string FormatCommSettings(int baudRate, char parity, int dataBits, int stopBits) {
    char text[96];
    // The labels take 26 characters and each int at most 11, so the text always fits in 96 bytes
    // without being cut.
    std::snprintf(text, sizeof text, "baud=%d parity=%c data=%d stop=%d", baudRate, parity, dataBits,
                  stopBits);
    return text;
}

std::optional<CommSettings> BuildCommSettings(std::string_view text) {
    CommSettings settings;
    bool baud = false, parity = false, data = false, stop = false;
    std::size_t i = 0;
    // Runs of spaces are skipped, so "baud=9600  parity=n" parses. Only the space character
    // separates items, so a tab stays inside an item.
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view item = text.substr(i, end - i);
        i = end;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            return std::nullopt;
        }
        // Keys are lowercased, so "BAUD=9600" is accepted. Parity letters are lowercased too, but
        // stop values are compared exactly.
        const std::string key = lower(item.substr(0, eq));
        const std::string_view value = item.substr(eq + 1);
        // A repeated key fails its flag test and reaches the final else, so "baud=9600 baud=4800"
        // is rejected rather than overwritten.
        if (key == "baud" && !baud) {
            const auto rate = number(value);
            if (!rate || *rate == 0) {
                return std::nullopt;
            }
            settings.baudRate = *rate;
            baud = true;
        } else if (key == "parity" && !parity) {
            const std::string letter = lower(value);
            if (letter == "n") {
                settings.parity = CommSettings::Parity::None;
            } else if (letter == "o") {
                settings.parity = CommSettings::Parity::Odd;
            } else if (letter == "e") {
                settings.parity = CommSettings::Parity::Even;
            } else {
                return std::nullopt;
            }
            parity = true;
        } else if (key == "data" && !data) {
            const auto bits = number(value);
            if (!bits || *bits < 5 || *bits > 8) {
                return std::nullopt;
            }
            settings.dataBits = *bits;
            data = true;
        } else if (key == "stop" && !stop) {
            // "1.0" or "01" do not match and are rejected.
            if (value == "1") {
                settings.stopBits = CommSettings::StopBits::One;
            } else if (value == "1.5") {
                settings.stopBits = CommSettings::StopBits::OnePointFive;
            } else if (value == "2") {
                settings.stopBits = CommSettings::StopBits::Two;
            } else {
                return std::nullopt;
            }
            stop = true;
        } else {
            return std::nullopt;
        }
    }
    // All four keys must appear; "baud=9600 parity=N data=8" gives nothing even though the struct
    // has a default stop value.
    if (!baud || !parity || !data || !stop) {
        return std::nullopt;
    }
    return settings;
}

} // namespace quorlen
