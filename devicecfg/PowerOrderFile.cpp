#include "devicecfg/PowerOrderFile.h"

#include <cstdint>
#include <system_error>

#include "platform/FileReplace.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

// Far beyond any list of screen commands; a larger file is not a command list.
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

PowerOrderLines damaged(std::string why) {
    PowerOrderLines result;
    result.status = PowerOrderLines::Status::Damaged;
    result.error = std::move(why);
    return result;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A lone surrogate would be sent as a replacement character instead of what the operator typed.
bool wellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

fs::path PowerOrderFilePath(PowerOrderKind kind) {
    return ConfigFolder() / (kind == PowerOrderKind::On ? "turnOnOrder.DAT" : "turnOffOrder.DAT");
}

PowerOrderLines ParsePowerOrderBytes(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return damaged("odd byte count, not UTF-16 text");
    }
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    PowerOrderLines result;
    result.status = PowerOrderLines::Status::Ok;
    // Lists are stored without a byte-order mark, but one saved by a text editor may carry it.
    std::size_t pos = !units.empty() && units.front() == u'\xFEFF' ? 1 : 0;
    while (pos < units.size()) {
        const std::size_t lf = units.find(u'\n', pos);
        const std::size_t end = lf == std::u16string::npos ? units.size() : lf;
        if (end == pos) {
            break;
        }
        std::u16string line;
        for (std::size_t i = pos; i < end; ++i) {
            if (units[i] != u'\r') {
                line += units[i];
            }
        }
        if (!wellFormed(line)) {
            return damaged("line " + std::to_string(result.lines.size() + 1) + " is not UTF-16 text");
        }
        result.lines.push_back(Utf16ToUtf8(line));
        if (lf == std::u16string::npos) {
            break;
        }
        pos = lf + 1;
    }
    return result;
}

PowerOrderLines ReadPowerOrderFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return {};
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        return {};
    }
    if (size > kMaxFileBytes) {
        return damaged("larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    const auto bytes = ReadFileBytes(path, kMaxFileBytes);
    if (!bytes) {
        return {};
    }
    return ParsePowerOrderBytes(*bytes);
}

std::string FormatPowerOrderText(std::string_view utf8, bool hexMode) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    char previous = '\0';
    for (char c : utf8) {
        if (hexMode && c == ' ') {
            continue;
        }
        // A bare LF would be read back as the end of the list.
        if (c == '\n' && previous != '\r') {
            out += '\r';
        }
        out += c;
        previous = c;
    }
    return out;
}

bool WritePowerOrderFile(const fs::path& path, std::string_view utf8, bool hexMode) {
    if (!CreateParentFolders(path)) {
        return false;
    }
    std::string bytes = Utf8ToUtf16leBytes(FormatPowerOrderText(utf8, hexMode));
    // A leading U+FEFF typed by the operator would be taken for a byte-order mark and dropped on reading;
    // a mark in front keeps it.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bytes.insert(0, "\xFF\xFE", 2);
    }
    return ReplaceFileBytes(path, bytes);
}

} // namespace quorlen
