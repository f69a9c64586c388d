// The binary files of a system backup set: the same bytes read as a scene file, a port file and a wall's
// layout file. A file that was taken must write back as the same records.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "devicecfg/BackupSet.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "BackupSet";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::span<const std::uint8_t> bytes(data, size);

    const BackupFileRead<SaveSceneInfo> scenes = DecodeSceneBackupFile(bytes);
    FUZZ_EXPECT(kTarget, scenes.ok == (size % kSceneBackupRecordSize == 0));
    if (scenes.ok) {
        FUZZ_EXPECT(kTarget, EncodeSceneBackupFile(scenes.records) == std::string(fuzz::AsText(data, size)));
    } else {
        FUZZ_EXPECT(kTarget, scenes.records.empty() && !scenes.error.empty());
    }

    const BackupFileRead<tagPortBackupInfo> ports = DecodePortBackupFile(bytes);
    FUZZ_EXPECT(kTarget, ports.ok == (size % kPortBackupRecordSize == 0));
    if (ports.ok) {
        // Texts are read up to their terminator, so only a second pass must come out unchanged.
        const std::string written = EncodePortBackupFile(ports.records);
        const BackupFileRead<tagPortBackupInfo> again = DecodePortBackupFile(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
        FUZZ_EXPECT(kTarget, again.ok && again.records == ports.records);
    }

    const LtsFileOutcome layout = DecodeLayoutBackupFile(bytes);
    if (layout.ok) {
        const std::vector<std::uint8_t> written = EncodeLtsFile(layout.model, layout.screens);
        FUZZ_EXPECT(kTarget, std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()));
    } else {
        FUZZ_EXPECT(kTarget, !layout.error.empty());
    }

    const auto file = fuzz::Home() / "BackupScene0.lts";
    fuzz::WriteFile(file, fuzz::AsText(data, size));
    FUZZ_EXPECT(kTarget, LoadSceneBackupFile(file).ok == scenes.ok);
    return 0;
}
