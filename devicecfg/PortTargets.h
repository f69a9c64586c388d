#pragma once
// The rows of the port and card lists that the reset and test-pattern dialogs send one request to each:
// what the row shows and where its request goes, taken when the list is filled, so a port list the
// start-up load rebuilds meanwhile cannot turn a checked row into another port.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quorlen {

class CInputManager;

struct PortTarget {
    std::string name;
    std::uint32_t unit = 0;
    int prefixType = 0; // link/LinkStatus.h kPrefix...

    bool operator==(const PortTarget&) const = default;
};

// What the device made of one row's request.
enum class RowResult { kNone, kSucceeded, kFailed };

// One row per port of the list, in list order: the port's name and its device address with the given
// prefix (input or output label).
std::vector<PortTarget> PortTargetsOf(const CInputManager& ports, int prefixType);

// Sends `send` to each target in order, every one whatever the others gave; the result per target. Once
// `stopped` holds (the operator's Escape) no further target is sent to, and the results end there.
std::vector<RowResult> SendToEach(std::span<const PortTarget> targets,
                                  const std::function<bool(const PortTarget&)>& send,
                                  const std::function<bool()>& stopped = {});

} // namespace quorlen
