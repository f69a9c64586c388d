#pragma once
// Picture files the operator chooses for a logo, a subtitle or a base map: JPEG, PNG, BMP, GIF or ICO. Only
// a regular file is opened, and without waiting: a pipe or a device would hold the read for ever. The bytes
// are read a block at a time, `cancelled` looked at between blocks (a quit); the format is told by its
// magic bytes, the file's structure walked (overlays/PictureStructure.h) and the header's size checked
// before anything is decoded, and the decoder reads through the cancel. Call off the GUI thread: a file on
// a stalled network share can still make a read wait.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorlen {

// The busy popup's text while a picture file is read.
inline constexpr const char* kPictureReadBusyText = "正在读取图片,按ESC取消";

// The largest picture file read, and the most pixels decoded (a header may claim gigabytes).
inline constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{256} << 20;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

// The most scans of a progressive JPEG that is decoded. Each scan is a pass over the whole picture, and a
// file of a few kilobytes can hold thousands of them; ordinary encoders write about ten.
inline constexpr int kMaxJpegScans = 100;

// The most a picture file may carry besides the picture: a PNG's ancillary chunks (text, colour profile,
// metadata; compressed ones as they inflate, since the decoder keeps them inflated) and a GIF's extensions.
// A logo or a base map needs none; ordinary colour profiles and metadata fit. A few kilobytes of
// compressed text can inflate to megabytes.
inline constexpr std::uint64_t kMaxPictureExtraBytes = std::uint64_t{256} << 10;

// Why a picture was not read, where a caller tells the operator more than that it cannot be opened.
enum class PictureRefusal {
    None,
    TooManyScans,     // a JPEG of more than kMaxJpegScans scans
    UnknownFormat,    // no JPEG, PNG, BMP, GIF or ICO
    TooMuchExtraData, // more than kMaxPictureExtraBytes besides the picture
    Damaged,          // a structure broken or cut short: a length, an offset or an entry past the end
};

// The file's picture; nothing when it is no regular file, cannot be read or decoded, is too large, is
// refused by its walk (see PictureRefusal), or the read was cancelled. A cancel also ends a decode under
// way (a JPEG's within a few scans). `refusal`, when given, says why when it can.
std::optional<QImage> ReadPictureFile(const std::string& path, const std::function<bool()>& cancelled = {},
                                      PictureRefusal* refusal = nullptr);
// The picture in a file's bytes, checked and decoded as ReadPictureFile does.
std::optional<QImage> DecodePictureBytes(const QByteArray& bytes, const std::function<bool()>& cancelled = {},
                                         PictureRefusal* refusal = nullptr);
// The picture's size as its header tells it (decoding only formats that tell it no other way), after the
// same walk; nothing as above.
std::optional<QSize> ReadPictureSize(const std::string& path, const std::function<bool()>& cancelled = {},
                                     PictureRefusal* refusal = nullptr);

// A picture as a viewer shows it: its own size, and the picture decoded at a size that fits the room
// (its own when it fits). The room bounds what is decoded, whatever size the header claims.
struct PictureView {
    QSize size;
    QImage shown;
};
std::optional<PictureView> ReadPictureForView(const std::string& path, QSize room,
                                              const std::function<bool()>& cancelled = {});
// One pixel of the picture at its own size, decoding as little as the format allows; nothing as above or
// when the point lies outside the picture.
std::optional<QRgb> ReadPicturePixel(const std::string& path, QPoint at,
                                     const std::function<bool()>& cancelled = {});

} // namespace quorlen
