#pragma once
// What a dragged port carries: the port trees and the preview pane's cells write it as the drag's MIME
// data, and the wall canvas reads it in its drop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

inline constexpr char kPortMimeType[] = "application/x-quorlen-port";

struct PortDrag {
    static constexpr int kSource = 0;
    static constexpr int kOutput = 1;

    int kind = kSource;
    std::int32_t address = -1;
};

// "kind,address" in decimal.
std::string EncodePortDrag(const PortDrag& port);
// Nothing for data that is not exactly that, a kind other than source or output, or a negative address.
std::optional<PortDrag> DecodePortDrag(std::string_view data);

} // namespace quorlen
