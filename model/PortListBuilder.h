#pragma once
// Turns the input entries of a slot map into port records, the same way for the wall and the matrix
// input lists: one record per port, sub-port and sub-sub-port, with running keys, the card type the
// device reports, default or stored names, and the dropping of sub-ports on 4 × 4 boards whose second
// sub-port cannot be read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>

#include "base/SysConfManager.h"
#include "model/BasePort.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

class PortListBuilder {
public:
    enum class Kind { Wall, Matrix };

    // Records are appended to `list` one by one as they are built; the ports' cards are asked over `link`.
    PortListBuilder(Kind kind, CInputManager& list, CCommunicateManager& link);

    // One entry: the port number in the low 16 bits and, for a port with sub-ports, the sub-port code
    // above. `cutAllowed` is false for wall ports the input cutting dialog must not offer.
    void AddEntry(std::int32_t entry, bool cutAllowed = true);
    // A matrix port with two channels.
    void AddDualChannelEntry(int port);

private:
    tagBasePort StartRecord(bool cutAllowed);
    // The type shown for a port of a card that reports type `cardType`: dual-mode boards (and on the
    // wall the dual-channel 4K boards) are resolved with GPM3.
    int ResolveDisplayType(int cardType, std::int32_t address, bool subPort);
    std::string NameFor(int key, int displayType, int cardType, std::int32_t address, int level);
    std::string StoredName(int key, int displayType) const;
    // The long name of a port type, read from the language pack once per load.
    const std::string& TypeName(int code);
    void Append(tagBasePort& port);

    Kind m_kind;
    CInputManager& m_list;
    CCommunicateManager& m_link;
    CSysConfManager m_names;
    bool m_namesStored; // false when "PortName.ini" holds no name at all
    std::string m_portWord;
    std::map<int, std::string> m_typeNames;
    int m_nextKey = 0;
    std::set<std::int32_t> m_dropped; // skip keys of sub-ports whose second sub-port could not be read
};

// Whether the per-device name file holds anything beyond its text-encoding mark: without, no name needs
// to be looked up.
bool HasStoredPortNames(const std::filesystem::path& file);

// Whether a slot map holds more than a chassis can: a list longer than kMaxSlotMapPorts, a sub-port code
// beyond kMaxSubPortCode, or more records in all than kMaxPortRecords (model/DeviceCounts.h). Checked
// before anything is built or asked of a port. `secondKindRecords`: the records of an input of slot value
// 2 (1 on the wall, 3 for the matrix's two channels).
bool IsDamagedSlotMap(std::span<const std::int32_t> inputs, std::span<const std::int32_t> outputs,
                      std::size_t secondKindRecords);

// A 4 × 4 board's sub-ports are skipped by port number on odd ports, by whole address on even ones.
std::int32_t SubPortSkipKey(std::int32_t address);

} // namespace quorlen
