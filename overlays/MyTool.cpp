#include "overlays/MyTool.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace quorlen {

std::pair<int, int> CMyTool::GetImageSize(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats tell their size only once read.
        const QImage picture(QString::fromStdString(path));
        return picture.isNull() ? std::pair{0, 0} : std::pair{picture.width(), picture.height()};
    }
    return {size.width(), size.height()};
}

std::int32_t CMyTool::GetImagePixel(const std::string& path, int x, int y) {
    const QImage picture(QString::fromStdString(path));
    if (picture.isNull() || !picture.valid(x, y)) {
        return -1;
    }
    const QRgb p = picture.pixel(x, y);
    return static_cast<std::int32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

CMyTool* GetMyTool() {
    static CMyTool tool;
    return &tool;
}

} // namespace quorlen
