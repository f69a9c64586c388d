/*
 * Wraps the PictureFile readers for the overlay dialogs: a picture that cannot be read gives 0 and
 * 0 for its size, or -1 for a pixel.
 */
#include "overlays/MyTool.h"

#include <QImage>

#include "overlays/PictureFile.h"

namespace quorlen {

std::pair<int, int> CMyTool::GetImageSize(const std::string& path) {
    const std::optional<QSize> size = ReadPictureSize(path);
    return size ? std::pair{size->width(), size->height()} : std::pair{0, 0};
}

std::int32_t CMyTool::GetImagePixel(const std::string& path, int x, int y) {
    const std::optional<QRgb> pixel = ReadPicturePixel(path, QPoint(x, y));
    if (!pixel) {
        return -1;
    }
    const QRgb p = *pixel;
    // Red goes in the low byte and blue in bits 16 to 23, so pure blue gives 0xFF0000.
    return static_cast<std::int32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

CMyTool* GetMyTool() {
    static CMyTool tool;
    return &tool;
}

} // namespace quorlen
