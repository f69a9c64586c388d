#pragma once
// The build-version text of the about box: the program file's last-write time in local time.
#include <ctime>
#include <filesystem>
#include <string>

namespace quorlen {

// "Build Version:20261214-09:05:07".
std::string FormatBuildVersion(const std::tm& localTime);
// The text for `programFile`; empty when its time cannot be read.
std::string BuildVersionOf(const std::filesystem::path& programFile);

} // namespace quorlen
