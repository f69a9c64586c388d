#pragma once
// The program's mirror of the device's subtitles: per wall (A to F) one list, numbered from 1 on the wire.
// Filled by the start-up load after each connection and again when the subtitle dialog opens; a record
// changes only after the device accepted a change.
//
// One lock guards the lists: a load reads everything from the device with the lock free and puts the new
// lists in place in one step, so a reader (the ribbon's enable rule on the GUI thread) never sees half a
// load; readers get copies.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "link/CommunicateManager.h"
#include "platform/ContextPart.h"

namespace quorlen {

struct tagSubtitleRecord {
    std::int32_t Show = 0;          // 0 hidden, 1 shown
    std::int32_t Transparency1 = 0; // 0 opaque, 1 translucent, 2 transparent
    std::int32_t Transparency2 = 0; // the one the page shows
    std::int32_t X = 0;             // −1: Y is a preset position 1 to 9
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BackColor = 0;       // 0xRRGGBB
    std::int32_t TextColor = 0;       // 0xRRGGBB
    std::int32_t Mode = 0;            // 0 still, 1 to 4 moving
    std::int32_t Speed = 0;           // 1 to 10
    std::int32_t BackTransparent = 0; // −1 opaque, anything else transparent

    // The twelve values in record order (as CmdGTLP fills them).
    static tagSubtitleRecord FromValues(const std::array<std::int32_t, 12>& values);
    bool operator==(const tagSubtitleRecord&) const = default;
};

class CSubtitleGroupCache {
public:
    static constexpr int kWallCount = 6;
    // More subtitles than this on one wall is taken as a damaged answer; the load reads no further.
    static constexpr int kMaxPerWall = 255;

    explicit CSubtitleGroupCache(const ContextPart<CCommunicateManager>& link);

    // Six empty lists; the supported flag stays.
    void Clear();
    // GFNS 769, then per wall GTLN and one GTLP per subtitle. A device without subtitles leaves no lists
    // (the supported flag as it was); a failed GTLN gives the wall no subtitles, a failed GTLP a record
    // of zeros in its place.
    void LoadFromDevice();

    // 0 while the cache holds no lists or for a wall outside 0 to 5.
    int GetItemCount(int wall) const;
    // A copy of the record; nothing without lists or for an index outside the wall's list.
    std::optional<tagSubtitleRecord> GetRecord(int wall, int index) const;
    // Changes the record in place (after the device accepted the change); false when there is none.
    bool UpdateRecord(int wall, int index, const std::function<void(tagSubtitleRecord&)>& change);
    int IsSupported() const;
    bool HasLists() const;

private:
    const ContextPart<CCommunicateManager>& m_link;
    mutable std::mutex m_mutex;
    std::vector<std::vector<tagSubtitleRecord>> m_groups;
    int m_supported = 0;
};

CSubtitleGroupCache* GetSubtitleGroupCache();

} // namespace quorlen
