/*
 * Serialises a wall's layout and its screens to the layout file format: one fixed-size layout
 * record, then one fixed-size record per screen, every value a little-endian 32-bit integer. The
 * field tables fix the order on disk, so reading and writing walk the same list. DecodeLtsFile
 * accepts a buffer only when its size exactly fits the screen grid the layout record declares.
 * SaveLtsFile checks that grid against the screens it is given before encoding. LoadLtsFile reads
 * at most the largest valid size and then decodes.
 */
#include "model/SpliceModelRecord.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/ByteOrder.h"
#include "platform/FileReplace.h"

namespace quorlen {

namespace {

using ModelField = std::int32_t tagSpliceModel::*;
using ScreenField = std::int32_t tagScreenInfo::*;

// This order is the order in the record, nReserved values included, each field taking 4 bytes from
// offset 0.
constexpr std::array<ModelField, 11> kModelFields = {
    &tagSpliceModel::nHorzScreens, &tagSpliceModel::nVertScreens, &tagSpliceModel::nHorzLines,
    &tagSpliceModel::nVertLines,   &tagSpliceModel::nTotalWidth,  &tagSpliceModel::nTotalHeight,
    &tagSpliceModel::nReserved1,   &tagSpliceModel::nReserved2,   &tagSpliceModel::nHorzSpace,
    &tagSpliceModel::nVertSpace,   &tagSpliceModel::nMode,
};
// 11 fields × 4 bytes = 44, where the encoded timing begins; the assert ties the layout record
// size to it.
constexpr std::size_t kTimingOffset = 4 * kModelFields.size();
static_assert(kTimingOffset + kTimingRecordSize == kSpliceModelRecordSize);

constexpr std::array<ScreenField, 7> kScreenFields = {
    &tagScreenInfo::nScreenNo, &tagScreenInfo::nOutputPort, &tagScreenInfo::left,      &tagScreenInfo::top,
    &tagScreenInfo::right,     &tagScreenInfo::bottom,      &tagScreenInfo::nRotation,
};
// 7 fields × 4 bytes = 28 bytes per screen.
static_assert(4 * kScreenFields.size() == kScreenRecordSize);

// An outcome carrying only the error, with every other member left at its LtsFileOutcome default.
LtsFileOutcome Refused(std::string error) {
    LtsFileOutcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

} // namespace

SpliceModelRecord WriteSpliceModelRecord(const tagSpliceModel& model) {
    SpliceModelRecord record{};
    for (std::size_t n = 0; n < kModelFields.size(); ++n) {
        PutLeInt32(record.data() + 4 * n, model.*kModelFields[n]);
    }
    const TimingRecord timing = EncodeTiming(model.timing);
    std::copy(timing.begin(), timing.end(), record.begin() + kTimingOffset);
    return record;
}

tagSpliceModel ReadSpliceModelRecord(std::span<const std::uint8_t, kSpliceModelRecordSize> record) {
    tagSpliceModel model;
    for (std::size_t n = 0; n < kModelFields.size(); ++n) {
        model.*kModelFields[n] = GetLeInt32(record.data() + 4 * n);
    }
    model.timing = DecodeTiming(record.subspan<kTimingOffset, kTimingRecordSize>());
    return model;
}

ScreenRecord WriteScreenRecord(const tagScreenInfo& screen) {
    ScreenRecord record{};
    for (std::size_t n = 0; n < kScreenFields.size(); ++n) {
        PutLeInt32(record.data() + 4 * n, screen.*kScreenFields[n]);
    }
    return record;
}

tagScreenInfo ReadScreenRecord(std::span<const std::uint8_t, kScreenRecordSize> record) {
    tagScreenInfo screen;
    for (std::size_t n = 0; n < kScreenFields.size(); ++n) {
        screen.*kScreenFields[n] = GetLeInt32(record.data() + 4 * n);
    }
    return screen;
}

std::vector<std::uint8_t> EncodeLtsFile(const tagSpliceModel& model, std::span<const tagScreenInfo> screens) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kSpliceModelRecordSize + kScreenRecordSize * screens.size());
    const SpliceModelRecord head = WriteSpliceModelRecord(model);
    bytes.insert(bytes.end(), head.begin(), head.end());
    for (const tagScreenInfo& screen : screens) {
        const ScreenRecord record = WriteScreenRecord(screen);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

LtsFileOutcome DecodeLtsFile(std::span<const std::uint8_t> bytes) {
    // Refused before any field is read, so ReadSpliceModelRecord always gets a full record.
    if (bytes.size() < kSpliceModelRecordSize) {
        return Refused("The layout file is too short to hold a layout record.");
    }
    LtsFileOutcome outcome;
    outcome.model = ReadSpliceModelRecord(bytes.first<kSpliceModelRecordSize>());
    const std::int32_t columns = outcome.model.nHorzScreens;
    const std::int32_t rows = outcome.model.nVertScreens;
    if (columns < 1 || rows < 1 || columns > kMaxLayoutScreensPerSide || rows > kMaxLayoutScreensPerSide) {
        return Refused("The layout file holds an invalid screen count.");
    }
    // Worked: 3 columns and 2 rows need 6 screen records, so the file must be exactly the layout
    // record plus 6 × 28 bytes. One byte more or less is refused below.
    const auto count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    const std::size_t expected = kSpliceModelRecordSize + kScreenRecordSize * count;
    if (bytes.size() < expected) {
        return Refused("The layout file is shorter than its screen count needs.");
    }
    if (bytes.size() > expected) {
        return Refused("The layout file is longer than its screen count allows.");
    }
    // Screens are taken in file order; nothing checks their numbers or rectangles.
    outcome.screens.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        outcome.screens.push_back(ReadScreenRecord(
            bytes.subspan(kSpliceModelRecordSize + i * kScreenRecordSize).first<kScreenRecordSize>()));
    }
    outcome.ok = true;
    return outcome;
}

LtsFileOutcome SaveLtsFile(const std::filesystem::path& path, const tagSpliceModel& model,
                           std::span<const tagScreenInfo> screens) {
    // Negative counts are clamped to 0 before the unsigned cast, so a negative side gives an
    // expected size of 0 instead of a wrapped one; the next test still refuses it.
    const auto expected = static_cast<std::size_t>(std::max(model.nHorzScreens, 0)) *
                          static_cast<std::size_t>(std::max(model.nVertScreens, 0));
    if (model.nHorzScreens < 1 || model.nVertScreens < 1 || screens.size() != expected) {
        return Refused("The layout does not match its screens; the layout file was not written.");
    }
    const std::vector<std::uint8_t> bytes = EncodeLtsFile(model, screens);
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ReplaceFileBytes(path, view)) {
        return Refused("The layout file could not be written.");
    }
    LtsFileOutcome outcome;
    outcome.ok = true;
    outcome.model = model;
    // On success the outcome echoes what was written, with the screens copied.
    outcome.screens.assign(screens.begin(), screens.end());
    return outcome;
}

LtsFileOutcome LoadLtsFile(const std::filesystem::path& path) {
    // The size of a file with the largest grid DecodeLtsFile accepts, passed as the read limit.
    constexpr std::uintmax_t kMaxSize =
        kSpliceModelRecordSize + kScreenRecordSize * static_cast<std::uintmax_t>(kMaxLayoutScreensPerSide) *
                                     static_cast<std::uintmax_t>(kMaxLayoutScreensPerSide);
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into a refusal instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return Refused("The layout file does not exist.");
    }
    const std::optional<std::string> bytes = ReadFileBytes(path, kMaxSize);
    if (!bytes) {
        return Refused("The layout file could not be read or is too large.");
    }
    return DecodeLtsFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

} // namespace quorlen
