#pragma once
// Picture files read for the overlay dialogs as a background job behind the busy popup: the window keeps
// answering, and Escape or a quit ends the wait. GUI thread.
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "overlays/PictureFile.h"
#include "platform/Notice.h"

namespace quorlen {

// The file's picture; nothing when it cannot be read (see ReadPictureFile) or the wait was ended. Escape
// or a quit also ends a decode under way. `refusal`, when given, says why when it can.
std::optional<QImage> LoadPictureInBackground(const QString& path, PictureRefusal* refusal = nullptr);
// What the operator is told of a refusal; nothing for one that has no words of its own.
std::optional<Notice> NoticeOfRefusal(PictureRefusal refusal, const std::string& caption);
// One file's picture size (nothing when it cannot be read) and, where the program can tell, why not.
struct PictureSizeRead {
    std::optional<QSize> size;
    PictureRefusal refusal = PictureRefusal::None;
};
// Each file's picture size; nothing at all when the wait was ended.
std::optional<std::vector<PictureSizeRead>> ReadPictureSizesInBackground(const QStringList& paths);

// The picture as a viewer within `room` shows it (see ReadPictureForView).
std::optional<PictureView> LoadPictureForViewInBackground(const QString& path, QSize room);
// One pixel of the picture at its own size (see ReadPicturePixel).
std::optional<QRgb> ReadPicturePixelInBackground(const QString& path, QPoint at);

} // namespace quorlen
