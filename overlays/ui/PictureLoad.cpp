#include "overlays/ui/PictureLoad.h"

#include "overlays/PictureFile.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

std::optional<QImage> LoadPictureInBackground(const QString& path) {
    BackgroundJob job("picture read");
    job.SetPopup(kPictureReadBusyText);
    const std::string file = path.toStdString();
    std::optional<std::optional<QImage>> read = job.Run<std::optional<QImage>>(
        [&file](JobControl& c) { return ReadPictureFile(file, [&c] { return c.Cancelled(); }); });
    return read ? *read : std::nullopt;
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
