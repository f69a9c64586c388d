/*
 * Turns scene windows and wall ports into fixed-size little-endian byte records and back, and
 * whole backup files into runs of those records, refusing a file as a whole when its length or
 * record count is wrong. Loading checks that the path is a regular file, reads it with a size cap,
 * then decodes the bytes. Encoder and decoder both walk the same member-pointer tables, so those
 * tables fix the on-disk field order in both directions. The file also names the files of a backup
 * set and joins a name to its folder only when the name is a plain file name.
 */
#include "devicecfg/BackupSet.h"

#include <algorithm>

#include "platform/ByteOrder.h"
#include "platform/FileReplace.h"

namespace quorlen {

namespace {

// The nine port fields fill bytes 1048 to 1083, since 1048 + 9 * 4 = 1084 is the whole record, as
// checked below. The base port record starts at byte 0 and must end by byte 1048.
constexpr std::size_t kPortFieldsOffset = 1048; // after the port record and three reserved bytes

using SceneField = std::int32_t SaveSceneInfo::*;
// Table order is file order: field n is stored at byte 4 * n, so reordering entries moves fields
// in every scene file. The content values follow from byte 36 on.
constexpr std::array<SceneField, 9> kSceneFields = {
    &SaveSceneInfo::scene, &SaveSceneInfo::windowId, &SaveSceneInfo::source,
    &SaveSceneInfo::level, &SaveSceneInfo::fifth,    &SaveSceneInfo::left,
    &SaveSceneInfo::top,   &SaveSceneInfo::right,    &SaveSceneInfo::bottom,
};
// With 56-byte records this holds only when there are 5 content values, giving 9 + 5 = 14
// four-byte values per window.
static_assert(4 * (kSceneFields.size() + kWindowContentValues) == kSceneBackupRecordSize);

using PortField = std::int32_t tagPortBackupInfo::*;
constexpr std::array<PortField, 9> kPortFields = {
    &tagPortBackupInfo::nBrightness,   &tagPortBackupInfo::nContrast,   &tagPortBackupInfo::nPhase,
    &tagPortBackupInfo::nSampleLeft,   &tagPortBackupInfo::nSampleTop,  &tagPortBackupInfo::nSampleWidth,
    &tagPortBackupInfo::nSampleHeight, &tagPortBackupInfo::nColorSpace, &tagPortBackupInfo::nPortType,
};
static_assert(kPortFieldsOffset + 4 * kPortFields.size() == kPortBackupRecordSize);
static_assert(kBasePortRecordSize <= kPortFieldsOffset);

template <class Record, std::size_t Size, class Decode>
BackupFileRead<Record> decodeRecords(std::span<const std::uint8_t> bytes, std::size_t maxRecords,
                                     const char* what, Decode decode) {
    BackupFileRead<Record> read;
    // For example, a 112-byte scene file gives two records and a 57-byte one is refused here. An
    // empty span passes both checks and yields ok with no records.
    if (bytes.size() % Size != 0) {
        read.error = std::string("The ") + what + " file does not hold a whole number of records.";
        return read;
    }
    // Checked after the length, so the division is exact.
    if (bytes.size() / Size > maxRecords) {
        read.error = std::string("The ") + what + " file holds more records than a device can have.";
        return read;
    }
    read.records.reserve(bytes.size() / Size);
    // `first<Size>()` gives the fixed-extent span the record decoders take. `at + Size` never
    // passes the end because the length is a whole multiple of `Size`.
    for (std::size_t at = 0; at < bytes.size(); at += Size) {
        read.records.push_back(decode(bytes.subspan(at).template first<Size>()));
    }
    read.ok = true;
    return read;
}

template <class Record, std::size_t Size, class Decode>
BackupFileRead<Record> loadRecords(const std::filesystem::path& path, std::size_t maxRecords,
                                   const char* what, Decode decode) {
    BackupFileRead<Record> read;
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined is reported as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        read.error = std::string("The ") + what + " file is missing.";
        return read;
    }
    // The cap is the largest length `decodeRecords` would accept, so a larger file is not decoded.
    const std::optional<std::string> bytes = ReadFileBytes(path, maxRecords * Size);
    if (!bytes) {
        read.error = std::string("The ") + what + " file could not be read or is too large.";
        return read;
    }
    return decodeRecords<Record, Size>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
        maxRecords, what, decode);
}

} // namespace

SceneBackupRecord EncodeSceneBackupRecord(const SaveSceneInfo& window) {
    SceneBackupRecord record{};
    for (std::size_t n = 0; n < kSceneFields.size(); ++n) {
        PutLeInt32(record.data() + 4 * n, window.*kSceneFields[n]);
    }
    // All 56 bytes are written: 9 fields followed by the content values.
    for (std::size_t c = 0; c < window.contents.size(); ++c) {
        PutLeInt32(record.data() + 4 * (kSceneFields.size() + c), window.contents[c]);
    }
    return record;
}

SaveSceneInfo DecodeSceneBackupRecord(std::span<const std::uint8_t, kSceneBackupRecordSize> record) {
    SaveSceneInfo window;
    for (std::size_t n = 0; n < kSceneFields.size(); ++n) {
        window.*kSceneFields[n] = GetLeInt32(record.data() + 4 * n);
    }
    for (std::size_t c = 0; c < window.contents.size(); ++c) {
        window.contents[c] = GetLeInt32(record.data() + 4 * (kSceneFields.size() + c));
    }
    return window;
}

PortBackupRecord EncodePortBackupRecord(const tagPortBackupInfo& info) {
    PortBackupRecord record{};
    // Bytes between the end of the base record and offset 1048 keep the zero from `record{}`.
    const BasePortRecord port = EncodeBasePort(info.port);
    std::copy(port.begin(), port.end(), record.begin());
    for (std::size_t n = 0; n < kPortFields.size(); ++n) {
        PutLeInt32(record.data() + kPortFieldsOffset + 4 * n, info.*kPortFields[n]);
    }
    return record;
}

tagPortBackupInfo DecodePortBackupRecord(std::span<const std::uint8_t, kPortBackupRecordSize> record) {
    tagPortBackupInfo info;
    // Only the base record prefix is decoded; the bytes before the port fields are ignored.
    info.port = DecodeBasePort(record.first<kBasePortRecordSize>());
    for (std::size_t n = 0; n < kPortFields.size(); ++n) {
        info.*kPortFields[n] = GetLeInt32(record.data() + kPortFieldsOffset + 4 * n);
    }
    return info;
}

std::string EncodeSceneBackupFile(std::span<const SaveSceneInfo> windows) {
    std::string bytes;
    bytes.reserve(windows.size() * kSceneBackupRecordSize);
    for (const SaveSceneInfo& w : windows) {
        const SceneBackupRecord record = EncodeSceneBackupRecord(w);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
}

std::string EncodePortBackupFile(std::span<const tagPortBackupInfo> ports) {
    std::string bytes;
    bytes.reserve(ports.size() * kPortBackupRecordSize);
    for (const tagPortBackupInfo& p : ports) {
        const PortBackupRecord record = EncodePortBackupRecord(p);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    return bytes;
}

BackupFileRead<SaveSceneInfo> DecodeSceneBackupFile(std::span<const std::uint8_t> bytes) {
    return decodeRecords<SaveSceneInfo, kSceneBackupRecordSize>(bytes, kMaxSceneBackupRecords, "scene",
                                                                DecodeSceneBackupRecord);
}

BackupFileRead<tagPortBackupInfo> DecodePortBackupFile(std::span<const std::uint8_t> bytes) {
    return decodeRecords<tagPortBackupInfo, kPortBackupRecordSize>(bytes, kMaxPortBackupRecords, "port",
                                                                   DecodePortBackupRecord);
}

BackupFileRead<SaveSceneInfo> LoadSceneBackupFile(const std::filesystem::path& path) {
    return loadRecords<SaveSceneInfo, kSceneBackupRecordSize>(path, kMaxSceneBackupRecords, "scene",
                                                              DecodeSceneBackupRecord);
}

BackupFileRead<tagPortBackupInfo> LoadPortBackupFile(const std::filesystem::path& path) {
    return loadRecords<tagPortBackupInfo, kPortBackupRecordSize>(path, kMaxPortBackupRecords, "port",
                                                                 DecodePortBackupRecord);
}

LtsFileOutcome DecodeLayoutBackupFile(std::span<const std::uint8_t> bytes) {
    // This shortcut applies only to a wall with no columns or no rows, when at least one layout
    // record is present. Take nHorzScreens 0 and nVertScreens 3: the file must be exactly one
    // record long, and a longer file is refused, though `model` is still filled in. Counts such as
    // 0 and -1 are not treated as screenless and fall through, as do files shorter than one
    // record.
    if (bytes.size() >= kSpliceModelRecordSize) {
        const tagSpliceModel model = ReadSpliceModelRecord(bytes.first<kSpliceModelRecordSize>());
        const bool noScreens = (model.nHorzScreens == 0 && model.nVertScreens >= 0) ||
                               (model.nVertScreens == 0 && model.nHorzScreens >= 0);
        if (noScreens) {
            LtsFileOutcome outcome;
            outcome.ok = bytes.size() == kSpliceModelRecordSize;
            outcome.model = model;
            if (!outcome.ok) {
                outcome.error = "The layout file is longer than its screen count allows.";
            }
            return outcome;
        }
    }
    return DecodeLtsFile(bytes);
}

LtsFileOutcome LoadLayoutBackupFile(const std::filesystem::path& path) {
    // One layout record plus a screen record for every place of a full kMaxLayoutScreensPerSide
    // square. The uintmax_t casts keep the product out of int arithmetic.
    constexpr std::uintmax_t kMaxSize =
        kSpliceModelRecordSize + kScreenRecordSize * static_cast<std::uintmax_t>(kMaxLayoutScreensPerSide) *
                                     static_cast<std::uintmax_t>(kMaxLayoutScreensPerSide);
    LtsFileOutcome outcome;
    std::error_code ec;
    // As above, a path that cannot be examined counts as absent rather than throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        outcome.error = "The layout file does not exist.";
        return outcome;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path, kMaxSize);
    if (!bytes) {
        outcome.error = "The layout file could not be read or is too large.";
        return outcome;
    }
    return DecodeLayoutBackupFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

std::string SceneBackupFileName(int wall) {
    return "BackupScene" + std::to_string(wall) + ".lts";
}

std::string LayoutBackupFileName(int wall) {
    return "BackupSpliceModel" + std::to_string(wall) + ".lts";
}

// The order is all six scene files, then six layout files, then inputs, then outputs. The
// port-name file is added only for user parameters, and with both flags false the list is empty.
std::vector<std::string> BackupSetFileNames(bool deviceParameters, bool userParameters) {
    std::vector<std::string> names;
    if (deviceParameters) {
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            names.push_back(SceneBackupFileName(wall));
        }
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            names.push_back(LayoutBackupFileName(wall));
        }
        names.push_back(kInPortBackupFileName);
        names.push_back(kOutPortBackupFileName);
    }
    if (userParameters) {
        names.push_back(kPortNameBackupFileName);
    }
    return names;
}

std::optional<std::filesystem::path> BackupSetFile(const std::filesystem::path& folder,
                                                   const std::string& name) {
    const std::filesystem::path file(name);
    // Any name with a parent part ("a/b", "a/") or a root ("/x") is refused. The explicit '/' and
    // NUL searches cover the raw string as well as the parsed path.
    if (name.empty() || name == "." || name == ".." || file.has_parent_path() || file.has_root_path() ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return folder / file;
}

} // namespace quorlen
