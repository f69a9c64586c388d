// The stored network cameras ("NetCameraDevice.xml"): any file reads as a list or as unreadable; a list
// that read is saved (passwords protected) and must read back the same.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "video/NetCameras.h"

using namespace quorlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::WriteFile(NetCameraFilePath(kNetCameraBaseName), fuzz::AsText(data, size));
    const NetCameraLoad first = LoadNetCameras(kNetCameraBaseName);
    if (first.unreadable) {
        FUZZ_EXPECT("NetCameras", first.cameras.empty());
        return 0;
    }
    if (SaveNetCameras(first.cameras, kNetCameraBaseName) != NetCameraSave::Saved) {
        return 0;
    }
    const NetCameraLoad second = LoadNetCameras(kNetCameraBaseName);
    FUZZ_EXPECT("NetCameras", !second.unreadable);
    FUZZ_EXPECT("NetCameras", second.cameras == first.cameras);
    return 0;
}
