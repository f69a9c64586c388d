#pragma once
// Small pieces the stateful simulator handlers share: the reply frame, argument numbers, value lists.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "SimReplyTable.h"

namespace quorlen::simans {

// "<[prefix,]CODE[,body]>": the device echoes the request's prefix and code.
inline std::string Answer(const SimRequest& r, const std::string& body) {
    std::string reply = "<";
    if (!r.prefix.empty()) {
        reply += r.prefix + ",";
    }
    reply += r.code;
    if (!body.empty()) {
        reply += "," + body;
    }
    return reply + ">";
}

// A whole argument as a decimal integer; nothing for anything else.
inline std::optional<std::int32_t> IntArg(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

template <typename List> std::string Join(const List& values) {
    std::string text;
    for (const auto v : values) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(v);
    }
    return text;
}

// Wall index 0–5 of a letter 'A'–'F'.
inline std::optional<int> WallOfLetter(char letter) {
    if (letter < 'A' || letter > 'F') {
        return std::nullopt;
    }
    return letter - 'A';
}

} // namespace quorlen::simans
