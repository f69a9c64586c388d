#include "overlays/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QRect>

#include <cerrno>
#include <utility>

namespace quorlen {

namespace {

constexpr std::size_t kPiece = 1 << 16;

std::optional<QByteArray> readBytes(const std::string& path, const std::function<bool()>& cancelled) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uintmax_t>(st.st_size) > kMaxPictureFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char piece[kPiece];
    while (true) {
        if (cancelled && cancelled()) {
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (static_cast<std::uintmax_t>(bytes.size()) + static_cast<std::uintmax_t>(n) >
            kMaxPictureFileBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(piece, n);
    }
    ::close(fd);
    return bytes;
}

bool fits(QSize size) {
    return size.isValid() && !size.isEmpty() &&
           static_cast<std::int64_t>(size.width()) * size.height() <= kMaxPicturePixels;
}

// Reads the file and hands `use` a reader over its bytes; nothing when the file cannot be read.
template <typename Use>
auto withReader(const std::string& path, const std::function<bool()>& cancelled, Use use)
    -> decltype(use(std::declval<QImageReader&>())) {
    std::optional<QByteArray> bytes = readBytes(path, cancelled);
    if (!bytes) {
        return std::nullopt;
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return use(reader);
}

// Decodes only what the header allows, and keeps only what fits.
std::optional<QImage> decodeChecked(QImageReader& reader) {
    const QSize claimed = reader.size();
    if (claimed.isValid() && !fits(claimed)) {
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull() || !fits(image.size())) {
        return std::nullopt;
    }
    return image;
}

// The size a picture of `picture` pixels is shown at within `room`: its own, or scaled down to fit.
QSize fittedTo(QSize picture, QSize room) {
    if (picture.width() <= room.width() && picture.height() <= room.height()) {
        return picture;
    }
    return picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

std::optional<QImage> ReadPictureFile(const std::string& path, const std::function<bool()>& cancelled) {
    return withReader(path, cancelled, decodeChecked);
}

std::optional<QSize> ReadPictureSize(const std::string& path, const std::function<bool()>& cancelled) {
    return withReader(path, cancelled, [](QImageReader& reader) -> std::optional<QSize> {
        const QSize claimed = reader.size();
        if (claimed.isValid()) {
            return fits(claimed) ? std::optional(claimed) : std::nullopt;
        }
        // Some formats tell their size only once read.
        const std::optional<QImage> image = decodeChecked(reader);
        return image ? std::optional(image->size()) : std::nullopt;
    });
}

std::optional<PictureView> ReadPictureForView(const std::string& path, QSize room,
                                              const std::function<bool()>& cancelled) {
    return withReader(path, cancelled, [room](QImageReader& reader) -> std::optional<PictureView> {
        const QSize claimed = reader.size();
        if (!claimed.isValid() || claimed.isEmpty()) {
            // A format that tells its size only once read is decoded whole, within the bound.
            std::optional<QImage> image = decodeChecked(reader);
            if (!image) {
                return std::nullopt;
            }
            const QSize own = image->size();
            const QSize shown = fittedTo(own, room);
            return PictureView{own, shown == own ? std::move(*image) : image->scaled(shown)};
        }
        const QSize shown = fittedTo(claimed, room);
        if (shown != claimed) {
            reader.setScaledSize(shown);
        } else if (!fits(claimed)) {
            return std::nullopt;
        }
        QImage image = reader.read();
        if (image.isNull() || !fits(image.size())) {
            return std::nullopt;
        }
        return PictureView{claimed, std::move(image)};
    });
}

std::optional<QRgb> ReadPicturePixel(const std::string& path, QPoint at,
                                     const std::function<bool()>& cancelled) {
    return withReader(path, cancelled, [at](QImageReader& reader) -> std::optional<QRgb> {
        const QSize claimed = reader.size();
        if (claimed.isValid() && !QRect(QPoint(0, 0), claimed).contains(at)) {
            return std::nullopt;
        }
        if (claimed.isValid() && reader.supportsOption(QImageIOHandler::ClipRect)) {
            reader.setClipRect(QRect(at, QSize(1, 1)));
            const QImage pixel = reader.read();
            return pixel.isNull() ? std::nullopt : std::optional(pixel.pixel(0, 0));
        }
        const std::optional<QImage> image = decodeChecked(reader);
        if (!image || !image->valid(at)) {
            return std::nullopt;
        }
        return image->pixel(at);
    });
}

} // namespace quorlen
