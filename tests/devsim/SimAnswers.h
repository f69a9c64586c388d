#pragma once
// Small pieces the stateful simulator handlers share: the reply frame, argument numbers, value lists.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

inline std::string Refuse(const SimRequest& r) {
    return Answer(r, "RTNS");
}

inline std::string Accept(const SimRequest& r) {
    return Answer(r, "RTOK");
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

// An argument as strtol reads it (leading blanks and a sign are taken), the output and preview
// handlers' rule; nothing when anything else follows the number.
inline std::optional<std::int32_t> Number(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0') {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Every argument as a whole integer, and exactly `count` of them.
inline std::optional<std::vector<std::int32_t>> IntArgs(const SimRequest& r, std::size_t count) {
    if (r.args.size() != count) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values;
    for (const std::string& a : r.args) {
        const auto v = IntArg(a);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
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

inline std::string Join(std::initializer_list<std::int32_t> values) {
    return Join<std::initializer_list<std::int32_t>>(values);
}

// Wall index 0–5 of a letter 'A'–'F'.
inline std::optional<int> WallOfLetter(char letter) {
    if (letter < 'A' || letter > 'F') {
        return std::nullopt;
    }
    return letter - 'A';
}

} // namespace quorlen::simans
