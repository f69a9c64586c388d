/*
 * Maps card kinds to the device's card type numbers and asks the device, over the link's typed
 * query path, for a kind's unit addresses and its ready state. The two derived classes differ only
 * in the kind they pass to the shared static query.
 */
#include "link/CardAbout.h"

#include <array>
#include <string>

#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {

// Card kind 1 to 6 -> the device's card type number.
constexpr std::array<std::int32_t, 6> kCardTypes = {1, 2, 6, 5, 4, 16};
constexpr int kKind3dSync = 3;
constexpr int kKindAudio = 5;
// The type echoed and the count come before the addresses.
constexpr std::size_t kLeadingValues = 2;

} // namespace

CCardAbout::~CCardAbout() = default;

// Kind 1 gives kCardTypes[0] = 1 and kind 6 gives 16. Kinds 0 and 7 fall outside and give 0, which
// the queries still send as the argument "0".
std::int32_t CCardAbout::CardTypeOfKind(int kind) {
    if (kind < 1 || kind > static_cast<int>(kCardTypes.size())) {
        return 0;
    }
    return kCardTypes[static_cast<std::size_t>(kind - 1)];
}

// A reply of {5, 2, 7, 9} leaves {7, 9}. The count value is not compared with how many addresses
// follow. Unlike QueryReadyState, the short check stays on.
std::vector<std::int32_t> CCardAbout::QueryCardAddresses(const CCommandHandleToUI& queries, int kind) {
    auto values = queries.QueryCommand("", "GBDN", {std::to_string(CardTypeOfKind(kind))}, false);
    if (!values || values->size() <= kLeadingValues) {
        return {};
    }
    values->erase(values->begin(), values->begin() + kLeadingValues);
    return std::move(*values);
}

std::uint16_t CCardAbout::QueryReadyState(const CCommandHandleToUI& queries, int kind) {
    const auto values = queries.QueryCommand("", "GRDY", {std::to_string(CardTypeOfKind(kind))}, true);
    if (!values || values->empty()) {
        return 0;
    }
    // The value is reinterpreted as unsigned before masking, so a reply of -1 gives 0xFFFF rather
    // than a sign-extended value.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(values->front()) & 0xFFFFu);
}

std::vector<std::int32_t> C3DSynCard::GetCardAddresses() const {
    return QueryCardAddresses(m_link.TypedQueries(), kKind3dSync);
}

std::vector<std::int32_t> CAudioCard::GetCardAddresses() const {
    return QueryCardAddresses(m_link.TypedQueries(), kKindAudio);
}

} // namespace quorlen
