/*
 * Turns a port drag into the "kind,address" text carried as drag data and back, and rejects any
 * text that is not in that form.
 */
#include "shell/PortDrag.h"

#include <charconv>

namespace quorlen {

std::string EncodePortDrag(const PortDrag& port) {
    return std::to_string(port.kind) + ',' + std::to_string(port.address);
}

std::optional<PortDrag> DecodePortDrag(std::string_view data) {
    // The text splits at the first comma only, so a second comma stays in the address text and
    // fails the end check there.
    const std::size_t comma = data.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = [](std::string_view text) -> std::optional<std::int32_t> {
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Empty text, a lone sign, an overflowing number or trailing characters such as a space
        // all give nothing; from_chars takes a leading minus but not a plus or whitespace.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    };
    const auto kind = number(data.substr(0, comma));
    const auto address = number(data.substr(comma + 1));
    // Example: "1,7" gives an output at address 7, while "2,7" and "0,-1" give nothing.
    if (!kind || !address || (*kind != PortDrag::kSource && *kind != PortDrag::kOutput) || *address < 0) {
        return std::nullopt;
    }
    return PortDrag{*kind, *address};
}

} // namespace quorlen
