#pragma once
// The ports of the 3D sync card, as the 3D-sync dialogs show them.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace quorlen {

// Values 0-3: the GSYS detection (version, input signal, high and low duration); values 4-9: the GSYP
// settings (input source, output mode, output delay, pulse width, polarity inversion, sync edge).
using Sync3DPortRecord = std::array<std::int32_t, 10>;

// Positions of the settings in a record.
enum Sync3DField : int {
    kSyncInputSource = 4,
    kSyncOutputMode = 5,
    kSyncOutputDelay = 6,
    kSyncPulseWidth = 7,
    kSyncPolarity = 8,
    kSyncEdge = 9,
};

class CCommunicateManager;

class C3dSyncPortManager {
public:
    // Reads the port count and, when there is at least one port, every port's record (port n at
    // position n - 1; a reading the device does not answer stays zero). A count below 1 keeps the
    // records read before; a failed count request changes nothing. 1 when records were read, else 0.
    // A device has no more 3D sync ports than inputs: a count above `maxPorts` is a damaged reply that
    // changes nothing and posts kDamagedDeviceCount. A quit, `stop` or a lost link ends the reads (0,
    // nothing kept).
    int Load(CCommunicateManager& link, int maxPorts, const std::function<bool()>& stop = {});

    int GetPortCount() const;
    std::vector<Sync3DPortRecord> GetRecords() const;
    // Keeps a setting the device accepted; an index or field outside the list changes nothing.
    void SetValue(int index, int field, std::int32_t value);

private:
    mutable std::mutex m_mutex;
    int m_count = 0;
    std::vector<Sync3DPortRecord> m_records;
};

C3dSyncPortManager* Get3dSyncPortManager();

} // namespace quorlen
