// A two-line, 1920-pixel-wide text subtitle: drawn and packed into its one-bit bitmap, then downloaded to
// the simulator as the dialog does (STLT, WTLD frames, STLZ, STLC through the send queue, done once the
// device answered every frame), side by side with a bare boost.asio client sending the same frames and
// waiting for each reply. Counters: render_ms, upload_ms, raw_ms, upload_vs_raw (upload time / raw time;
// target at most 1.2), frames.
// The queue's worker sends on a thread of its own while the benchmark's thread only waits for it, as the
// dialog's GUI thread does; the raw client sends and waits on the benchmark's thread.
#include <benchmark/benchmark.h>

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <QGuiApplication>
#include <array>
#include <boost/asio.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/ChunkFrames.h"
#include "link/CommunicateManager.h"
#include "overlays/OneBitBitmap.h"
#include "overlays/SubtitleUpload.h"
#include "shell/AppContext.h"
#include "widgets/EventLoop.h"

namespace quorlen {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The real font draws the lines; each line counts as 1920 pixels wide.
class WideLines : public TextMeasure {
public:
    explicit WideLines(QFont font) : m_font(std::move(font)) {}
    QFont Font() const override { return m_font; }
    QSize Measure(const QString&) const override { return {1920, 96}; }

private:
    QFont m_font;
};

class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }
    DeviceSimulator& Sim() { return m_sim; }

private:
    Bench() {
        InstallOverlayHandlers(m_sim, m_overlays);
        bench::ConnectToSimulator(m_sim);
    }
    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
};

// The frames the download sends, as the raw client sends them.
std::vector<std::string> FramesOf(const OneBitBitmap& bits, int textWidth, int textHeight) {
    const std::string key = "1A";
    std::vector<std::string> frames;
    frames.push_back("<STLT," + key + "," + std::to_string(bits.width) + "," + std::to_string(bits.height) +
                     "," + std::to_string(textWidth) + "," + std::to_string(textHeight) + ",1>");
    for (std::string& f : ChunkFrames("<WTLD," + key + ",", bits.bytes)) {
        frames.push_back(std::move(f));
    }
    frames.push_back("<STLZ," + key + "," + std::to_string(bits.width) + "," + std::to_string(bits.height) +
                     ">");
    frames.push_back("<STLC," + key + ",0,16711680>");
    return frames;
}

void BM_SubtitleUploadVsRaw(benchmark::State& state) {
    Bench& bench = Bench::Get();
    bench::RawClient raw(bench.Sim().Port());
    const WideLines measure(OverlayFont("新宋体", 70, 96));
    Clock::duration renderTime{};
    Clock::duration uploadTime{};
    Clock::duration rawTime{};
    std::int64_t rounds = 0;
    std::size_t frameCount = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const TextCanvas canvas =
            RenderTextCanvas(QStringLiteral("第一行字幕 Subtitle line one\n第二行 line two"), measure);
        const OneBitBitmap bits = BitmapOfCanvas(canvas.image);
        const auto t1 = Clock::now();

        SubtitleUpload upload(*GetCommunicateManager(), GetCommunicateManager()->SendQueue());
        const SubtitleUploadRequest request{.wall = 0,
                                            .index = 0,
                                            .bitmap = &bits,
                                            .text = true,
                                            .textWidth = canvas.image.width(),
                                            .textHeight = canvas.image.height(),
                                            .backColour = 0,
                                            .textColour = 0xFF0000};
        if (upload.Send(request) != SubtitleUpload::Step::Queued) {
            state.SkipWithError("not queued");
            break;
        }
        while (!upload.State().Done()) {
            std::this_thread::yield();
        }
        const auto t2 = Clock::now();
        if (!upload.State().Confirmed()) {
            state.SkipWithError("the device did not confirm every frame");
            break;
        }

        const auto frames = FramesOf(bits, canvas.image.width(), canvas.image.height());
        const auto t3 = Clock::now();
        for (const std::string& frame : frames) {
            if (!raw.Accepted(frame)) {
                state.SkipWithError("raw frame refused");
                break;
            }
        }
        const auto t4 = Clock::now();
        renderTime += t1 - t0;
        uploadTime += t2 - t1;
        rawTime += t4 - t3;
        frameCount = frames.size();
        ++rounds;
    }
    if (rounds > 0) {
        auto ms = [rounds](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(rounds);
        };
        state.counters["render_ms"] = ms(renderTime);
        state.counters["upload_ms"] = ms(uploadTime);
        state.counters["raw_ms"] = ms(rawTime);
        state.counters["upload_vs_raw"] = ms(uploadTime) / ms(rawTime);
        state.counters["frames"] = static_cast<double>(frameCount);
    }
}
BENCHMARK(BM_SubtitleUploadVsRaw)->UseRealTime()->MinTime(3.0);

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QGuiApplication> app = quorlen::MakeGuiApplication(argc, argv);
    return quorlen::bench::RunInContext(argc, argv);
}
