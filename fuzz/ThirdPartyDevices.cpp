// The external device list ("ThirdPartydevices.xml"): any bytes read as a list or as damaged; a list that
// read is written and must read back the same.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scenes/ThirdPartyDevice.h"

using namespace quorlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const ThirdPartyDeviceList first = ParseThirdPartyDevices(fuzz::AsText(data, size));
    if (first.damaged) {
        FUZZ_EXPECT("ThirdPartyDevices", first.devices.empty());
        return 0;
    }
    const ThirdPartyDeviceList second = ParseThirdPartyDevices(FormatThirdPartyDevices(first.devices));
    FUZZ_EXPECT("ThirdPartyDevices", !second.damaged);
    FUZZ_EXPECT("ThirdPartyDevices", second.devices == first.devices);
    return 0;
}
