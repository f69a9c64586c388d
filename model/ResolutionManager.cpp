/*
 * Keeps the list of timings a dialog offers, starting from a built-in table, and persists it per
 * device as a flat run of fixed-size encoded records, optionally scrambled. Load merges stored
 * records into the current list without duplicates. AddTiming (without noSave), Remove and SetAt
 * each rewrite the whole file with scrambling on. AddTiming inserts in ascending width, height and
 * refresh order, while SetAt replaces in place.
 */
#include "model/ResolutionManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <tuple>

#include "base/DeviceFolder.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// A tuple of references: comparing two keys orders by width, then height, then refresh.
auto SortKey(const tagTiming& t) {
    return std::tie(t.hActive, t.vActive, t.refresh);
}

} // namespace

CResolutionManager::CResolutionManager() {
    LoadBuiltInTimings();
}

fs::path CResolutionManager::StoreFile() {
    return CurrentDeviceFolder() / "InputResolution.ini";
}

int CResolutionManager::Load(const fs::path* path, int scramble) {
    // Re-pointed on every call: the connected device, and so its folder, can change between dialogs.
    SetPath(StoreFile());
    const fs::path source = path ? *path : GetPath();

    // Anything but a plain file (a folder, a pipe) is not a store; reading it could throw or block.
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        return 0;
    }
    const std::uintmax_t length = fs::file_size(source, ec);
    if (ec) {
        return 0;
    }
    // Read-only is enough here, and lets a write-protected store still be offered.
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since it was measured is cut to what was read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Bytes past the last whole record are ignored, so a file of two and a half records yields two
    // timings.
    const std::size_t count = bytes.size() / kTimingRecordSize;
    if (count == 0) {
        return 0;
    }
    if (scramble) {
        // Unscrambles in place over the whole buffer, including any trailing partial record.
        UnscrambleBuffer(bytes.data(), bytes.data(), bytes.size());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const tagTiming timing = DecodeTiming(std::span<const std::uint8_t, kTimingRecordSize>(
            bytes.data() + i * kTimingRecordSize, kTimingRecordSize));
        // Timings already in the list are skipped. AddTiming with noSave set inserts the rest in
        // order without writing back, and it drops records of zero width or height. The result is
        // 1 even when nothing new was added.
        if (Find(timing) < 0) {
            AddTiming(true, timing);
        }
    }
    return 1;
}

int CResolutionManager::Save(const fs::path* path, int scramble) {
    SetPath(StoreFile());
    const fs::path target = path ? *path : GetPath();

    // The file is truncated before anything else, so an empty list leaves an empty file and still
    // returns 1.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        return 0;
    }
    if (m_timings.empty()) {
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_timings.size() * kTimingRecordSize);
    for (const tagTiming& timing : m_timings) {
        const TimingRecord record = EncodeTiming(timing);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    if (scramble) {
        ScrambleBuffer(bytes.data(), bytes.data(), bytes.size());
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, and the stream state checked afterwards catches a failed write or flush.
    out.close();
    return out ? 1 : 0;
}

void CResolutionManager::LoadBuiltInTimings() {
    const auto builtIn = BuiltInInputTimings();
    // Replaces the whole list, user-added timings included, without saving.
    m_timings.assign(builtIn.begin(), builtIn.end());
}

void CResolutionManager::LoadOutputTimings() {
    const auto builtIn = BuiltInOutputTimings();
    m_timings.assign(builtIn.begin(), builtIn.end());
}

int CResolutionManager::AddTiming(bool noSave, const tagTiming& timing) {
    if (timing.hActive == 0 || timing.vActive == 0 || Find(timing) >= 0) {
        return -1;
    }
    // Before the first greater entry, so an entry with the same size and refresh keeps its place ahead.
    const auto at = std::find_if(m_timings.begin(), m_timings.end(),
                                 [&](const tagTiming& entry) { return SortKey(timing) < SortKey(entry); });
    // Worked: with 800×600@60 and 1024×768@60 listed, adding 1024×768@75 goes before the first
    // greater key, at index 2. Another 1024×768@60 that IsSameTiming does not match lands after
    // the existing one.
    const auto index = static_cast<int>(at - m_timings.begin());
    m_timings.insert(at, timing);
    // Load sets noSave; otherwise every add rewrites the store file with scrambling on.
    if (!noSave) {
        Save(nullptr, 1);
    }
    return index;
}

int CResolutionManager::Find(const tagTiming& timing) const {
    const auto at = std::find_if(m_timings.begin(), m_timings.end(),
                                 [&](const tagTiming& entry) { return IsSameTiming(entry, timing); });
    return at == m_timings.end() ? -1 : static_cast<int>(at - m_timings.begin());
}

void CResolutionManager::Remove(const tagTiming& timing) {
    if (const int index = Find(timing); index >= 0) {
        m_timings.erase(m_timings.begin() + index);
    }
    // The file is rewritten even when the timing was not in the list.
    Save(nullptr, 1);
}

void CResolutionManager::SetAt(int index, const tagTiming& timing) {
    if (!IsIndex(index)) {
        return;
    }
    // There is no re-sorting: the entry keeps its index even if its width, height or refresh
    // changed.
    m_timings[static_cast<std::size_t>(index)] = timing;
    Save(nullptr, 1);
}

int CResolutionManager::GetCount() const {
    return static_cast<int>(m_timings.size());
}

tagTiming CResolutionManager::GetAt(int index) const {
    return IsIndex(index) ? m_timings[static_cast<std::size_t>(index)] : tagTiming{};
}

std::string CResolutionManager::FormatTiming(const tagTiming& timing) {
    char text[64];
    // snprintf truncates to fit the 64-byte buffer and always terminates it.
    std::snprintf(text, sizeof text, "%d x %d @%dHz", timing.hActive, timing.vActive, timing.refresh);
    return text;
}

std::optional<std::string> CResolutionManager::FormatAt(int index) const {
    if (!IsIndex(index)) {
        return std::nullopt;
    }
    return FormatTiming(m_timings[static_cast<std::size_t>(index)]);
}

tagTiming CResolutionManager::FindBuiltInTiming(int width, int height, int refresh) {
    // Searches only the built-in input table, so timings the user added or output timings loaded
    // into a manager are not found.
    for (const tagTiming& timing : BuiltInInputTimings()) {
        if (timing.hActive == width && timing.vActive == height && timing.refresh == refresh) {
            return timing;
        }
    }
    return {};
}

bool CResolutionManager::IsIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_timings.size();
}

} // namespace quorlen
