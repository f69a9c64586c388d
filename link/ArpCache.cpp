/*
 * Finds the hardware address of one IP in text laid out like the kernel's ARP table, and reads
 * that table from /proc. FindArpCacheMac takes any text, so it works on a given table as well as
 * on the live one ReadArpCacheTable returns.
 */
#include "link/ArpCache.h"

#include <fstream>
#include <sstream>

namespace quorlen {

namespace {

constexpr unsigned kCompleteFlag = 0x2; // ATF_COM

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // -1 marks a non-hex character, which parseMac rejects.
    return -1;
}

// "aa:bb:cc:dd:ee:ff", exactly.
std::optional<MacAddress> parseMac(const std::string& text) {
    if (text.size() != 17) {
        return std::nullopt;
    }
    MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t at = i * 3;
        const int high = hexValue(text[at]);
        const int low = hexValue(text[at + 1]);
        // Size 17 is six pairs plus five colons, so the last pair has no colon after it.
        if (high < 0 || low < 0 || (i + 1 < mac.size() && text[at + 2] != ':')) {
            return std::nullopt;
        }
        // Example: "aB" gives 10*16+11 = 171.
        mac[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return mac;
}

} // namespace

std::optional<MacAddress> FindArpCacheMac(std::string_view table, std::string_view address) {
    std::istringstream lines{std::string(table)};
    std::string line;
    // The first line is skipped unread, so a table without titles loses its first entry.
    std::getline(lines, line); // column titles
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::string ip, hwType, flags, hw;
        // The IP must match the first whitespace-separated column exactly. Lines with fewer than
        // four columns are skipped.
        if (!(columns >> ip >> hwType >> flags >> hw) || ip != address) {
            continue;
        }
        unsigned flagBits = 0;
        std::istringstream flagText(flags);
        // Flags are hex such as "0x2", and std::hex accepts the "0x". An entry without the
        // complete bit, such as "0x0", is passed over.
        if (!(flagText >> std::hex >> flagBits) || (flagBits & kCompleteFlag) == 0) {
            continue;
        }
        // A malformed address does not end the search; a later line for the same IP may still
        // match.
        if (const auto mac = parseMac(hw)) {
            return mac;
        }
    }
    return std::nullopt;
}

std::string ReadArpCacheTable() {
    std::ifstream file("/proc/net/arp");
    if (!file) {
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace quorlen
