#pragma once
// The text of the power-order dialog's command box: its lines, the check of hexadecimal commands, the
// stored list shown again, and command files taken in from elsewhere.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devicecfg/PowerOrderFile.h"

namespace quorlen {

// The lines of the command box as it numbers them: split at LF, every CR dropped. A text ending in a
// line break has a last, empty line.
std::vector<std::string> SplitCommandBoxLines(std::string_view text);

// Why a hexadecimal command text cannot be stored or sent: the first line (1-based) whose digits, with
// the spaces taken out, are not whole pairs of 0-9/A-F/a-f or spell more than one port write. Nothing
// when every line is sound; empty lines are sound.
std::optional<std::string> CheckHexCommandText(std::string_view text);

// A stored list as the command box shows it (LF line breaks), the whole file and not only the part a
// power button sends. Nothing when no list is stored or the file is not one.
std::optional<std::string> ReadStoredCommandText(PowerOrderKind kind);

struct CommandFileImport {
    bool ok = false;
    std::string error; // why the file was not taken in
    // UTF-8 command lines, each followed by CR LF.
    std::string text;
    // Set only by a file with the structured header.
    bool structured = false;
    int listEntry = -1; // 0 power on, 1 power off, -1 none named
    bool hexMode = false;
    std::optional<int> interval; // milliseconds, when the header names one
};

// A command file: 8-bit text (GBK) with "//" comments. A first line holding the marker makes the
// second a header (list, format, interval) that is never a command.
CommandFileImport ParseCommandFile(std::string_view bytes);
CommandFileImport ReadCommandFile(const std::filesystem::path& path);

} // namespace quorlen
