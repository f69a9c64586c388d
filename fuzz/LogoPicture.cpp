// A logo picture file as the logo dialog reads it (its structure walked, then decoded): the pixel buffer is
// three bytes a pixel with the width padded to a multiple of 16 and the padding white, and the planned logo
// sizes hold the buffer or refuse it with a notice.
#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "FuzzSupport.h"
#include "overlays/InputLogo.h"
#include "overlays/PictureFile.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "LogoPicture";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage picture = DecodePictureBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                                      static_cast<qsizetype>(size)))
                               .value_or(QImage());
    const LogoPixels pixels = LogoPixelsOf(picture);
    if (picture.isNull()) {
        FUZZ_EXPECT(kTarget, pixels.Empty());
        return 0;
    }
    FUZZ_EXPECT(kTarget, pixels.width % 16 == 0 && pixels.width >= picture.width() &&
                             pixels.width < picture.width() + 16 && pixels.height == picture.height());
    FUZZ_EXPECT(kTarget, pixels.bytes.size() == static_cast<std::size_t>(pixels.width) *
                                                    static_cast<std::size_t>(pixels.height) * 3);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = picture.width(); x < pixels.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
            FUZZ_EXPECT(kTarget, pixels.bytes[at] == 0xFF && pixels.bytes[at + 1] == 0xFF &&
                                     pixels.bytes[at + 2] == 0xFF);
        }
    }
    for (const bool cvbs : {false, true}) {
        const LogoPlan plan = PlanLogo(pixels, cvbs, std::nullopt);
        FUZZ_EXPECT(kTarget, plan.tooLarge.has_value() ||
                                 (plan.logo.width() >= pixels.width && plan.logo.height() >= pixels.height));
    }
    return 0;
}
