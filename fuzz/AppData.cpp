// "AppData.xml" as the program reads it at start; what was read is saved and must read back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "shell/AppData.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "AppData";

// Compares every getter across all slot and wall pairs; one differing field fails the run.
void expectSame(const CAppData& a, const CAppData& b) {
    FUZZ_EXPECT(kTarget, a.GetLanguageList() == b.GetLanguageList());
    FUZZ_EXPECT(kTarget, a.GetLanguageFileNames() == b.GetLanguageFileNames());
    for (int slot = 0; slot < CAppData::kSlotCount; ++slot) {
        for (int wall = 0; wall < CAppData::kWallCount; ++wall) {
            FUZZ_EXPECT(kTarget, a.GetBgPaths(slot, wall) == b.GetBgPaths(slot, wall));
            FUZZ_EXPECT(kTarget, a.GetBgStartX(slot, wall) == b.GetBgStartX(slot, wall));
            FUZZ_EXPECT(kTarget, a.GetBgStartY(slot, wall) == b.GetBgStartY(slot, wall));
            FUZZ_EXPECT(kTarget, a.GetBgWidth(slot, wall) == b.GetBgWidth(slot, wall));
            FUZZ_EXPECT(kTarget, a.GetBgHeight(slot, wall) == b.GetBgHeight(slot, wall));
        }
    }
    FUZZ_EXPECT(kTarget, a.GetSubTitleText() == b.GetSubTitleText());
    FUZZ_EXPECT(kTarget, a.GetSubTitleSize() == b.GetSubTitleSize());
    FUZZ_EXPECT(kTarget, a.GetInputLogoTextContent() == b.GetInputLogoTextContent());
    FUZZ_EXPECT(kTarget, a.GetInputLogo() == b.GetInputLogo());
    FUZZ_EXPECT(kTarget, a.GetInputColor() == b.GetInputColor());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const auto path = CAppData::FilePath();
    const std::string input(fuzz::AsText(data, size));
    // Writes the fuzz bytes to the very path Reload reads, so the program's own loader sees them.
    fuzz::WriteFile(path, input);

    // The first instance reads the input and saves it back to the same file.
    CAppData first;
    first.Reload();
    first.Save();
    // An unchanged file leaves nothing new to read, so there is nothing to compare.
    if (fuzz::ReadFile(path) == input) {
        return 0; // the save did not take place (or wrote the very same bytes)
    }
    // A fresh instance reads what the first saved and must hold the same values field by field:
    // reading a saved file gives back what was saved.
    CAppData second;
    second.Reload();
    expectSame(first, second);
    return 0;
}
