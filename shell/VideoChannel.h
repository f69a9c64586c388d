#pragma once
// Video channels: one per preview card, each decoding the card's RTSP stream on a thread of its own and
// handing parts of every picture (crop rectangles) to the sinks registered for them.
//
// The decode thread never touches a widget. Under the channel's table lock, which it only tries (a busy
// lock drops the picture), it packs each crop once into a buffer made when the crop was first registered
// and hands that buffer to every sink of the crop; the sink copies it and schedules its own repaint.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace quorlen {

inline constexpr int kVideoChannelCount = 4;

// The largest picture a preview card sends. A stream that announces or delivers a larger one is refused
// before anything is allocated for its pictures, with the notice PictureTooLargeText: a hostile stream
// could otherwise claim about a gigabyte of frames per channel.
inline constexpr int kMaxPictureWidth = 4096;
inline constexpr int kMaxPictureHeight = 2160;
// False only for a picture wider or higher than that; an empty one draws nothing anyway.
bool PictureSizeAllowed(int width, int height);
// "Picture too large: WxH (at most 4096x2160)!"
std::string PictureTooLargeText(int width, int height);

// Pixels of the decoded picture; right and bottom exclusive. Ordered by left, top, right, bottom.
struct CropRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    auto operator<=>(const CropRect&) const = default;
};

class IVideoSink {
public:
    virtual ~IVideoSink() = default;
    // On a decode thread, with the channel's table locked: the newest picture of the crop, BGRA rows of
    // width × 4 bytes each. Copy what is needed and return; never call into the channels from here.
    virtual void Present(const std::uint8_t* bgra, int width, int height) = 0;
};

// Readies the decoders once per process (FFmpeg's network layer); later calls do nothing.
void StartVideoDecoders();
bool VideoDecodersStarted();
// Tests: the next start is a first one again.
void ForgetVideoDecodersStarted();

// Starts decoding `url` on the channel's thread; does not wait for the stream. A channel that is
// running already is left as it is. Returns 0.
// `onConnectFailure`, when given, runs on the decode thread in place of the "Connect Error!" notice
// when the stream cannot be opened or read; it must only hand the news on.
int StartVideoChannel(int channel, const std::string& url, std::function<void()> onConnectFailure = {});
// Asks the decode thread to end (also while it waits for a silent stream), releases every target of the
// channel and waits for the thread. A channel that is not running returns at once.
void StopVideoChannel(int channel);
bool IsVideoChannelRunning(int channel);

// Registers `sink` for the crop. Each registration is a target of its own, so a sink may be registered
// more than once. Refused (false) for a null sink, an empty crop or a channel outside 0..3.
bool AddDisplayTarget(int channel, int left, int top, int right, int bottom, IVideoSink* sink);
bool AddDisplayTargetForWindow(int channel, int left, int top, int right, int bottom, IVideoSink* sink);
// Removes the first registration of `sink` in table order (crops in order, then registrations in the
// order they were made). Nothing happens when there is none.
void RemoveDisplayTarget(int channel, const IVideoSink* sink);
void RemoveDisplayTargets(int channel, std::span<const IVideoSink* const> sinks);
void RemoveDisplayTargetThen(int channel, std::span<const IVideoSink* const> sinks,
                             const std::function<void()>& then);
// Every registration of `sink` on every channel; a sink calls it before it goes away.
void RemoveSinkEverywhere(const IVideoSink* sink);
std::size_t DisplayTargetCount(int channel);

struct VideoChannelCounters {
    std::uint64_t decoded = 0; // pictures the decoder delivered
    std::uint64_t dropped = 0; // of those, the ones that met a held table
    std::uint64_t packed = 0;  // crops packed
};
VideoChannelCounters GetVideoChannelCounters(int channel);
// Holds the channel's table: registrations wait and the decoder drops its pictures meanwhile.
std::unique_lock<std::mutex> HoldVideoChannelTargets(int channel);

// How long a stream may take to open before the channel gives up (30 seconds unless set).
void SetVideoOpenLimit(std::chrono::seconds limit);
std::chrono::seconds GetVideoOpenLimit();

// "%ld - %s": the result code as a signed number and its text; unknown codes have an empty text.
std::string HResultText(std::int32_t code);

} // namespace quorlen
