/*
 * Rebuilds the card inventory by asking for the chassis grid (GBMG) and then each slot in turn
 * (RSMG), and files each card into one list per card class. The mutex guards only the lists and
 * the chassis record and is never held across a device request. Readers may therefore see empty or
 * partial lists while a refresh runs. The getters return copies, and an index outside a list
 * yields a zeroed card.
 */
#include "model/CtrlCard.h"
#include "link/LinkStatus.h"

#include <algorithm>

#include "link/CommunicateManager.h"
#include "model/DeviceCounts.h"
#include "model/ModelParts.h"

namespace quorlen {

CCtrlCard::CardList CCtrlCard::ListOfSlotType(std::int32_t slotType) {
    // Finds the position of the slot type in kSlotTypes; for example, 6 gives k3dSync, while 7
    // gives kListCount.
    for (std::size_t list = 0; list < kListCount; ++list) {
        if (kSlotTypes[list] == slotType) {
            return static_cast<CardList>(list);
        }
    }
    return kListCount;
}

int CCtrlCard::Refresh(CCommunicateManager& link, const std::function<bool()>& stop) {
    // Captured before any request, so the chassis code is tied to the connection the refresh
    // started on.
    const std::uint64_t connection = link.ConnectionSerial();
    {
        std::lock_guard lock(m_mutex);
        // The lists are emptied before anything is asked, so a refresh that fails leaves them
        // empty or partly filled.
        for (auto& list : m_lists) {
            list.clear();
        }
        // A code from another connection is reset to 0; one from this connection survives a failed
        // GBMG.
        if (m_chassis.connection != connection) {
            m_chassis = ChassisRead{connection, 0};
        }
    }
    std::array<std::int32_t, 3> chassis{};
    if (!IsAccepted(link.CmdGBMG(chassis))) {
        return 0;
    }
    {
        std::lock_guard lock(m_mutex);
        // The first GBMG value is stored whole, before the grid is checked, so even a rejected
        // grid updates the code.
        m_chassis.code = chassis[0];
    }
    const std::int32_t rows = chassis[1];
    const std::int32_t columns = chassis[2];
    // A damaged grid posts a notice; an implausible one checked next just returns 0 quietly.
    if (IsDamagedChassisGrid(rows, columns)) {
        PostNotice(kDamagedDeviceCount);
        return 0;
    }
    if (!IsChassisGrid(rows, columns)) {
        return 0;
    }
    // The product is computed in 64 bits, so large rows and columns cannot overflow before the
    // loop bound is used.
    const std::int64_t slots = static_cast<std::int64_t>(rows) * columns;
    for (std::int64_t slot = 1; slot <= slots; ++slot) {
        // Checked before every slot request, so a stop ends the loop between two slots.
        if (ShouldStop(stop)) {
            return 0;
        }
        std::array<std::int32_t, 2> card{};
        if (!IsAccepted(link.CmdRSMG(static_cast<std::int32_t>(slot), card))) {
            return 0;
        }
        const CardList list = ListOfSlotType(card[0]);
        if (list == kListCount) {
            // A slot type no list takes is skipped without ending the refresh.
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_lists[list].push_back(BSAECARDINFO{card[0], card[1], static_cast<std::int32_t>(slot)});
    }
    std::lock_guard lock(m_mutex);
    for (auto& list : m_lists) {
        // A stable sort by board code, so cards with equal codes keep ascending slot order.
        std::stable_sort(list.begin(), list.end(), [](const BSAECARDINFO& a, const BSAECARDINFO& b) {
            return a.cardInfo < b.cardInfo;
        });
    }
    return 1;
}

CCtrlCard::ChassisRead CCtrlCard::LastChassis() const {
    std::lock_guard lock(m_mutex);
    return m_chassis;
}

BSAECARDINFO CCtrlCard::CardAt(CardList list, int index) const {
    std::lock_guard lock(m_mutex);
    const auto& cards = m_lists[list];
    if (index < 0 || static_cast<std::size_t>(index) >= cards.size()) {
        // An index outside the list gives an all-zero card rather than an error.
        return {};
    }
    return cards[static_cast<std::size_t>(index)];
}

int CCtrlCard::CountOf(CardList list) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_lists[list].size());
}

BSAECARDINFO CCtrlCard::GetSystemCardAt(int index) const {
    return CardAt(kSystem, index);
}
BSAECARDINFO CCtrlCard::GetInputCardAt(int index) const {
    return CardAt(kInput, index);
}
BSAECARDINFO CCtrlCard::GetOutputCardAt(int index) const {
    return CardAt(kOutput, index);
}
BSAECARDINFO CCtrlCard::GetPreviewCardAt(int index) const {
    return CardAt(kPreview, index);
}
BSAECARDINFO CCtrlCard::Get3dSyncCardAt(int index) const {
    return CardAt(k3dSync, index);
}
BSAECARDINFO CCtrlCard::GetAuxCardAt(int index) const {
    return CardAt(kAux, index);
}
BSAECARDINFO CCtrlCard::GetUnknownCardAt(int index) const {
    return CardAt(kUnknown, index);
}

int CCtrlCard::GetSystemCardCount() const {
    return CountOf(kSystem);
}
int CCtrlCard::GetInputCardCount() const {
    return CountOf(kInput);
}
int CCtrlCard::GetOutputCardCount() const {
    return CountOf(kOutput);
}
int CCtrlCard::GetUnknownCardCount() const {
    return CountOf(kUnknown);
}

CCtrlCard* GetCtrlCard() {
    return ContextBinding<ModelParts>::Get().ctrlCard.get();
}

} // namespace quorlen
