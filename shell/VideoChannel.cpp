#include "shell/VideoChannel.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/GuardedValue.h"
#include "platform/Notice.h"
#include "platform/WorkerThread.h"

namespace quorlen {

namespace {

// One crop: its registrations in the order they were made and the buffer its pixels are packed into,
// sized for the whole crop when the crop was first registered.
struct CropEntry {
    std::vector<IVideoSink*> sinks;
    std::vector<std::uint8_t> buffer;
};

struct Channel {
    std::mutex control; // start and stop, one at a time
    std::string url;
    std::atomic<bool> running{false}; // cleared to make the decode thread end
    std::atomic<bool> alive{false};   // the decode thread has not ended yet
    WorkerThread thread;

    std::mutex lock; // the table and everything done with its sinks
    std::map<CropRect, CropEntry> targets;

    std::atomic<std::uint64_t> decoded{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> packed{0};
};

// Never destroyed: a decode thread or a late sink may still reach its channel while the process ends.
Channel* Channels() {
    static Channel* const channels = new Channel[kVideoChannelCount];
    return channels;
}

Channel* ChannelAt(int index) {
    return index >= 0 && index < kVideoChannelCount ? &Channels()[index] : nullptr;
}

std::atomic<std::int64_t> g_openLimitSeconds{30};

// A decode thread's word to the operator: posted, the thread goes on.
void postText(const std::string& text) {
    quorlen::PostNotice(Notice{text});
}

struct InterruptContext {
    Channel* channel = nullptr;
    Clock::TimePoint openStart;
    bool opened = false;
};

// A stop aborts whatever FFmpeg waits for; before the stream is open, so does the open limit.
int DecodeInterruptCallback(void* opaque) {
    const auto* context = static_cast<const InterruptContext*>(opaque);
    if (!context->channel->running.load()) {
        return 1;
    }
    if (context->opened) {
        return 0;
    }
    const auto limit = std::chrono::seconds(g_openLimitSeconds.load());
    return GetClock()->Now() - context->openStart > limit ? 1 : 0;
}

// Packs every crop of the table once from the BGRA picture and hands it to the crop's sinks. The part of
// a crop outside the picture is left out.
void DistributePicture(Channel& c, const std::uint8_t* picture, int stride, int width, int height) {
    for (auto& [crop, entry] : c.targets) {
        const int left = std::clamp(crop.left, 0, width);
        const int top = std::clamp(crop.top, 0, height);
        const int right = std::clamp(crop.right, 0, width);
        const int bottom = std::clamp(crop.bottom, 0, height);
        if (right <= left || bottom <= top) {
            continue;
        }
        const int w = right - left;
        const int h = bottom - top;
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        std::uint8_t* out = entry.buffer.data();
        for (int y = top; y < bottom; ++y) {
            std::memcpy(out,
                        picture + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                            static_cast<std::size_t>(left) * 4,
                        rowBytes);
            out += rowBytes;
        }
        c.packed.fetch_add(1);
        for (IVideoSink* sink : entry.sinks) {
            if (!DebugOutputWanted()) {
                sink->Present(entry.buffer.data(), w, h);
                continue;
            }
            // Work done, not the program's time: the real clock measures it.
            const auto start = std::chrono::steady_clock::now();
            sink->Present(entry.buffer.data(), w, h);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            char line[64];
            std::snprintf(line, sizeof line, "贴图耗费时间:%f毫秒\n", took.count());
            DebugOutput(line);
        }
    }
}

// The decoder's state for one start; everything is released when it goes out of scope.
struct DecodeSession {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::vector<std::uint8_t> bgra; // the whole picture, allocated again only when its size changes
    int width = 0;
    int height = 0;

    ~DecodeSession() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }
};

// False for a picture larger than a card sends: the stream is then given up.
bool OnPicture(Channel& c, DecodeSession& s) {
    if (!PictureSizeAllowed(s.frame->width, s.frame->height)) {
        postText(PictureTooLargeText(s.frame->width, s.frame->height));
        return false;
    }
    c.decoded.fetch_add(1);
    std::unique_lock table(c.lock, std::try_to_lock);
    if (!table.owns_lock()) {
        c.dropped.fetch_add(1);
        return true;
    }
    const AVFrame* f = s.frame;
    if (c.targets.empty() || f->width <= 0 || f->height <= 0) {
        return true;
    }
    s.scaler =
        sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                             f->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) {
        return true;
    }
    if (f->width != s.width || f->height != s.height) {
        s.width = f->width;
        s.height = f->height;
        s.bgra.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4, 0);
    }
    std::uint8_t* dst[4] = {s.bgra.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {s.width * 4, 0, 0, 0};
    sws_scale(s.scaler, f->data, f->linesize, 0, f->height, dst, dstStride);
    DistributePicture(c, s.bgra.data(), s.width * 4, s.width, s.height);
    return true;
}

// The decoders allocate no frame of more pixels than the largest picture with its width rounded up to
// their row alignment and its height to whole macroblocks; the exact width and height are checked on
// every picture.
constexpr std::int64_t kMaxDecodedPixels =
    static_cast<std::int64_t>(kMaxPictureWidth + 64) * (kMaxPictureHeight + 16);

// What DecodeChannel returns for a stream whose pictures are too large; the notice is posted already.
constexpr int kPictureRefused = 2;

// Opens, decodes and distributes one stream until it ends or the channel is stopped. 0 after a normal
// end, 1 when the stream could not be opened or decoded, kPictureRefused.
int DecodeChannel(Channel& c, const std::string& url) {
    DecodeSession s;
    s.input = avformat_alloc_context();
    if (s.input == nullptr) {
        postText("出错了!");
        return 1;
    }
    InterruptContext interrupt{&c, GetClock()->Now(), false};
    s.input->interrupt_callback.callback = DecodeInterruptCallback;
    s.input->interrupt_callback.opaque = &interrupt;
    if (avformat_open_input(&s.input, url.c_str(), nullptr, nullptr) < 0) {
        s.input = nullptr; // freed by the failed open
        return 1;
    }
    interrupt.opened = true;
    // The decoders that probe the stream allocate no larger frame than ours will.
    std::vector<AVDictionary*> probeOptions(s.input->nb_streams, nullptr);
    for (AVDictionary*& options : probeOptions) {
        av_dict_set_int(&options, "max_pixels", kMaxDecodedPixels, 0);
    }
    const int found =
        avformat_find_stream_info(s.input, probeOptions.empty() ? nullptr : probeOptions.data());
    for (AVDictionary*& options : probeOptions) {
        av_dict_free(&options);
    }
    if (found < 0) {
        if (c.running.load()) {
            postText("avformat_find_stream_info error");
        }
        return 1;
    }
    int videoStream = -1;
    for (unsigned i = 0; i < s.input->nb_streams; ++i) {
        if (s.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStream = static_cast<int>(i);
        }
    }
    if (videoStream < 0) {
        return 1;
    }
    av_read_play(s.input);

    // The cards send H.264 whatever their stream announces.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        postText("avcodec_find_decoder error");
        return 1;
    }
    s.decoder = avcodec_alloc_context3(codec);
    if (s.decoder == nullptr ||
        avcodec_parameters_to_context(s.decoder, s.input->streams[videoStream]->codecpar) < 0) {
        postText("avcodec_open2 error");
        return 1;
    }
    s.decoder->codec_id = AV_CODEC_ID_H264;
    s.decoder->codec_type = AVMEDIA_TYPE_VIDEO;
    // The size the stream announces, when it does: refused before the decoder opens.
    if (!PictureSizeAllowed(s.decoder->width, s.decoder->height)) {
        postText(PictureTooLargeText(s.decoder->width, s.decoder->height));
        return kPictureRefused;
    }
    s.decoder->max_pixels = kMaxDecodedPixels;
    if (avcodec_open2(s.decoder, codec, nullptr) < 0) {
        postText("avcodec_open2 error");
        return 1;
    }
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr) {
        postText("出错了!");
        return 1;
    }
    while (c.running.load() && av_read_frame(s.input, s.packet) >= 0) {
        if (s.packet->stream_index == videoStream && avcodec_send_packet(s.decoder, s.packet) >= 0) {
            while (avcodec_receive_frame(s.decoder, s.frame) >= 0) {
                const bool taken = OnPicture(c, s);
                av_frame_unref(s.frame);
                if (!taken) {
                    av_packet_unref(s.packet);
                    return kPictureRefused;
                }
            }
        }
        av_packet_unref(s.packet);
    }
    return 0;
}

void VideoChannelThread(Channel* c, std::string url, const std::function<void()>& onConnectFailure) {
    av_log_set_level(AV_LOG_QUIET);
    const int result = DecodeChannel(*c, url);
    // A stop is no connection failure: the operator asked for it.
    if (result == 1 && c->running.load()) {
        if (onConnectFailure) {
            onConnectFailure();
        } else {
            postText("Connect Error!");
        }
    }
    c->alive.store(false);
}

void JoinThread(Channel& c) {
    c.thread.Join();
}

} // namespace

namespace {
std::atomic<bool> g_decodersStarted{false};
} // namespace

void StartVideoDecoders() {
    // The network layer counts its starts, so one more after a test's reset does no harm.
    if (!g_decodersStarted.exchange(true)) {
        avformat_network_init();
    }
}

void ForgetVideoDecodersStarted() {
    g_decodersStarted.store(false);
}

bool VideoDecodersStarted() {
    return g_decodersStarted.load();
}

int StartVideoChannel(int channel, const std::string& url, std::function<void()> onConnectFailure) {
    Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        return 0;
    }
    std::lock_guard control(c->control);
    if (c->alive.load() && c->running.load()) {
        return 0;
    }
    c->running.store(false);
    JoinThread(*c);
    c->url = url.substr(0, 255);
    c->running.store(true);
    c->alive.store(true);
    if (!c->thread.Start(
            "video channel " + std::to_string(channel),
            [c, url = c->url, failed = std::move(onConnectFailure)] { VideoChannelThread(c, url, failed); },
            [c] { c->running.store(false); })) {
        c->running.store(false);
        c->alive.store(false);
    }
    return 0;
}

void StopVideoChannel(int channel) {
    Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        return;
    }
    std::lock_guard control(c->control);
    c->running.store(false);
    {
        std::lock_guard table(c->lock);
        c->targets.clear();
    }
    JoinThread(*c);
}

bool IsVideoChannelRunning(int channel) {
    const Channel* c = ChannelAt(channel);
    return c != nullptr && c->alive.load() && c->running.load();
}

bool AddDisplayTarget(int channel, int left, int top, int right, int bottom, IVideoSink* sink) {
    Channel* c = ChannelAt(channel);
    const CropRect crop{left, top, right, bottom};
    if (c == nullptr || sink == nullptr || crop.IsEmpty()) {
        return false;
    }
    // Made before the lock: the decoder should not wait for an allocation.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(crop.Width()) *
                                     static_cast<std::size_t>(crop.Height()) * 4);
    std::lock_guard table(c->lock);
    CropEntry& entry = c->targets[crop];
    if (entry.buffer.empty()) {
        entry.buffer = std::move(buffer);
    }
    entry.sinks.push_back(sink);
    return true;
}

bool AddDisplayTargetForWindow(int channel, int left, int top, int right, int bottom, IVideoSink* sink) {
    return AddDisplayTarget(channel, left, top, right, bottom, sink);
}

void RemoveDisplayTarget(int channel, const IVideoSink* sink) {
    Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        return;
    }
    std::lock_guard table(c->lock);
    for (auto it = c->targets.begin(); it != c->targets.end(); ++it) {
        auto& sinks = it->second.sinks;
        const auto found = std::find(sinks.begin(), sinks.end(), sink);
        if (found != sinks.end()) {
            sinks.erase(found);
            if (sinks.empty()) {
                c->targets.erase(it);
            }
            return;
        }
    }
}

void RemoveDisplayTargets(int channel, std::span<const IVideoSink* const> sinks) {
    for (const IVideoSink* sink : sinks) {
        RemoveDisplayTarget(channel, sink);
    }
}

void RemoveDisplayTargetThen(int channel, std::span<const IVideoSink* const> sinks,
                             const std::function<void()>& then) {
    RemoveDisplayTargets(channel, sinks);
    if (then) {
        then();
    }
}

void RemoveSinkEverywhere(const IVideoSink* sink) {
    for (int i = 0; i < kVideoChannelCount; ++i) {
        Channel& c = Channels()[i];
        std::lock_guard table(c.lock);
        for (auto it = c.targets.begin(); it != c.targets.end();) {
            std::erase(it->second.sinks, sink);
            it = it->second.sinks.empty() ? c.targets.erase(it) : std::next(it);
        }
    }
}

std::size_t DisplayTargetCount(int channel) {
    Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        return 0;
    }
    std::lock_guard table(c->lock);
    std::size_t count = 0;
    for (const auto& [crop, entry] : c->targets) {
        count += entry.sinks.size();
    }
    return count;
}

VideoChannelCounters GetVideoChannelCounters(int channel) {
    const Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        return {};
    }
    return {c->decoded.load(), c->dropped.load(), c->packed.load()};
}

std::unique_lock<std::mutex> HoldVideoChannelTargets(int channel) {
    Channel* c = ChannelAt(channel);
    return c == nullptr ? std::unique_lock<std::mutex>() : std::unique_lock<std::mutex>(c->lock);
}

void SetVideoOpenLimit(std::chrono::seconds limit) {
    g_openLimitSeconds.store(limit.count());
}

std::chrono::seconds GetVideoOpenLimit() {
    return std::chrono::seconds(g_openLimitSeconds.load());
}

bool PictureSizeAllowed(int width, int height) {
    return width <= kMaxPictureWidth && height <= kMaxPictureHeight;
}

std::string PictureTooLargeText(int width, int height) {
    return "Picture too large: " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
           std::to_string(kMaxPictureWidth) + "x" + std::to_string(kMaxPictureHeight) + ")!";
}

std::string HResultText(std::int32_t code) {
    static const std::map<std::uint32_t, const char*> kTexts = {
        {0x00000000u, "无执行错误"},         {0x00000001u, "无执行错误"},   {0x80004005u, "语法错误"},
        {0x80070057u, "一个或多个参数无效"}, {0x80004002u, "不支持此接口"}, {0x80004001u, "未实现"},
        {0x8007000Eu, "未能分配所需的内存"}, {0x80004003u, "无效的指针"},   {0x8000FFFFu, "未知错误"},
        {0x80070006u, "无效句柄"},           {0x80004004u, "执行被取消"},   {0x80070005u, "禁止访问"},
        {0x8000000Au, "执行被挂起"},
    };
    const auto it = kTexts.find(static_cast<std::uint32_t>(code));
    return std::to_string(code) + " - " + (it == kTexts.end() ? "" : it->second);
}

} // namespace quorlen
