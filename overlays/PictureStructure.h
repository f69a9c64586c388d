#pragma once
// The block structure of a picture file, walked before any decoder sees it. Decoders trust what a file
// says: a small picture can carry megabytes of text that a PNG decoder inflates and keeps, and a length or
// an offset past the end sends a decoder reading what is not there. The walk costs one pass over the bytes
// and inflates no more than the bound on extra data.
#include <QByteArray>

#include <optional>

#include "overlays/PictureFile.h"

namespace quorlen {

// The formats the picture dialogs read.
enum class PictureFormat { Jpeg, Png, Bmp, Gif, Ico };

// The format the bytes begin as, by its magic bytes; nothing for any other.
std::optional<PictureFormat> PictureFormatOf(const QByteArray& bytes);

// Why bytes of `format` are not to be decoded; None when nothing is wrong. A JPEG's scans are counted
// against kMaxJpegScans. A PNG's chunks (each CRC checked), a GIF's blocks and an ICO's entries (a PNG entry
// as a PNG) are walked to their end, and what they carry besides the picture is counted against
// kMaxPictureExtraBytes; a BMP's headers and pixel rows must lie within the file.
PictureRefusal CheckPictureStructure(const QByteArray& bytes, PictureFormat format);

} // namespace quorlen
