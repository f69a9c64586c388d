#pragma once
// The stored form of a wall's layout: the 120-byte layout record and the 28-byte screen record, each field
// 4 bytes little-endian with no padding. A layout file (".lts") holds one layout record followed by
// columns × rows screen records in screen-number order, nothing else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "link/ScreenInfo.h"
#include "model/SpliceModel.h"

namespace quorlen {

inline constexpr std::size_t kSpliceModelRecordSize = 120;
inline constexpr std::size_t kScreenRecordSize = 28;
// The layout dialog allows up to 100 screens each way; a file claiming more is not one of ours.
inline constexpr std::int32_t kMaxLayoutScreensPerSide = 100;

using SpliceModelRecord = std::array<std::uint8_t, kSpliceModelRecordSize>;
using ScreenRecord = std::array<std::uint8_t, kScreenRecordSize>;

SpliceModelRecord WriteSpliceModelRecord(const tagSpliceModel& model);
tagSpliceModel ReadSpliceModelRecord(std::span<const std::uint8_t, kSpliceModelRecordSize> record);
ScreenRecord WriteScreenRecord(const tagScreenInfo& screen);
tagScreenInfo ReadScreenRecord(std::span<const std::uint8_t, kScreenRecordSize> record);

// The whole file's bytes: the layout record, then every screen given (the caller passes columns × rows).
std::vector<std::uint8_t> EncodeLtsFile(const tagSpliceModel& model, std::span<const tagScreenInfo> screens);

struct LtsFileOutcome {
    bool ok = false;
    std::string error; // why the file was refused or could not be written; empty when ok
    tagSpliceModel model;
    std::vector<tagScreenInfo> screens; // columns × rows of the model, in the file's order
};

LtsFileOutcome DecodeLtsFile(std::span<const std::uint8_t> bytes);
// Fails, leaving no partial file, when the screens given are not columns × rows of the model.
LtsFileOutcome SaveLtsFile(const std::filesystem::path& path, const tagSpliceModel& model,
                           std::span<const tagScreenInfo> screens);
LtsFileOutcome LoadLtsFile(const std::filesystem::path& path);

} // namespace quorlen
