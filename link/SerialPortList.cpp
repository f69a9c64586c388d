/*
 * Numbers the serial devices found in a device folder as COM1, COM2 and onward. Names made of
 * ttyS, ttyUSB or ttyACM followed by digits are ordered by family and then by number. A configured
 * extra device is appended when it exists and is not already listed. SerialDevicePath rebuilds
 * this list on each call and picks one entry by index.
 */
#include "link/SerialPortList.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "base/SysConfManager.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

constexpr std::array<std::string_view, 3> kFamilies{"ttyS", "ttyUSB", "ttyACM"};

// "ttyUSB12" -> 12 for the family "ttyUSB"; nothing for another family or a name with other characters.
std::optional<unsigned long> numberIn(std::string_view name, std::string_view family) {
    if (name.size() <= family.size() || name.substr(0, family.size()) != family) {
        return std::nullopt;
    }
    unsigned long n = 0;
    for (char c : name.substr(family.size())) {
        // The check before each digit stops the value growing past about ten million, so a name
        // with many digits is refused rather than overflowing.
        if (c < '0' || c > '9' || n > 1'000'000) {
            return std::nullopt;
        }
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    return n;
}

} // namespace

std::vector<SerialPortEntry> ListSerialPorts(const fs::path& devFolder, const std::string& extraDevice) {
    // Keyed by family position and then number, so sorting puts ttyS2 before ttyS10 and every ttyS
    // before any ttyUSB.
    std::vector<std::pair<std::pair<std::size_t, unsigned long>, std::string>> found;
    std::error_code ec;
    // A folder that cannot be read, or an error partway through the listing, ends the scan with
    // what was found so far.
    for (fs::directory_iterator it(devFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (std::size_t f = 0; f < kFamilies.size(); ++f) {
            if (const auto n = numberIn(name, kFamilies[f])) {
                found.push_back({{f, *n}, it->path().string()});
                break;
            }
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& entry : found) {
        paths.push_back(std::move(entry.second));
    }
    if (!extraDevice.empty() && fs::exists(extraDevice, ec) &&
        std::find(paths.begin(), paths.end(), extraDevice) == paths.end()) {
        paths.push_back(extraDevice);
    }
    std::vector<SerialPortEntry> list;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        list.push_back({"COM" + std::to_string(i + 1), paths[i]});
    }
    return list;
}

std::vector<SerialPortEntry> ListSerialPorts() {
    const std::string extra = CSysConfManager().GetString("SerialLink", "ExtraDevice", "");
    return ListSerialPorts("/dev", extra);
}

std::optional<std::string> SerialDevicePath(int portIndex) {
    const auto list = ListSerialPorts();
    if (portIndex < 0 || static_cast<std::size_t>(portIndex) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(portIndex)].devicePath;
}

} // namespace quorlen
