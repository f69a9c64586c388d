/*
 * Holds the 3D sync port list read from the device: Load asks the port count, then reads each
 * port's status and settings and stores them as flat records. Count and records share one mutex,
 * so GetPortCount, GetRecords and SetValue can run alongside a Load; GetRecords returns a copy.
 * Get3dSyncPortManager reaches the instance through the bound ModelParts.
 */
#include "model/3dSyncPortManager.h"

#include <tuple>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/Sync3DPort.h"
#include "model/DeviceCounts.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {

// Flattens one port into a record: four status values, then six settings, the order SetValue's
// field index counts in.
Sync3DPortRecord MakeRecord(const Sync3DPortStatus& s, const Sync3DPortSettings& p) {
    return {s.version,    s.inputSignal, s.highDuration, s.lowDuration,       p.inputSource,
            p.outputMode, p.outputDelay, p.pulseWidth,   p.polarityInversion, p.syncEdge};
}

} // namespace

// Returns 1 once every port was read, else 0. A refused count or one above maxPorts keeps all
// stored data; a count below 1, a stop or a lost link keeps the old records but the new count.
// Per-port command results are not checked.
int C3dSyncPortManager::Load(CCommunicateManager& link, int maxPorts, const std::function<bool()>& stop) {
    std::int32_t count = 0;
    if (!IsAccepted(link.CmdGSYN(kUnitDevice, kPrefixNone, count))) {
        return 0;
    }
    if (count > maxPorts) {
        PostNotice(kDamagedDeviceCount);
        return 0;
    }
    {
        std::lock_guard lock(m_mutex);
        m_count = count;
    }
    if (count < 1) {
        return 0;
    }
    std::vector<Sync3DPortRecord> records;
    for (std::int32_t port = 1; port <= count; ++port) {
        if (ShouldStop(stop) || link.IsConnected() == 0) {
            return 0;
        }
        Sync3DPortStatus status;
        Sync3DPortSettings settings;
        link.CmdGSYS(static_cast<std::uint32_t>(port), kPrefixT, status);
        link.CmdGSYP(static_cast<std::uint32_t>(port), kPrefixT, settings);
        records.push_back(MakeRecord(status, settings));
    }
    // The records are swapped in only when all ports were read.
    std::lock_guard lock(m_mutex);
    m_records = std::move(records);
    return 1;
}

int C3dSyncPortManager::GetPortCount() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

std::vector<Sync3DPortRecord> C3dSyncPortManager::GetRecords() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

// Index and field count from 0 and are checked under the lock; out-of-range values are ignored.
void C3dSyncPortManager::SetValue(int index, int field, std::int32_t value) {
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_records.size()) || field < 0 ||
        field >= static_cast<int>(std::tuple_size_v<Sync3DPortRecord>)) {
        return;
    }
    m_records[static_cast<std::size_t>(index)][static_cast<std::size_t>(field)] = value;
}

C3dSyncPortManager* Get3dSyncPortManager() {
    return ContextBinding<ModelParts>::Get().syncPorts.get();
}

} // namespace quorlen
