#include "overlays/PictureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "overlays/PictureStructure.h"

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

// The most a JPEG's decoder is handed in one read: between two reads, a cancel ends the decode. A scan
// takes a pass over the whole picture and can be a dozen bytes long, so a read holds only a few.
constexpr qint64 kJpegReadBytes = 64;

// The file's bytes for the decoder, which fails to read more once `cancelled` says so: the decoder then
// takes the picture as cut short and ends. No QBuffer: the JPEG decoder reads a QBuffer's bytes straight
// from its memory, past readData and so past the cancel.
class CancellableBytes final : public QIODevice {
public:
    // `mostPerRead`: the most one read hands over.
    CancellableBytes(const QByteArray& bytes, std::function<bool()> cancelled, qint64 mostPerRead)
        : m_bytes(bytes), m_cancelled(std::move(cancelled)), m_mostPerRead(mostPerRead) {}

    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once cancelled, every read fails without asking again: a decoder may retry after a failed read.
        if (m_ended || (m_cancelled && m_cancelled())) {
            m_ended = true;
            return -1;
        }
        const qint64 at = pos();
        const qint64 n = std::min({maxSize, m_mostPerRead, qint64{m_bytes.size()} - at});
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
    qint64 m_mostPerRead;
    bool m_ended = false;
};

const char* readerFormat(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Ico:
        return "ico";
    }
    return "";
}

bool fits(QSize size) {
    return size.isValid() && !size.isEmpty() &&
           static_cast<std::int64_t>(size.width()) * size.height() <= kMaxPicturePixels;
}

// Hands `use` a reader over the bytes, once their format is known and their structure walked; nothing when
// the walk refuses them or a cancel came before the reader was done.
template <typename Use>
auto withBytes(const QByteArray& bytes, const std::function<bool()>& cancelled, Use use,
               PictureRefusal* refusal) -> decltype(use(std::declval<QImageReader&>())) {
    const auto refuse = [refusal](PictureRefusal why) {
        if (refusal != nullptr) {
            *refusal = why;
        }
    };
    refuse(PictureRefusal::None);
    const std::optional<PictureFormat> format = PictureFormatOf(bytes);
    if (!format) {
        refuse(PictureRefusal::UnknownFormat);
        return std::nullopt;
    }
    if (const PictureRefusal why = CheckPictureStructure(bytes, *format); why != PictureRefusal::None) {
        refuse(why);
        return std::nullopt;
    }
    // Every decoder reads through the cancel. A JPEG's takes a few bytes at a time; the others get whole
    // requests, read through the device's buffer (some take a short read for the end of the file).
    const bool jpeg = *format == PictureFormat::Jpeg;
    CancellableBytes device(bytes, cancelled, jpeg ? kJpegReadBytes : std::numeric_limits<qint64>::max());
    device.open(jpeg ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly);
    // The walked format, and no other: guessing could hand the bytes to a decoder the walk never checked.
    QImageReader reader(&device, readerFormat(*format));
    reader.setAutoDetectImageFormat(false);
    auto result = use(reader);
    // A decode a cancel cut short made a picture of what it had read.
    if (cancelled && cancelled()) {
        return std::nullopt;
    }
    return result;
}

// Reads the file and hands `use` a reader over its bytes as withBytes does; nothing also when the file
// cannot be read.
template <typename Use>
auto withReader(const std::string& path, const std::function<bool()>& cancelled, Use use,
                PictureRefusal* refusal = nullptr) -> decltype(use(std::declval<QImageReader&>())) {
    if (refusal != nullptr) {
        *refusal = PictureRefusal::None;
    }
    const std::optional<QByteArray> bytes = readBytes(path, cancelled);
    if (!bytes) {
        return std::nullopt;
    }
    return withBytes(*bytes, cancelled, use, refusal);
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

std::optional<QImage> DecodePictureBytes(const QByteArray& bytes, const std::function<bool()>& cancelled,
                                         PictureRefusal* refusal) {
    return withBytes(bytes, cancelled, decodeChecked, refusal);
}

std::optional<QSize> ReadPictureSize(const std::string& path, const std::function<bool()>& cancelled,
                                     PictureRefusal* refusal) {
    return withReader(
        path, cancelled,
        [](QImageReader& reader) -> std::optional<QSize> {
            const QSize claimed = reader.size();
            if (claimed.isValid()) {
                return fits(claimed) ? std::optional(claimed) : std::nullopt;
            }
            // Some formats tell their size only once read.
            const std::optional<QImage> image = decodeChecked(reader);
            return image ? std::optional(image->size()) : std::nullopt;
        },
        refusal);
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
