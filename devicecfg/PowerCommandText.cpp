/*
 * Checks, reads and imports the text of the power-order command box. Box text is split into lines,
 * and each line's hex digits are counted in pairs against the per-write byte limit. A stored list
 * is read back from its UTF-16LE file as UTF-8 with CRs removed. An imported command file is read
 * whole under a size cap, decoded line by line from ASCII or GBK and stripped of comments. When
 * its first line holds the marker, header settings are taken from it before the remaining lines
 * are joined with CR LF.
 */
#include "devicecfg/PowerCommandText.h"

#include <cctype>
#include <cstdint>

#include "devicecfg/PowerOrder.h"
#include "platform/FileReplace.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// Far beyond any list of screen commands; a larger file is not one.
constexpr std::uintmax_t kMaxCommandFileBytes = 1024 * 1024;
// A first line containing this text makes ParseCommandFile treat the next line as a header.
constexpr std::string_view kStructuredMarker = "00516F72766E1408";

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Everything from the first "//" on is dropped, so a line that is only a comment comes back empty
// and is skipped later.
std::string withoutComment(std::string line) {
    const auto comment = line.find("//");
    if (comment != std::string::npos) {
        line.erase(comment);
    }
    return line;
}

// Reads the digits between the first '(' and the first ')', spaces trimmed: "delay( 500 )" gives
// 500, while "delay()" or "(5a)" give nothing. At most nine digits keep std::stoi inside int
// range.
std::optional<int> intervalIn(const std::string& header) {
    const auto open = header.find('(');
    const auto close = header.find(')');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) {
        return std::nullopt;
    }
    std::string digits = header.substr(open + 1, close - open - 1);
    while (!digits.empty() && digits.front() == ' ') {
        digits.erase(0, 1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.pop_back();
    }
    if (digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return std::stoi(digits);
}

CommandFileImport refused(std::string why) {
    CommandFileImport result;
    result.error = std::move(why);
    return result;
}

} // namespace

std::vector<std::string> SplitCommandBoxLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // The text after the last LF is always kept, so empty text yields one empty line and "a\n"
    // yields two.
    lines.push_back(std::move(line));
    return lines;
}

std::optional<std::string> CheckHexCommandText(std::string_view text) {
    const std::vector<std::string> lines = SplitCommandBoxLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t digits = 0;
        for (char c : lines[i]) {
            // Only spaces are skipped; a tab or any other non-hex character is reported with its
            // line number, and "A1 B" fails on its odd count of three digits.
            if (c == ' ') {
                continue;
            }
            if (!isHexDigit(c)) {
                return "Line " + std::to_string(i + 1) + " is not hexadecimal: \"" + std::string(1, c) +
                       "\" is not a digit 0-9 or A-F.";
            }
            ++digits;
        }
        if (digits % 2 != 0) {
            return "Line " + std::to_string(i + 1) +
                   " is not hexadecimal: its digits do not make whole pairs (two digits a byte).";
        }
        // Compared in bytes, two digits each, against the most that HexTextToBytes turns into one
        // write.
        if (digits / 2 > kMaxPowerOrderBytes) {
            return "Line " + std::to_string(i + 1) + " spells more than " +
                   std::to_string(kMaxPowerOrderBytes) + " bytes, more than the port sends at once.";
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadStoredCommandText(PowerOrderKind kind) {
    const fs::path path = PowerOrderFilePath(kind);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    const auto bytes = ReadFileBytes(path, kMaxCommandFileBytes);
    // The stored list is UTF-16LE, so an odd byte count cannot be one.
    if (!bytes || bytes->size() % 2 != 0) {
        return std::nullopt;
    }
    std::string text;
    for (char c : Utf16leBytesToUtf8(*bytes)) {
        if (c != '\r') {
            text += c;
        }
    }
    // A byte-order mark left by a text editor is not part of the first command.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    return text;
}

// Splits at LF and drops one trailing CR per line. A wholly ASCII line is kept as is; otherwise it
// must convert from GBK, or the whole file is refused. Input ending in LF adds no extra line, and
// empty input gives ok with empty text.
CommandFileImport ParseCommandFile(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        std::string raw(bytes.substr(pos, end - pos));
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        std::string utf8;
        if (isAscii(raw)) {
            utf8 = std::move(raw);
        } else if (auto converted = GbkToUtf8Checked(raw)) {
            utf8 = std::move(*converted);
        } else {
            return refused("Line " + std::to_string(lines.size() + 1) +
                           " is not text in the expected code page (GBK); nothing was imported.");
        }
        lines.push_back(withoutComment(std::move(utf8)));
        if (lf == std::string_view::npos) {
            break;
        }
        pos = lf + 1;
    }

    CommandFileImport result;
    result.ok = true;
    std::size_t first = 0;
    if (!lines.empty() && lines[0].find(kStructuredMarker) != std::string::npos) {
        result.structured = true;
        // Skips the marker line, the header and the third line; the third is taken back as a
        // command below when it does not contain "code=".
        first = 3;
        if (lines.size() > 1) {
            const std::string& header = lines[1];
            if (header.find("4001") != std::string::npos) {
                // "4001" is looked for first, so a header naming both picks power on.
                result.listEntry = 0;
            } else if (header.find("4002") != std::string::npos) {
                result.listEntry = 1;
            }
            result.hexMode = header.find("HEX") != std::string::npos;
            if (header.find("delay") != std::string::npos) {
                result.interval = intervalIn(header);
            }
        }
        if (lines.size() > 2 && lines[2].find("code=") == std::string::npos) {
            first = 2;
        }
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
        // A stored empty line ends the list, so a comment line must not become one.
        if (lines[i].empty()) {
            continue;
        }
        result.text += lines[i];
        result.text += "\r\n";
    }
    return result;
}

CommandFileImport ReadCommandFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return refused("The file cannot be opened: " + path.string());
    }
    // A size that cannot be read also refuses the file, so an unknown size is never taken for a
    // small one.
    if (fs::file_size(path, ec) > kMaxCommandFileBytes || ec) {
        return refused("The file is too large for a command file: " + path.string());
    }
    const auto bytes = ReadFileBytes(path, kMaxCommandFileBytes);
    if (!bytes) {
        return refused("The file cannot be read: " + path.string());
    }
    return ParseCommandFile(*bytes);
}

} // namespace quorlen
