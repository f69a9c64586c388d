/*
 * Reads and writes the network settings of the IP input cards over the device link. ReadIpCards
 * finds them by card ID among the inventory's input cards and pairs each with the name of its
 * first port. ApplyIpCards writes several cards through ApplyIpCard, pausing between them.
 */
#include "devicecfg/IpCardSettings.h"

#include <chrono>
#include <limits>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "platform/Clock.h"

namespace quorlen {

namespace {

// The card needs this long after one write before the next card's.
constexpr std::chrono::milliseconds kBetweenCards{10};
constexpr std::int64_t kPortsPerCard = 4;

// The device address of the card's first input port.
std::int64_t firstPortOf(std::int32_t cardNumber) {
    // Four ports per card, numbered from 1: card 1 starts at port 1 and card 3 at 3 * 4 - 3 = 9;
    // 64-bit arithmetic keeps large card numbers from overflowing.
    return static_cast<std::int64_t>(cardNumber) * kPortsPerCard - (kPortsPerCard - 1);
}

} // namespace

std::vector<IpCardRow> ReadIpCards(CCommunicateManager& link, const CCtrlCard& cards,
                                   const CInputManager& inputs) {
    std::vector<IpCardRow> rows;
    for (int i = 0; i < cards.GetInputCardCount(); ++i) {
        const std::int32_t number = cards.GetInputCardAt(i).cardInfo;
        const auto unit = static_cast<std::uint32_t>(number);
        // A card whose ID query fails or gives another ID is left out of the list.
        if (link.CmdRDID(unit, kPrefixP) != kIpCardId) {
            continue;
        }
        IpCardRow row;
        row.cardNumber = number;
        const std::int64_t port = firstPortOf(number);
        // A port outside the int range gets no name lookup and keeps an empty name.
        if (port >= std::numeric_limits<std::int32_t>::min() &&
            port <= std::numeric_limits<std::int32_t>::max()) {
            row.name = inputs.GetPortNameByAddress(static_cast<std::int32_t>(port)).value_or("");
        }
        NetworkRecord record{};
        link.CmdRNET(unit, kPrefixP, record);
        row.network = NetworkInputsOfRecord(record);
        rows.push_back(std::move(row));
    }
    return rows;
}

IpCardApply ApplyIpCard(CCommunicateManager& link, std::int32_t cardNumber, const NetworkInputs& texts) {
    NetworkRecord record{};
    // The texts are checked before anything is sent, so an invalid entry never reaches the card.
    if (ReadNetworkInputs(texts, record, MacGroups::UpToSix) != NetworkInputField::None) {
        return IpCardApply::Invalid;
    }
    const int result = link.CmdWNET(static_cast<std::uint32_t>(cardNumber), kPrefixP, record);
    return result == kResultOk ? IpCardApply::Applied : IpCardApply::Failed;
}

std::vector<IpCardApply> ApplyIpCards(CCommunicateManager& link,
                                      const std::vector<std::pair<std::int32_t, NetworkInputs>>& cards) {
    std::vector<IpCardApply> results;
    for (const auto& [number, texts] : cards) {
        // The pause comes before every card but the first, even before one that is then rejected
        // as Invalid without a write.
        if (!results.empty()) {
            GetClock()->SleepFor(kBetweenCards);
        }
        results.push_back(ApplyIpCard(link, number, texts));
    }
    return results;
}

} // namespace quorlen
