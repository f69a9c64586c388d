// "PreMatrixData.xml" as the switch panel reads it; what was read is saved and must read back the same.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "matrix/PreMatrixData.h"

using namespace quorlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const auto path = CPreMatrixData::FilePath();
    fuzz::WriteFile(path, fuzz::AsText(data, size));

    CPreMatrixData first;
    first.Load();
    first.GetBackInputMap();
    if (!first.Save()) {
        return 0;
    }
    CPreMatrixData second;
    FUZZ_EXPECT("PreMatrixData", second.Load());
    FUZZ_EXPECT("PreMatrixData", second == first);
    return 0;
}
