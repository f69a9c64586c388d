// The wall and matrix scene stores ("Scene.tmp", "MartixScene.tmp"): a file loaded, saved and loaded
// again holds the same scenes in the same lists. The first byte picks the store and the scrambling.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "matrix/MartixSceneManager.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/SceneHeadInfo.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "SceneStore";

// Each scene becomes its list number, a colon and its fixed-size record, so the comparison catches
// a changed scene, a scene moved to another list, or a changed order.
std::vector<std::string> records(const CBaseSceneManager& store) {
    std::vector<std::string> all;
    for (int type = 0; type < CBaseSceneManager::kListCount; ++type) {
        for (const CSceneHeadInfo& scene : store.CopyScenes(type)) {
            // Zeroed first so that bytes the writer leaves untouched match between the two stores.
            std::array<unsigned char, kSceneRecordSize> record{};
            std::size_t offset = 0;
            scene.WriteSceneRecord(record.data(), record.size(), offset);
            all.push_back(std::to_string(type) + ':' + std::string(record.begin(), record.end()));
        }
    }
    return all;
}

// Both kinds of store go through the base type, so the load, save and compare steps below are the
// same for each.
std::unique_ptr<CBaseSceneManager> makeStore(bool matrix) {
    if (matrix) {
        return std::make_unique<CMartixSceneManager>();
    }
    return std::make_unique<CBaseSceneManager>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    if (size < 1) {
        return 0;
    }
    // Bit 0 picks the store and bit 1 the scrambling: a first byte of 0x03 gives the matrix store
    // with scrambling, 0x00 the wall store without; the rest of the input is the file.
    const bool matrix = (data[0] & 1) != 0;
    const int scrambled = (data[0] & 2) != 0 ? 1 : 0;
    const auto file = fuzz::Home() / "scenes.tmp";
    const auto saved = fuzz::Home() / "scenes-saved.tmp";
    fuzz::WriteFile(file, fuzz::AsText(data + 1, size - 1));

    auto first = makeStore(matrix);
    // A load that returns zero ends the run.
    if (first->Load(&file, scrambled) == 0) {
        return 0;
    }
    // The save and the reload use the same flag; their results go unchecked, so a failed save
    // shows up as different records.
    first->Save(&saved, scrambled);
    auto second = makeStore(matrix);
    second->Load(&saved, scrambled);
    FUZZ_EXPECT(kTarget, records(*second) == records(*first));
    return 0;
}
