/*
 * Builds the port records of an input list from slot-map entries, asking each port's card over the
 * link and appending the records to the list in tree order: a port, then each sub-port followed by
 * its own sub-sub-ports. One builder serves one load. Keys run on from m_nextKey across all
 * entries, stored names come from the one snapshot taken in the constructor, and type names are
 * cached. Sub-ports dropped on a 4 × 4 board stay dropped for later entries too. The free
 * functions vet a slot map before building and derive the skip key of a 4 × 4 board's sub-ports.
 */
#include "model/PortListBuilder.h"

#include <optional>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/DeviceCounts.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr int kMaxPlainSubPorts = 10; // codes above this carry sub-sub-ports
constexpr int kDualChannelCount = 2;
constexpr int kBoardSubPorts = 4; // boards of 4 sub-ports with 4 sub-sub-ports each
constexpr std::int32_t kUnreadTimingMark = 255;
constexpr std::int32_t kSlotPort = 1;
constexpr std::int32_t kSlotSecondKind = 2;
// Bits 16 to 23 of a slot value; if any of them is set, the value is a port with sub-ports.
constexpr std::uint32_t kSubPortBits = 0xFF0000u;

// GPM3 answers: a dual-mode board in DP mode, and the modes of a dual-channel 4K board's ports.
bool IsDpAnswerOfDualMode(int answer) {
    return answer == 27 || answer == 283 || answer == 539;
}
constexpr int kDualChannelDp = 25;
constexpr int kDualChannelHdmi = 26;
constexpr int kDualChannelHdmi60 = 38;

// The card type GCTP reports for an input, 0 when it cannot be read.
int CardTypeOf(CCommunicateManager& link, std::int32_t address) {
    int type = 0;
    if (!IsAccepted(link.CmdGCTP(static_cast<std::uint32_t>(address), kPrefixInput, type))) {
        return 0;
    }
    return type;
}

// GPM3 of an input; nothing when it cannot be read.
std::optional<int> ForcedTypeOf(CCommunicateManager& link, std::int32_t address) {
    int answer = 0;
    if (!IsAccepted(link.CmdGPM3(static_cast<std::uint32_t>(address), kPrefixInput, answer))) {
        return std::nullopt;
    }
    return answer;
}

} // namespace

bool HasStoredPortNames(const std::filesystem::path& file) {
    constexpr std::uintmax_t kEncodingMark = 2;
    std::error_code ec;
    // The error_code overload reports a missing or unreadable file through ec instead of throwing,
    // and such a file counts as holding no names; a file of 2 bytes or fewer also counts as empty.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    return !ec && size > kEncodingMark;
}

bool IsDamagedSlotMap(std::span<const std::int32_t> inputs, std::span<const std::int32_t> outputs,
                      std::size_t secondKindRecords) {
    // Outputs are checked only for their length; their values add no records.
    if (inputs.size() > kMaxSlotMapPorts || outputs.size() > kMaxSlotMapPorts) {
        return true;
    }
    std::size_t records = 0;
    // Values 1 and 2 are tested before the sub-port bits; any other value without those bits adds
    // no record.
    for (const std::int32_t value : inputs) {
        const auto bits = static_cast<std::uint32_t>(value);
        if (value == kSlotPort) {
            records += 1;
        } else if (value == kSlotSecondKind) {
            records += secondKindRecords;
        } else if ((bits & kSubPortBits) != 0) {
            const auto code = static_cast<int>(bits >> 16);
            if (code > kMaxSubPortCode) {
                return true;
            }
            // Worked: code 44 gives 4 sub-ports with 4 sub-sub-ports each, 1 + 4 × (1 + 4) = 21
            // records; code 3 gives 1 + 3 = 4. This is the most AddEntry can append for those
            // codes.
            const int subPorts = code <= kMaxPlainSubPorts ? code : code / 10;
            const int subSubPorts = code <= kMaxPlainSubPorts ? 0 : code % 10;
            records += 1 + static_cast<std::size_t>(subPorts) * (1 + static_cast<std::size_t>(subSubPorts));
        }
    }
    // Records are summed over all inputs before the comparison, so a map is refused for its total
    // even when each port alone is small.
    return records > kMaxPortRecords;
}

// Example: on odd port 3 every sub-port gets key 3, so one refused GPMD drops all later sub-ports
// of port 3. On even port 4 each sub-port's own address is its key, so only that address is
// marked.
std::int32_t SubPortSkipKey(std::int32_t address) {
    const int port = PortNumberOf(address);
    return port % 2 == 1 ? port : address;
}

PortListBuilder::PortListBuilder(Kind kind, CInputManager& list, CCommunicateManager& link)
    : m_kind(kind), m_list(list), m_link(link), m_names(CInputManager::PortNameFile()),
      m_namesStored(HasStoredPortNames(CInputManager::PortNameFile())),
      m_portWord(GetLangText("KDTreeCtrl", "strPort")) {
    // Without stored names no snapshot is taken, and StoredName returns empty before touching
    // m_names.
    if (m_namesStored) {
        m_names.TakeSnapshot(); // one reading for all the ports of the load
    }
}

// References into a std::map stay valid as later codes are added, so a returned name survives
// further TypeName calls.
const std::string& PortListBuilder::TypeName(int code) {
    auto it = m_typeNames.find(code);
    if (it == m_typeNames.end()) {
        it = m_typeNames.emplace(code, GetPortTypeName(code)).first;
    }
    return it->second;
}

tagBasePort PortListBuilder::StartRecord(bool cutAllowed) {
    tagBasePort port;
    port.portType = kPortTypeDvi;
    port.timing.lastMember = kUnreadTimingMark;
    // Preview, loaded and cut flags are set only for the wall list; matrix records keep their
    // defaults.
    if (m_kind == Kind::Wall) {
        port.previewMode = -1;
        port.loadedFlag = 1;
        port.cutFlag = cutAllowed ? 1 : 0;
    }
    return port;
}

int PortListBuilder::ResolveDisplayType(int cardType, std::int32_t address, bool subPort) {
    // An unread GPM3 answer counts as not DP, so an unresolved port then becomes HDMI 4K.
    if (cardType == kPortTypeUnresolved) {
        const auto answer = ForcedTypeOf(m_link, address);
        return answer && IsDpAnswerOfDualMode(*answer) ? kPortTypeDp : kPortTypeHdmi4k;
    }
    // On the matrix, a card of this type keeps its card type without asking GPM3.
    if (cardType == kPortTypeHdmi4k60 && m_kind == Kind::Wall) {
        const auto answer = ForcedTypeOf(m_link, address);
        // An unread answer equals none of the modes, so a top-level port then keeps
        // kPortTypeHdmi4k60, while a sub-port still becomes HDMI 4K.
        if (answer == kDualChannelDp) {
            return kPortTypeDp;
        }
        // A port whose mode is none of these keeps its card type; a sub-port is then HDMI.
        if (subPort || answer == kDualChannelHdmi60 || answer == kDualChannelHdmi) {
            return kPortTypeHdmi4k;
        }
    }
    return cardType;
}

std::string PortListBuilder::StoredName(int key, int displayType) const {
    if (!m_namesStored) {
        return {};
    }
    // The type is read first: most ports have none stored, and then the name is not needed.
    const bool wall = m_kind == Kind::Wall;
    const std::string type = wall ? m_names.GetPortType(key) : m_names.GetMatrixInPortType(key);
    // A stored name is used only while its stored type string equals the one formatted from the
    // type resolved now, so a port whose type changed falls back to the default name.
    if (type.empty() || type != CInputManager::FormatStoredType(displayType)) {
        return {};
    }
    return wall ? m_names.GetInPortName(key) : m_names.GetMatrixInPortName(key);
}

std::string PortListBuilder::NameFor(int key, int displayType, int cardType, std::int32_t address,
                                     int level) {
    // A stored name replaces the default completely but is still cut to kPortNameMax below.
    std::string name = StoredName(key, displayType);
    if (name.empty()) {
        bool fourK = false;
        // Worked: on the wall, a port or sub-port (level 0 or 1) of an HDMI 4K60 card gets a 4K60
        // name, while a sub-sub-port (level 2) gets one only when its card type is DP or HDMI 4K.
        // On the matrix, only an unresolved card does.
        if (cardType == kPortTypeUnresolved) {
            fourK = true;
        } else if (m_kind == Kind::Wall) {
            fourK = level < 2 ? cardType == kPortTypeHdmi4k60
                              : cardType == kPortTypeDp || cardType == kPortTypeHdmi4k;
        }
        const std::string place = FormatPortPlace(address);
        // The 4K60 names follow the resolved display type; every other case uses the long name of
        // the card type, not of the display type.
        if (fourK && displayType == kPortTypeDp) {
            name = "DP4K60" + m_portWord + place;
        } else if (fourK && displayType == kPortTypeHdmi4k) {
            name = "HDMI4K60" + m_portWord + place;
        } else {
            name = TypeName(cardType) + place;
        }
    }
    // The cut counts UTF-16 units, not bytes.
    return CutToUtf16Units(name, kPortNameMax);
}

void PortListBuilder::Append(tagBasePort& port) {
    m_list.AddPort(port);
}

void PortListBuilder::AddEntry(std::int32_t entry, bool cutAllowed) {
    const int n = PortNumberOf(entry);
    const int code = SubPortCodeOf(entry);

    tagBasePort port = StartRecord(cutAllowed);
    port.address = n;
    const int cardType = CardTypeOf(m_link, n);
    if (m_kind == Kind::Wall) {
        port.boardCode = cardType;
    }
    // Keys follow append order, so a port's key is one less than its first sub-port's.
    port.key = m_nextKey++;
    port.displayType = ResolveDisplayType(cardType, n, false);
    port.name = NameFor(port.key, port.displayType, cardType, n, 0);
    // A port without sub-port bits is appended as a single record, without childCount being set.
    if (code == 0) {
        Append(port);
        return;
    }

    const int subPorts = code <= kMaxPlainSubPorts ? code : code / 10;
    const int subSubPorts = code <= kMaxPlainSubPorts ? 0 : code % 10;
    // childCount announces every sub-port, even those that are later skipped on a 4 × 4 board.
    port.childCount = subPorts;
    Append(port);

    const bool fourByFour = subPorts == kBoardSubPorts && subSubPorts == kBoardSubPorts;
    for (int s = 0; s < subPorts; ++s) {
        tagBasePort sub = StartRecord(cutAllowed);
        // The key is taken before the skip test, so a skipped sub-port still uses up a key and
        // later records keep their numbering.
        sub.key = m_nextKey++;
        sub.address = MakePortAddress(n, SubPortCode(s));
        sub.displayType = ResolveDisplayType(cardType, sub.address, true);
        sub.name = NameFor(sub.key, sub.displayType, cardType, sub.address, 1);
        sub.addressLevel = 1;
        sub.subIndex = s;
        sub.childCount = subSubPorts;
        // Only a 4 × 4 board is probed with GPMD per sub-port. A refused GPMD marks the skip key
        // and leaves this sub-port without sub-sub-ports; a state of 0 only hides its
        // sub-sub-ports.
        if (fourByFour) {
            const std::int32_t skipKey = SubPortSkipKey(sub.address);
            // A dropped skip key persists across entries of the same load, so later sub-ports with
            // that key are not appended at all.
            if (m_dropped.contains(skipKey)) {
                continue;
            }
            int state = 0;
            if (!IsAccepted(m_link.CmdGPMD(static_cast<std::uint32_t>(sub.address), kPrefixInput, state))) {
                m_dropped.insert(skipKey);
                sub.childCount = 0;
            } else if (state == 0) {
                sub.childCount = 0;
            }
        }
        Append(sub);

        // Runs over the possibly zeroed childCount, so a sub-port cleared above gets no leaves.
        for (int k = 0; k < sub.childCount; ++k) {
            tagBasePort leaf = StartRecord(cutAllowed);
            leaf.key = m_nextKey++;
            leaf.address = MakePortAddress(n, SubSubPortCode(s, k));
            // Leaves take the card type as it stands, with no GPM3 question.
            leaf.displayType = cardType;
            leaf.name = NameFor(leaf.key, cardType, cardType, leaf.address, 2);
            leaf.addressLevel = 2;
            // The place in a sub-sub-port's stored name is read from both indexes.
            leaf.subIndex = s;
            leaf.subSubIndex = k;
            Append(leaf);
        }
    }
}

void PortListBuilder::AddDualChannelEntry(int n) {
    // Dual-channel ports are always offered for cutting, and boardCode is not set.
    tagBasePort port = StartRecord(true);
    port.address = n;
    const int cardType = CardTypeOf(m_link, n);
    port.key = m_nextKey++;
    port.displayType = ResolveDisplayType(cardType, n, false);
    port.name = NameFor(port.key, port.displayType, cardType, n, 0);
    port.childCount = kDualChannelCount;
    port.dualChannel = 1;
    Append(port);
    // Channels are numbered 1 and 2 in both address and subIndex, while AddEntry's sub-ports count
    // from 0.
    for (int channel = 1; channel <= kDualChannelCount; ++channel) {
        tagBasePort half = StartRecord(true);
        half.key = m_nextKey++;
        half.address = MakePortAddress(n, channel);
        // Both halves show the parent's resolved type without asking the device again.
        half.displayType = port.displayType;
        half.name = NameFor(half.key, half.displayType, cardType, half.address, 1);
        half.addressLevel = 1;
        half.subIndex = channel;
        half.dualChannel = 1;
        Append(half);
    }
}

} // namespace quorlen
