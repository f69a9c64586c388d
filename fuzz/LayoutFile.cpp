// Layout files (".scr"): any bytes load windows onto the wall or are refused with a message; what
// loads is saved, and that file loads and saves again to the same bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "wall/DrawWndPage.h"
#include "wall/LayoutFile.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "LayoutFile";

// A device that takes every window command.
class TakingLink : public WallWindowLink {
public:
    void OpenAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
    void MoveAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
    void SizeAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
    void ShutAsync(int, int, Answer answer) override { answer(0); }
    void ChangeSourceAsync(int, int, std::int32_t, Answer answer) override { answer(0); }
    void ChangeLevelAsync(int, int, int, Answer answer) override { answer(0); }
    void ReadCutTypeAsync(std::int32_t, Answer answer) override { answer(0); }
    bool Linked() const override { return true; }
};

std::string saved(CDrawWndPage& page) {
    const auto file = fuzz::Home() / "saved.scr";
    FUZZ_EXPECT(kTarget, WriteLayoutFile(page, file).ok);
    return fuzz::ReadFile(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const auto link = std::make_shared<TakingLink>();
    CDrawWndPage page(link);
    const LayoutFileOutcome loaded = ReadLayoutBytes(page, fuzz::AsText(data, size));
    FUZZ_EXPECT(kTarget, loaded.notice.has_value());
    if (!loaded.ok) {
        FUZZ_EXPECT(kTarget, loaded.error && page.GetWindowCount(0) == 0);
        return 0;
    }
    FUZZ_EXPECT(kTarget, static_cast<std::size_t>(page.GetWindowCount(0)) <= size / 102);
    const std::string first = saved(page);
    CDrawWndPage again(link);
    FUZZ_EXPECT(kTarget, ReadLayoutBytes(again, first).ok);
    FUZZ_EXPECT(kTarget, again.GetWindowCount(0) == page.GetWindowCount(0));
    FUZZ_EXPECT(kTarget, saved(again) == first);
    return 0;
}
