#pragma once
// The card inventory: which card sits in which chassis slot, sorted into lists by card class. The
// device configuration dialogs offer and address cards from it; the start-up load refreshes it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace quorlen {

class CCommunicateManager;

// One card, as RSMG reports its slot. (The leading underscore of the stored name is left out: C++
// reserves such names.)
struct BSAECARDINFO {
    std::int32_t slotType = 0; // card class
    std::int32_t cardInfo = 0; // board code, the key of the board pictures
    std::int32_t slot = 0;     // from 1, in the order the slots are asked

    bool operator==(const BSAECARDINFO&) const = default;
};

class CCtrlCard {
public:
    // The card classes, in list order, and the slot type each list takes.
    enum CardList : std::size_t { kSystem, kInput, kOutput, kPreview, k3dSync, kAux, kUnknown, kListCount };
    static constexpr std::array<std::int32_t, kListCount> kSlotTypes = {3, 1, 2, 5, 6, 4, 255};

    // Reads the chassis size and every slot over `link`. 1 on success; 0 when the chassis reports no slots or
    // a slot cannot be read (the cards found before that slot stay listed, unsorted). A chassis larger than
    // any (model/DeviceCounts.h) is a damaged reply: no slot is read and kDamagedDeviceCount is posted. A
    // quit, or `stop`, ends the slot reads (0).
    int Refresh(CCommunicateManager& link, const std::function<bool()>& stop = {});

    // A copy of the card, or three zeros outside the list.
    BSAECARDINFO GetSystemCardAt(int index) const;
    BSAECARDINFO GetInputCardAt(int index) const;
    BSAECARDINFO GetOutputCardAt(int index) const;
    BSAECARDINFO GetPreviewCardAt(int index) const;
    BSAECARDINFO Get3dSyncCardAt(int index) const;
    BSAECARDINFO GetAuxCardAt(int index) const;
    BSAECARDINFO GetUnknownCardAt(int index) const;

    int GetSystemCardCount() const;
    int GetInputCardCount() const;
    int GetOutputCardCount() const;
    int GetUnknownCardCount() const;

    // The chassis height code (bits 8-23 of GBMG's first value) the last refresh read, and the link
    // connection it was read over (0 before any read). A failed request keeps the same connection's code;
    // another connection's code is forgotten first.
    struct ChassisRead {
        std::uint64_t connection = 0;
        std::int32_t code = 0;
    };
    ChassisRead LastChassis() const;

    // The list a slot type belongs to; kListCount for a type no list takes.
    static CardList ListOfSlotType(std::int32_t slotType);

private:
    BSAECARDINFO CardAt(CardList list, int index) const;
    int CountOf(CardList list) const;

    mutable std::mutex m_mutex;
    std::array<std::vector<BSAECARDINFO>, kListCount> m_lists;
    ChassisRead m_chassis;
};

CCtrlCard* GetCtrlCard();

} // namespace quorlen
