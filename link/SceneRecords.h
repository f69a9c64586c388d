#pragma once
// Records the scene commands exchange with their callers.
#include <array>
#include <cstdint>
#include <string>

#include "link/LinkStatus.h"

namespace quorlen {

// A scene recall or write whose window counts do not add up (the device's list is inconsistent, or it
// gave no count); the request itself went through. Other failures are kResultFailed.
constexpr int kSceneListMismatch = kStatusFailure;

// A window list is flat: 9 values per window (entry marker 1, window id, source, level, a fifth value
// kept unread, left, top, right, bottom; right and bottom inclusive).
constexpr int kWindowEntryValues = 9;
// The further values per window that scene backups keep and write back unchanged.
constexpr int kWindowContentValues = 5;
// Devices with chunked scene lists take and give at most this many windows per request.
constexpr int kSceneChunkWindows = 32;
// A chunked read stops short of collecting more values than this.
constexpr int kMaxSceneValues = 8192;

// One saved window of a scene, as a backup keeps it.
struct SaveSceneInfo {
    std::int32_t scene = 0;
    std::int32_t windowId = 0;
    std::int32_t source = 0;
    std::int32_t level = 0;
    std::int32_t fifth = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::array<std::int32_t, kWindowContentValues> contents{};
};
static_assert(sizeof(SaveSceneInfo) == 14 * sizeof(std::int32_t));

// The kind every scene rename sends.
constexpr int kSceneNameKind = 4;

// A scene rename: the request's address, the scene, and its new name (UTF-8).
struct SceneNameInfo {
    std::uint32_t unit = 0;
    int prefixType = 0;
    int scene = 0;
    int wallIndex = 0;
    int kind = kSceneNameKind;
    std::string name;
};

} // namespace quorlen
