#pragma once
// The power-on and power-off command lists "turnOnOrder.DAT" and "turnOffOrder.DAT" in the config folder:
// UTF-16LE text without byte-order mark, one command a line, CR LF between lines.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

enum class PowerOrderKind { On, Off };

std::filesystem::path PowerOrderFilePath(PowerOrderKind kind);

struct PowerOrderLines {
    enum class Status { Ok, Missing, Damaged };
    Status status = Status::Missing;
    std::vector<std::string> lines; // UTF-8, in sending order; a blank line is an empty command
    std::string error;              // why a damaged file was refused
};

// The commands a power button sends. A line ends at LF; every CR of it is dropped. Reading stops at the end
// of the file or at a line that holds nothing but its LF, so CR LF files only stop at their end.
PowerOrderLines ParsePowerOrderBytes(std::string_view bytes);
// Missing also covers a file that cannot be read.
PowerOrderLines ReadPowerOrderFile(const std::filesystem::path& path);

// The edit box text as it is stored: line breaks as CR LF, and in hex mode without any space.
std::string FormatPowerOrderText(std::string_view utf8, bool hexMode);
// Creates or replaces the file (the old one survives a failed write). False when it cannot be written.
bool WritePowerOrderFile(const std::filesystem::path& path, std::string_view utf8, bool hexMode);

} // namespace quorlen
