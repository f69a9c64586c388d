#include "overlays/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Pieces the decoder is handed the bytes in: between two, a cancel ends the decode. A scan takes a pass
// over the whole picture and can be a dozen bytes long, so a piece holds only a few.
constexpr qint64 kDecodePiece = 64;

// The file's bytes for the decoder, which fails to read more once `cancelled` says so: the decoder then
// takes the picture as cut short and ends. No QBuffer: the JPEG decoder reads a QBuffer's bytes straight
// from its memory, past readData and so past the cancel.
class CancellableBytes final : public QIODevice {
public:
    CancellableBytes(const QByteArray& bytes, std::function<bool()> cancelled)
        : m_bytes(bytes), m_cancelled(std::move(cancelled)) {}

    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_cancelled && m_cancelled()) {
            return -1;
        }
        const qint64 at = pos();
        const qint64 n = std::min({maxSize, kDecodePiece, qint64{m_bytes.size()} - at});
        if (n <= 0) {
            return 0;
        }
        std::memcpy(data, m_bytes.constData() + at, static_cast<std::size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& m_bytes;
    std::function<bool()> m_cancelled;
};

// The scans (SOS segments) of a JPEG's bytes, counted up to `most` + 1; 0 for bytes of any other format.
int countJpegScans(const QByteArray& bytes, int most) {
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const qsizetype n = bytes.size();
    if (n < 4 || at(0) != 0xFF || at(1) != 0xD8) {
        return 0;
    }
    const auto isRestart = [](unsigned char m) { return m >= 0xD0 && m <= 0xD7; };
    int scans = 0;
    qsizetype i = 2;
    while (i + 1 < n) {
        if (at(i) != 0xFF || at(i + 1) == 0xFF) {
            ++i; // fill bytes, or bytes outside any segment
            continue;
        }
        const unsigned char marker = at(i + 1);
        i += 2;
        if (marker == 0xD9) {
            break; // end of the picture
        }
        if (marker == 0x00 || marker == 0x01 || isRestart(marker) || i + 1 >= n) {
            continue; // markers without a length
        }
        const qsizetype length = (qsizetype{at(i)} << 8) | at(i + 1);
        if (length < 2) {
            break;
        }
        i += length;
        if (marker != 0xDA) {
            continue;
        }
        if (++scans > most) {
            return scans;
        }
        // The scan's coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (i + 1 < n &&
               !(at(i) == 0xFF && at(i + 1) != 0x00 && at(i + 1) != 0xFF && !isRestart(at(i + 1)))) {
            ++i;
        }
    }
    return scans;
}

bool fits(QSize size) {
    return size.isValid() && !size.isEmpty() &&
           static_cast<std::int64_t>(size.width()) * size.height() <= kMaxPicturePixels;
}

// Reads the file and hands `use` a reader over its bytes; nothing when the file cannot be read, is a JPEG
// of too many scans, or a cancel came before the reader was done.
template <typename Use>
auto withReader(const std::string& path, const std::function<bool()>& cancelled, Use use,
                PictureRefusal* refusal = nullptr) -> decltype(use(std::declval<QImageReader&>())) {
    if (refusal != nullptr) {
        *refusal = PictureRefusal::None;
    }
    std::optional<QByteArray> bytes = readBytes(path, cancelled);
    if (!bytes) {
        return std::nullopt;
    }
    if (countJpegScans(*bytes, kMaxJpegScans) > kMaxJpegScans) {
        if (refusal != nullptr) {
            *refusal = PictureRefusal::TooManyScans;
        }
        return std::nullopt;
    }
    // JPEG is the format whose decode runs long on little data; the others are read as they always were.
    const bool jpeg = bytes->startsWith("\xFF\xD8");
    QBuffer plain(&*bytes);
    CancellableBytes pieces(*bytes, cancelled);
    QIODevice& device = jpeg ? static_cast<QIODevice&>(pieces) : plain;
    device.open(jpeg ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly);
    QImageReader reader(&device);
    auto result = use(reader);
    // A decode a cancel cut short made a picture of what it had read.
    if (cancelled && cancelled()) {
        return std::nullopt;
    }
    return result;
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

std::optional<QImage> ReadPictureFile(const std::string& path, const std::function<bool()>& cancelled,
                                      PictureRefusal* refusal) {
    return withReader(path, cancelled, decodeChecked, refusal);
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
