#pragma once
// The files of a system backup, all in one folder: per wall its stored scenes ("BackupScene0.lts" to
// "BackupScene5.lts") and its layout with the screens ("BackupSpliceModel0.lts" to "...5.lts", the layout
// file form of model/SpliceModelRecord.h), one record per wall input and per wall output
// ("BackupInPortInfo.lts", "BackupOutPortInfo.lts") and the port names ("BackupPortName.ini").
//
// The binary files have no header and no count: a scene file is a run of 56-byte window records, a port
// file a run of 1084-byte port records; every field is 4 bytes little-endian. A file whose length is not
// a whole number of records is damaged and refused whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/SceneRecords.h"
#include "model/BasePort.h"
#include "model/SpliceModelRecord.h"

namespace quorlen {

inline constexpr int kBackupWallCount = 6;

inline constexpr std::size_t kSceneBackupRecordSize = 56;
inline constexpr std::size_t kPortBackupRecordSize = 1084;
// Room for every window the device can list: 129 scenes (the current windows and 1 to 128) of at most
// the windows one chunked read collects.
inline constexpr std::size_t kMaxSceneBackupRecords =
    129 * static_cast<std::size_t>(kMaxSceneValues / kWindowEntryValues);
// More ports than any chassis has slots for.
inline constexpr std::size_t kMaxPortBackupRecords = 4096;

// One wall input or output as a backup keeps it: the port record and, for analogue inputs, the signal
// properties read from the device (zero otherwise).
struct tagPortBackupInfo {
    tagBasePort port;
    std::int32_t nBrightness = 0; // 0 to 100
    std::int32_t nContrast = 0;   // 0 to 100
    std::int32_t nPhase = 0;      // 0 to 32
    std::int32_t nSampleLeft = 0;
    std::int32_t nSampleTop = 0;
    std::int32_t nSampleWidth = 0;
    std::int32_t nSampleHeight = 0;
    std::int32_t nColorSpace = 0; // entry of the colour-space list, see ColorSpaceToEntry
    std::int32_t nPortType = 0;   // as the device reported it

    bool operator==(const tagPortBackupInfo&) const = default;
};

using SceneBackupRecord = std::array<std::uint8_t, kSceneBackupRecordSize>;
using PortBackupRecord = std::array<std::uint8_t, kPortBackupRecordSize>;

SceneBackupRecord EncodeSceneBackupRecord(const SaveSceneInfo& window);
SaveSceneInfo DecodeSceneBackupRecord(std::span<const std::uint8_t, kSceneBackupRecordSize> record);
PortBackupRecord EncodePortBackupRecord(const tagPortBackupInfo& info);
tagPortBackupInfo DecodePortBackupRecord(std::span<const std::uint8_t, kPortBackupRecordSize> record);

std::string EncodeSceneBackupFile(std::span<const SaveSceneInfo> windows);
std::string EncodePortBackupFile(std::span<const tagPortBackupInfo> ports);

// A file read back: its records, or why it was refused.
template <class Record> struct BackupFileRead {
    bool ok = false;
    std::string error; // English, for the log and the message's detail
    std::vector<Record> records;
};

BackupFileRead<SaveSceneInfo> DecodeSceneBackupFile(std::span<const std::uint8_t> bytes);
BackupFileRead<tagPortBackupInfo> DecodePortBackupFile(std::span<const std::uint8_t> bytes);
// Missing, unreadable or too large files are refused as well.
BackupFileRead<SaveSceneInfo> LoadSceneBackupFile(const std::filesystem::path& path);
BackupFileRead<tagPortBackupInfo> LoadPortBackupFile(const std::filesystem::path& path);

// A wall's layout file: the layout file form, where a wall the device reports without screens (no
// columns or no rows) is the layout record alone.
LtsFileOutcome DecodeLayoutBackupFile(std::span<const std::uint8_t> bytes);
LtsFileOutcome LoadLayoutBackupFile(const std::filesystem::path& path);

std::string SceneBackupFileName(int wall);
std::string LayoutBackupFileName(int wall);
inline constexpr char kInPortBackupFileName[] = "BackupInPortInfo.lts";
inline constexpr char kOutPortBackupFileName[] = "BackupOutPortInfo.lts";
inline constexpr char kPortNameBackupFileName[] = "BackupPortName.ini";

// Every file name of a whole set, in the order the backup writes them.
std::vector<std::string> BackupSetFileNames(bool deviceParameters, bool userParameters);

// `folder` / `name`, or nothing when the name is not a plain file name (a separator, "." or ".."), so
// that no built name can lead out of the folder.
std::optional<std::filesystem::path> BackupSetFile(const std::filesystem::path& folder,
                                                   const std::string& name);

} // namespace quorlen
