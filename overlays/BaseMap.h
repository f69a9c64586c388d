#pragma once
// Background base maps of a wall: the pictures' placement, the frames that carry a picture to the device
// (a header, data chunks of 1470 bytes, an end), the upload of a list of pictures through the send queue,
// and the direct requests that show, hide, store and clear the base map.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/BaseMapFrames.h"
#include "overlays/UploadJob.h"

class QImage;

namespace quorlen {

class CAyncSendQueue;
class CCommunicateManager;

// The dialog offers one base map.
inline constexpr int kBaseMapNumber = 1;
inline constexpr int kBaseMapProgressMax = 1000;

// One row of the base-map list: a picture file and where it goes on the wall.
struct BaseMapRow {
    std::string path;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const BaseMapRow&) const = default;
};

// A picture chosen to be added, with its pixel size (0 × 0 when it cannot be read).
struct BaseMapPicture {
    std::string path;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The rows for newly added pictures, continuing after `last` (the list's last row, if any) on a wall
// `wallWidth` wide: a picture goes right of the one before until the row reaches the wall's width; the
// next then starts a row below the tallest picture of this addition (and of the row it continues).
std::vector<BaseMapRow> PlaceBaseMaps(const std::optional<BaseMapRow>& last, std::int32_t wallWidth,
                                      const std::vector<BaseMapPicture>& pictures);

// Red, green and blue of every pixel of the rectangle (0, 0, width, height), rows from the top; the
// alpha is dropped and colours are taken as stored. Nothing when the rectangle is not inside the picture.
std::optional<std::vector<unsigned char>> BaseMapPixels(const QImage& picture, std::int32_t width,
                                                        std::int32_t height);

// What an upload tells the operator.
enum class BaseMapUploadResult {
    Confirmed,   // every frame answered RTOK
    Unreadable,  // a picture could not be opened, or is smaller than its listed size
    Interrupted, // cancelled by the operator
    Refused,     // a frame was refused or not answered
};
std::string BaseMapUploadNotice(BaseMapUploadResult result);

// What an upload sees of the job that runs it.
struct BaseMapUploadControl : UploadControl {
    // 0 to kBaseMapProgressMax, after each full data frame.
    std::function<void(int)> progress;
};

// Queues one picture: header, data, end. 1 (nothing queued) when the picture cannot be opened or is
// smaller than the listed size, else 0. Once cancelled, no more data is produced; the header (when the
// cancel came first) and the end still go.
// `framesDone`/`framesTotal` drive the progress across a whole upload.
int UploadBaseMap(const BaseMapRow& row, int number, int wall, CAyncSendQueue& queue,
                  const BaseMapUploadControl& control, std::size_t& framesDone, std::size_t framesTotal);

// Queues every row in order and waits until the device answered each frame. A picture that cannot be
// opened clears the queue and ends the upload; after a cancel every further row still gets its header and
// end frames, without data, and the upload ends without waiting for them. Runs on a worker; the
// frames are tagged, so another thread's frames on the queue do not count. A wall outside 0 to 5 has no
// base map: nothing is queued and the upload counts as refused.
BaseMapUploadResult UploadBaseMapRows(const std::vector<BaseMapRow>& rows, int number, int wall,
                                      CAyncSendQueue& queue, const BaseMapUploadControl& control);

// ---- Direct requests (the link's GBGP, SBGI, CLBG and SVBG) ----

// From the GBGP reply: 1 base map 1 shown, 0 not shown, nothing when the reply holds two fields or fewer.
std::optional<int> ReadBaseMapDisplay(CCommunicateManager& link, int number, int wall);
// SBGI: `which` 1 or 2 shows that base map, 0 hides; the reply is not looked at.
void ShowBaseMap(CCommunicateManager& link, int which, int wall);
// True when the device answered RTOK.
bool ClearBaseMap(CCommunicateManager& link, int wall);
bool StoreBaseMap(CCommunicateManager& link, int number, int wall);

// The texts the operator is shown.
inline constexpr const char* kBaseMapStored = "固化成功!";
inline constexpr const char* kBaseMapNotStored = "固化失败";
inline constexpr const char* kBaseMapCleared = "清除成功!";
inline constexpr const char* kBaseMapNotCleared = "清除失败!";
inline constexpr const char* kBaseMapNoRows = "请添加底图!";
inline constexpr const char* kBaseMapCaption = "底图设置";
inline constexpr const char* kBaseMapBusyText = "正在设置底图,按ESC取消设置";

} // namespace quorlen
