/*
 * Mirrors the device's subtitle settings per wall for the GUI and dialogs. LoadFromDevice asks the
 * device whether it has the subtitle function, then reads a count and each record for every wall,
 * and swaps the finished lists in under the mutex. Readers get bounds-checked copies. UpdateRecord
 * edits one record in place under the same lock. Construction leaves six empty lists, but the
 * first load empties them again, so HasLists stays false until a load succeeds.
 */
#include "model/SubtitleGroupCache.h"

#include <algorithm>

#include "link/LinkStatus.h"
#include "model/ModelParts.h"

namespace quorlen {

namespace {
// The function number asked of the device with GFNS before any subtitle is read.
constexpr std::int32_t kFunctionSubtitles = 769;
} // namespace

tagSubtitleRecord tagSubtitleRecord::FromValues(const std::array<std::int32_t, 12>& v) {
    return tagSubtitleRecord{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

// The lists are set up here, so HasLists is true before any load.
CSubtitleGroupCache::CSubtitleGroupCache(const ContextPart<CCommunicateManager>& link) : m_link(link) {
    Clear();
}

void CSubtitleGroupCache::Clear() {
    std::lock_guard lock(m_mutex);
    m_groups.assign(kWallCount, {});
}

void CSubtitleGroupCache::LoadFromDevice() {
    {
        std::lock_guard lock(m_mutex);
        // Emptied first, so a device that refuses the function leaves no lists and every wall
        // reports 0 items.
        m_groups.clear();
    }
    CCommunicateManager& link = *m_link;
    if (!IsAccepted(link.CmdGFNS(kUnitDevice, kPrefixNone, kFunctionSubtitles))) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Set before the walls are read, so IsSupported can be 1 while the lists are still empty
        // during a load.
        m_supported = 1;
    }
    std::vector<std::vector<tagSubtitleRecord>> groups(kWallCount);
    for (int wall = 0; wall < kWallCount; ++wall) {
        int count = 0;
        // The status of GTLN is not checked; count starts at 0 and is only clamped, so −3 gives no
        // records and 300 gives 255.
        link.CmdGTLN(kUnitDevice, kPrefixNone, wall, count);
        count = std::clamp(count, 0, kMaxPerWall);
        for (int index = 0; index < count; ++index) {
            std::array<std::int32_t, 12> values{};
            if (IsFailureStatus(link.CmdGTLP(kUnitDevice, kPrefixNone, wall, index, values))) {
                // Zeroing keeps the list aligned: index n in the cache is still the device's
                // record n for this wall.
                values.fill(0); // the place is kept; its values were never read
            }
            groups[static_cast<std::size_t>(wall)].push_back(tagSubtitleRecord::FromValues(values));
        }
    }
    std::lock_guard lock(m_mutex);
    m_groups = std::move(groups);
}

int CSubtitleGroupCache::GetItemCount(int wall) const {
    std::lock_guard lock(m_mutex);
    if (wall < 0 || static_cast<std::size_t>(wall) >= m_groups.size()) {
        return 0;
    }
    return static_cast<int>(m_groups[static_cast<std::size_t>(wall)].size());
}

std::optional<tagSubtitleRecord> CSubtitleGroupCache::GetRecord(int wall, int index) const {
    std::lock_guard lock(m_mutex);
    if (wall < 0 || static_cast<std::size_t>(wall) >= m_groups.size()) {
        return std::nullopt;
    }
    const auto& list = m_groups[static_cast<std::size_t>(wall)];
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

bool CSubtitleGroupCache::UpdateRecord(int wall, int index,
                                       const std::function<void(tagSubtitleRecord&)>& change) {
    std::lock_guard lock(m_mutex);
    if (wall < 0 || static_cast<std::size_t>(wall) >= m_groups.size()) {
        return false;
    }
    auto& list = m_groups[static_cast<std::size_t>(wall)];
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return false;
    }
    // The callback runs with the mutex held; std::mutex is not recursive, so a callback that calls
    // back into this cache deadlocks.
    change(list[static_cast<std::size_t>(index)]);
    return true;
}

int CSubtitleGroupCache::IsSupported() const {
    std::lock_guard lock(m_mutex);
    return m_supported;
}

bool CSubtitleGroupCache::HasLists() const {
    std::lock_guard lock(m_mutex);
    return !m_groups.empty();
}

CSubtitleGroupCache* GetSubtitleGroupCache() {
    return ContextBinding<ModelParts>::Get().subtitles.get();
}

} // namespace quorlen
