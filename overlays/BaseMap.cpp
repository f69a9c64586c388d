#include "overlays/BaseMap.h"

#include <QImage>
#include <algorithm>

#include "link/AyncSendQueue.h"
#include "link/ChunkFrames.h"
#include "link/CommunicateManager.h"
#include "overlays/PictureFile.h"

namespace quorlen {

namespace {

BaseMapRect RectOf(const BaseMapRow& row) {
    return {row.x, row.y, row.width, row.height};
}

void Push(CAyncSendQueue& queue, const std::string& frame) {
    queue.Push(CAyncSendQueue::Frame(frame.begin(), frame.end()));
}

// The progress moves with the full frames only.
std::size_t FullFrameCount(const BaseMapRow& row) {
    if (row.width <= 0 || row.height <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height) * 3 /
           kBaseMapChunkBytes;
}

} // namespace

std::vector<BaseMapRow> PlaceBaseMaps(const std::optional<BaseMapRow>& last, std::int32_t wallWidth,
                                      const std::vector<BaseMapPicture>& pictures) {
    std::int64_t nextX = 0;
    std::int64_t nextY = 0;
    std::int64_t rowHeight = 0;
    if (last) {
        if (static_cast<std::int64_t>(last->x) + last->width >= wallWidth) {
            nextY = static_cast<std::int64_t>(last->y) + last->height;
        } else {
            // The new pictures share the last row: the next row starts below the tallest of them all.
            nextX = static_cast<std::int64_t>(last->x) + last->width;
            nextY = last->y;
            rowHeight = last->height;
        }
    }
    std::vector<BaseMapRow> rows;
    for (const BaseMapPicture& picture : pictures) {
        BaseMapRow row{picture.path, static_cast<std::int32_t>(nextX), static_cast<std::int32_t>(nextY),
                       picture.width, picture.height};
        rows.push_back(row);
        rowHeight = std::max<std::int64_t>(rowHeight, picture.height);
        if (nextX + picture.width >= wallWidth) {
            nextX = 0;
            nextY = row.y + rowHeight;
        } else {
            nextX += picture.width;
            nextY = row.y;
        }
    }
    return rows;
}

std::optional<std::vector<unsigned char>> BaseMapPixels(const QImage& picture, std::int32_t width,
                                                        std::int32_t height) {
    if (picture.isNull() || width < 0 || height < 0 || width > picture.width() || height > picture.height()) {
        return std::nullopt;
    }
    // Straight ARGB: the colours as stored, whatever the alpha. An opaque picture already has that layout
    // (its alpha byte is 0xFF), so it is read without a converted copy.
    const QImage::Format format = picture.format();
    const QImage argb = format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    unsigned char* out = pixels.data();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<unsigned char>(qRed(line[x]));
            *out++ = static_cast<unsigned char>(qGreen(line[x]));
            *out++ = static_cast<unsigned char>(qBlue(line[x]));
        }
    }
    return pixels;
}

std::string BaseMapUploadNotice(BaseMapUploadResult result) {
    switch (result) {
    case BaseMapUploadResult::Confirmed:
        return "底图设置成功!";
    case BaseMapUploadResult::Unreadable:
        return "图片打开失败！";
    case BaseMapUploadResult::Interrupted:
        return "底图设置中断!";
    case BaseMapUploadResult::Refused:
        break;
    }
    return "底图设置失败!";
}

int UploadBaseMap(const BaseMapRow& row, int number, int wall, CAyncSendQueue& queue,
                  const BaseMapUploadControl& control, std::size_t& framesDone, std::size_t framesTotal) {
    // After a cancel the device still gets the picture's header and end; only its data is left out. A row
    // that starts cancelled must not clear the queue: that would drop the earlier rows' end frames. Its
    // picture is still read, so an unreadable one is still reported; a read the cancel cut short counts
    // as a row that started cancelled.
    const bool startedCancelled = control.cancelled && control.cancelled();
    std::optional<QImage> picture =
        ReadPictureFile(row.path, startedCancelled ? std::function<bool()>{} : control.cancelled);
    const bool cancelledBefore = startedCancelled || (control.cancelled && control.cancelled());
    if (!picture && (startedCancelled || !cancelledBefore)) {
        return 1;
    }
    std::vector<unsigned char> pixels;
    if (picture && !cancelledBefore) {
        auto converted = BaseMapPixels(*picture, row.width, row.height);
        if (!converted) {
            return 1;
        }
        pixels = std::move(*converted);
    }
    picture.reset();
    Push(queue, BaseMapHeaderFrame(number, wall, RectOf(row)));
    const std::string head = BaseMapChunkHead(number, wall);
    for (std::size_t offset = 0; !cancelledBefore && offset < pixels.size(); offset += kBaseMapChunkBytes) {
        if (control.cancelled && control.cancelled()) {
            // Whatever of this picture was queued since the cancel goes too; its end frame still follows.
            queue.Clear();
            break;
        }
        Push(queue, ChunkFrame(head, pixels, offset, kBaseMapChunkBytes));
        if (pixels.size() - offset >= kBaseMapChunkBytes) {
            ++framesDone;
            if (control.progress && framesTotal > 0) {
                control.progress(static_cast<int>(std::min<std::size_t>(
                    framesDone * kBaseMapProgressMax / framesTotal, kBaseMapProgressMax)));
            }
        }
    }
    Push(queue, BaseMapEndFrame(number, wall, RectOf(row)));
    return 0;
}

BaseMapUploadResult UploadBaseMapRows(const std::vector<BaseMapRow>& rows, int number, int wall,
                                      CAyncSendQueue& queue, const BaseMapUploadControl& control) {
    if (BaseMapKey(number, wall).empty()) {
        return BaseMapUploadResult::Refused;
    }
    std::size_t framesTotal = 0;
    for (const BaseMapRow& row : rows) {
        framesTotal += FullFrameCount(row);
    }
    std::size_t framesDone = 0;
    TaggedUpload upload(queue);
    for (const BaseMapRow& row : rows) {
        if (UploadBaseMap(row, number, wall, queue, control, framesDone, framesTotal) != 0) {
            // Earlier pictures' frames not sent yet go too: the list stays half uploaded either way.
            queue.Clear();
            return BaseMapUploadResult::Unreadable;
        }
    }
    upload.StopTagging();
    if (!AwaitUploadAnswers(upload, control)) {
        return BaseMapUploadResult::Interrupted;
    }
    return upload.State().Confirmed() ? BaseMapUploadResult::Confirmed : BaseMapUploadResult::Refused;
}

std::optional<int> ReadBaseMapDisplay(CCommunicateManager& link, int number, int wall) {
    return link.CmdGBGP(number, wall);
}

void ShowBaseMap(CCommunicateManager& link, int which, int wall) {
    (void)link.CmdSBGI(which, wall);
}

bool ClearBaseMap(CCommunicateManager& link, int wall) {
    return link.CmdCLBG(wall);
}

bool StoreBaseMap(CCommunicateManager& link, int number, int wall) {
    return link.CmdSVBG(number, wall);
}

} // namespace quorlen
