#pragma once
// Whole-file reading and crash-safe rewriting of small files edited in place (settings files).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

// The process-wide mutex of one file, so that read-modify-write cycles on it never interleave.
std::mutex& FileMutex(const std::filesystem::path& path);

// The whole file, or nothing when it cannot be read or is larger than `maxSize` bytes.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxSize);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`, so the file is either
// the old one or the new one even after a crash. An existing file keeps its permissions.
bool ReplaceFileBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace quorlen
