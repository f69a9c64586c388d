// Raw bytes of a whole request to the remote control service as the server reads them before it gives the
// request a place: the operation its body names, and whether it may wait for the device link.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "remote/SoapRequestOperation.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "SoapRequestOperation";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view request = fuzz::AsText(data, size);
    const std::string_view operation = SoapRequestOperation(request);
    // A local name inside the request itself.
    FUZZ_EXPECT(kTarget, operation.empty() || (operation.data() >= request.data() &&
                                               operation.data() + operation.size() <= request.data() + size));
    FUZZ_EXPECT(kTarget, operation.find_first_of(" \t\r\n/>:") == std::string_view::npos);
    // Only a description query or a request for an operation without the link is let through.
    FUZZ_EXPECT(kTarget, SoapRequestMayNeedLink(request) || request.starts_with("GET ") ||
                             !SoapOperationNeedsLink(operation));
    return 0;
}
