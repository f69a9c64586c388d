// Replies to the LAN discovery datagrams: "<RNET>" (address settings) and "<RDFN>" (device type).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "link/DeviceIdentity.h"
#include "link/RnetReply.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "DiscoveryReply";

// "a.b.c.d" with four numbers 0-255, or nothing.
bool isAddressOrEmpty(const std::string& text) {
    if (text.empty()) {
        return true;
    }
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // At most three digits, all decimal, keeps std::stoi from throwing or overflowing before
        // the 0-255 test; "256" fails and "007" passes.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts == 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply = fuzz::AsText(data, size);

    const std::vector<std::string> fields = SplitRnetReply(reply);
    const std::string mac = FormatRnetMacAddress(fields);
    // Seventeen characters fits six two-character groups with five separators between them.
    FUZZ_EXPECT(kTarget, mac.empty() || mac.size() == 17);
    FUZZ_EXPECT(kTarget, isAddressOrEmpty(FormatRnetIpAddress(fields)));
    FUZZ_EXPECT(kTarget, isAddressOrEmpty(FormatRnetSubnetMask(fields)));
    FUZZ_EXPECT(kTarget, isAddressOrEmpty(FormatRnetGateway(fields)));

    const std::vector<std::uint32_t> type = ParseRdfnReply(reply);
    // The device-type reply gives one value or none.
    FUZZ_EXPECT(kTarget, type.size() <= 1);
    for (const std::uint32_t value : type) {
        (void)IsAcceptedDeviceType(static_cast<std::int32_t>(value));
    }
    return 0;
}
