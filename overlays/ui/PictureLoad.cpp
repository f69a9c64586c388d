/*
 * Wraps the picture readers in a background job behind the busy popup. Each public function
 * captures its paths as std::string and hands a reading lambda to readInBackground. That helper
 * passes the job's cancel check on as a plain callable and folds "the job ended" and "the reader
 * found nothing" into one empty optional. NoticeOfRefusal turns a refusal reason into a warning
 * notice with its own wording.
 */
#include "overlays/ui/PictureLoad.h"

#include <functional>
#include <string>

#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

// Runs `read` behind the busy popup; nothing when it read nothing or the wait was ended. After Escape the
// read is abandoned and ends alone at its next look at the cancel: it owns what it reads.
template <typename T, typename Read> std::optional<T> readInBackground(Read read) {
    BackgroundJob job("picture read");
    job.SetPopup(kPictureReadBusyText);
    // The outer optional is empty when the job was ended and the inner one when the reader
    // returned nothing; the line below merges the two.
    std::optional<std::optional<T>> result = job.Run<std::optional<T>>(
        [read = std::move(read)](JobControl& c) { return read([&c] { return c.Cancelled(); }); });
    return result ? *result : std::nullopt;
}

} // namespace

std::optional<QImage> LoadPictureInBackground(const QString& path, PictureRefusal* refusal) {
    // Bundles the image with its reason, so the reason survives the trip back from the job even
    // when there is no image.
    struct Read {
        std::optional<QImage> image;
        PictureRefusal why = PictureRefusal::None;
    };
    std::optional<Read> read = readInBackground<Read>(
        [file = path.toStdString()](const std::function<bool()>& cancelled) -> std::optional<Read> {
            Read r;
            r.image = ReadPictureFile(file, cancelled, &r.why);
            return r;
        });
    if (refusal != nullptr) {
        *refusal = read ? read->why : PictureRefusal::None;
    }
    return read ? std::move(read->image) : std::nullopt;
}

std::optional<Notice> NoticeOfRefusal(PictureRefusal refusal, const std::string& caption) {
    switch (refusal) {
    case PictureRefusal::None:
        return std::nullopt;
    case PictureRefusal::TooManyScans:
        return Notice::FromPack("BgImageSet", "strTooManyScans",
                                "The picture is a progressive JPEG of more than 100 scans; it is not read.",
                                MsgIcon::Warning, caption);
    case PictureRefusal::UnknownFormat:
        return Notice::FromPack("BgImageSet", "strPictureFormatUnknown",
                                "The file is not a JPEG, PNG, BMP, GIF or ICO picture; it is not read.",
                                MsgIcon::Warning, caption);
    case PictureRefusal::TooMuchExtraData:
        return Notice::FromPack("BgImageSet", "strPictureTooMuchData",
                                "The picture carries more than 256 KB of text, colour profile or other data "
                                "besides the image; it is not read.",
                                MsgIcon::Warning, caption);
    case PictureRefusal::Damaged:
        return Notice::FromPack("BgImageSet", "strPictureDamaged",
                                "The picture file is damaged or incomplete; it is not read.",
                                MsgIcon::Warning, caption);
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

std::optional<PictureView> LoadPictureForViewInBackground(const QString& path, QSize room) {
    return readInBackground<PictureView>(
        [file = path.toStdString(), room](const std::function<bool()>& cancelled) {
            return ReadPictureForView(file, room, cancelled);
        });
}

std::optional<QRgb> ReadPicturePixelInBackground(const QString& path, QPoint at) {
    return readInBackground<QRgb>([file = path.toStdString(), at](const std::function<bool()>& cancelled) {
        return ReadPicturePixel(file, at, cancelled);
    });
}

// Converts every path before the job starts, so the worker reads only its own strings.
std::optional<std::vector<PictureSizeRead>> ReadPictureSizesInBackground(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) {
        files.push_back(path.toStdString());
    }
    using Sizes = std::vector<PictureSizeRead>;
    return readInBackground<Sizes>(
        [files = std::move(files)](const std::function<bool()>& cancelled) -> std::optional<Sizes> {
            Sizes sizes;
            for (const std::string& file : files) {
                // The cancel check between files stops a long list early; the whole result is then
                // nothing, not a partial list.
                if (cancelled()) {
                    return std::nullopt;
                }
                PictureSizeRead read;
                // An unreadable file keeps its reason next to an empty size and does not stop the
                // files after it.
                read.size = ReadPictureSize(file, cancelled, &read.refusal);
                sizes.push_back(read);
            }
            return sizes;
        });
}

} // namespace quorlen
