#include "overlays/ui/PictureLoad.h"

#include <functional>
#include <string>

#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

// Runs `read` behind the busy popup; nothing when it read nothing or the wait was ended.
template <typename T, typename Read> std::optional<T> readInBackground(Read read) {
    BackgroundJob job("picture read");
    job.SetPopup(kPictureReadBusyText);
    std::optional<std::optional<T>> result =
        job.Run<std::optional<T>>([&read](JobControl& c) { return read([&c] { return c.Cancelled(); }); });
    return result ? *result : std::nullopt;
}

} // namespace

std::optional<QImage> LoadPictureInBackground(const QString& path, PictureRefusal* refusal) {
    const std::string file = path.toStdString();
    // Written by the work, read once the job has ended.
    PictureRefusal why = PictureRefusal::None;
    std::optional<QImage> image = readInBackground<QImage>(
        [&](const std::function<bool()>& cancelled) { return ReadPictureFile(file, cancelled, &why); });
    if (refusal != nullptr) {
        *refusal = why;
    }
    return image;
}

std::optional<Notice> NoticeOfRefusal(PictureRefusal refusal, const std::string& caption) {
    if (refusal != PictureRefusal::TooManyScans) {
        return std::nullopt;
    }
    return Notice::FromPack("BgImageSet", "strTooManyScans",
                            "The picture is a progressive JPEG of more than 100 scans; it is not read.",
                            MsgIcon::Warning, caption);
}

std::optional<PictureView> LoadPictureForViewInBackground(const QString& path, QSize room) {
    const std::string file = path.toStdString();
    return readInBackground<PictureView>(
        [&](const std::function<bool()>& cancelled) { return ReadPictureForView(file, room, cancelled); });
}

std::optional<QRgb> ReadPicturePixelInBackground(const QString& path, QPoint at) {
    const std::string file = path.toStdString();
    return readInBackground<QRgb>(
        [&](const std::function<bool()>& cancelled) { return ReadPicturePixel(file, at, cancelled); });
}

std::optional<std::vector<std::optional<QSize>>> ReadPictureSizesInBackground(const QStringList& paths) {
    BackgroundJob job("picture read");
    job.SetPopup(kPictureReadBusyText);
    std::vector<std::string> files;
    for (const QString& path : paths) {
        files.push_back(path.toStdString());
    }
    using Sizes = std::vector<std::optional<QSize>>;
    std::optional<std::optional<Sizes>> read = job.Run<std::optional<Sizes>>([&files](JobControl& c) {
        Sizes sizes;
        for (const std::string& file : files) {
            if (c.Cancelled()) {
                return std::optional<Sizes>();
            }
            sizes.push_back(ReadPictureSize(file, [&c] { return c.Cancelled(); }));
        }
        return std::optional(std::move(sizes));
    });
    return read ? *read : std::nullopt;
}

} // namespace quorlen
