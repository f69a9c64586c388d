// A front matrix's reply bodies as the switch reads them: any bytes give lists or nothing, never a fault.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "matrix/FrontMatrixHttp.h"

using namespace quorlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view body = fuzz::AsText(data, size);
    FrontMatrixHttp::ParseLoginReply(body);
    FrontMatrixHttp::ParseIdList(body, "api_response.devices", "device", "d_id");
    FrontMatrixHttp::ParseIdList(body, "api_response.channels", "channel", "c_id");
    return 0;
}
