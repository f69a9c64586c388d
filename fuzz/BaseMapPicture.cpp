// A base-map picture file as the upload reads it (its structure walked, then decoded): the listed width and
// height (the first four bytes, two little-endian 16-bit values) against the picture the rest decodes to. The
// pixel stream exists exactly when the listed rectangle lies inside the picture, and then holds three bytes a
// pixel.
#include <QByteArray>
#include <QImage>
#include <cstdint>

#include "FuzzSupport.h"
#include "overlays/BaseMap.h"
#include "overlays/PictureFile.h"

using namespace quorlen;

namespace {
constexpr const char* kTarget = "BaseMapPicture";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const int width = data[0] | (data[1] << 8);
    const int height = data[2] | (data[3] << 8);
    const QImage picture = DecodePictureBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data + 4),
                                                                      static_cast<qsizetype>(size - 4)))
                               .value_or(QImage());
    const auto pixels = BaseMapPixels(picture, width, height);
    const bool inside = !picture.isNull() && width <= picture.width() && height <= picture.height();
    FUZZ_EXPECT(kTarget, pixels.has_value() == inside);
    if (pixels) {
        FUZZ_EXPECT(kTarget,
                    pixels->size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    }
    return 0;
}
