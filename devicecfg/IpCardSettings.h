#pragma once
// The network settings of the IP input cards (input cards whose card ID is 0x7051): read from every such
// card for the list, and written to the cards the operator ticked. Each card is addressed by its card
// number with the input-card prefix ("<2P,RNET>"). Exchanges run on the calling thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devicecfg/NetworkSettings.h"

namespace quorlen {

class CCommunicateManager;
class CCtrlCard;
class CInputManager;

constexpr std::int32_t kIpCardId = 0x7051;

struct IpCardRow {
    std::int32_t cardNumber = 0;
    std::string name;      // the name of the card's first input port
    NetworkInputs network; // zeros when the card did not answer RNET

    bool operator==(const IpCardRow&) const = default;
};

// The IP cards among the input cards, in inventory order, with their settings.
std::vector<IpCardRow> ReadIpCards(CCommunicateManager& link, const CCtrlCard& cards,
                                   const CInputManager& inputs);

enum class IpCardApply {
    Applied, // the card took the settings
    Failed,  // the card refused them or did not answer
    Invalid, // a text is no address or MAC; nothing was sent
};

// Writes one card's settings. Addresses need four decimal groups 0-255; the MAC up to six hexadecimal
// groups (missing ones are 0).
IpCardApply ApplyIpCard(CCommunicateManager& link, std::int32_t cardNumber, const NetworkInputs& texts);
// One card after another, with a short pause between cards; results in the same order.
std::vector<IpCardApply> ApplyIpCards(CCommunicateManager& link,
                                      const std::vector<std::pair<std::int32_t, NetworkInputs>>& cards);

} // namespace quorlen
