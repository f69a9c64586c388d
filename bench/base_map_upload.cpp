// A 1920 × 1080 base map, loaded from its file, converted and uploaded to the simulator as the dialog's
// "set" does (UploadBaseMapRows on a background job: header, 4,232 data frames and the end frame through
// the send queue, done once the device answered every frame), side by side with a bare boost.asio client
// sending the same frames and waiting for each reply. Counters: upload_ms (load, conversion and upload),
// raw_ms, upload_vs_raw (upload time / raw time; target at most 1.2), convert_ms (loading and converting
// the picture alone, part of upload_ms), frames. Argument: the picture's file
// type (0 PNG, 1 BMP), as the dialog offers both.
//
// Thread shape: the upload's job converts and pushes while the queue's worker sends, and the benchmark's
// thread waits for the job, as the dialog's GUI thread does. The raw client sends from a background job of
// its own while the benchmark's thread waits for it in the same way, so both sides pay one hand-over to a
// worker and its join; the queue's hop from the converting job to its sending worker is the program's own
// cost and counts against it. The raw client's frames are built before its clock starts.
#include <benchmark/benchmark.h>

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "devsim/DeviceSimulator.h"
#include "devsim/SimOverlays.h"
#include "link/AyncSendQueue.h"
#include "link/BaseMapFrames.h"
#include "link/CommunicateManager.h"
#include "overlays/BaseMap.h"
#include "platform/BackgroundJob.h"
#include "widgets/EventLoop.h"

namespace quorlen {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kWall = 0;

// A picture with some texture, so the file's decoder has work as with a photograph.
QImage Pattern() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            line[x] = qRgb((x * 255) / kWidth, (y * 255) / kHeight, ((x ^ y) * 7) & 0xFF);
        }
    }
    return image;
}

class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }
    DeviceSimulator& Sim() { return m_sim; }
    // The device forgets the pictures and requests of the last round, so memory does not grow.
    void Forget() {
        m_sim.ClearRequests();
        m_overlays.Edit([](SimOverlays& d) { d.baseMaps[kWall].pictures.clear(); });
    }
    std::string PicturePath(int type) const { return type == 0 ? m_png : m_bmp; }

private:
    Bench() {
        InstallOverlayHandlers(m_sim, m_overlays);
        bench::ConnectToSimulator(m_sim);
        const std::filesystem::path home = std::getenv("QUORLEN_DATA_HOME");
        m_png = (home / "base-map.png").string();
        m_bmp = (home / "base-map.bmp").string();
        const QImage image = Pattern();
        if (!image.save(QString::fromStdString(m_png)) || !image.save(QString::fromStdString(m_bmp))) {
            throw std::runtime_error("the picture was not written");
        }
    }
    SimOverlayState m_overlays;
    DeviceSimulator m_sim;
    std::string m_png;
    std::string m_bmp;
};

// The frames the upload sends, as the raw client sends them.
std::vector<std::string> FramesOf(const std::string& path, const BaseMapRect& rect) {
    QImage picture;
    if (!picture.load(QString::fromStdString(path))) {
        return {};
    }
    const auto pixels = BaseMapPixels(picture, rect.width, rect.height);
    if (!pixels) {
        return {};
    }
    std::vector<std::string> frames = {BaseMapHeaderFrame(kBaseMapNumber, kWall, rect)};
    for (std::string& f : BaseMapDataFrames(kBaseMapNumber, kWall, *pixels)) {
        frames.push_back(std::move(f));
    }
    frames.push_back(BaseMapEndFrame(kBaseMapNumber, kWall, rect));
    return frames;
}

// The dialog's upload job, without its popup: the progress goes to a counter instead of the bar.
std::optional<BaseMapUploadResult> UploadAsTheDialogDoes(const std::vector<BaseMapRow>& rows,
                                                         std::atomic<int>& progress) {
    CAyncSendQueue& queue = GetCommunicateManager()->SendQueue();
    BackgroundJob job("base-map upload");
    return job.Run<BaseMapUploadResult>([&rows, &queue, &progress](JobControl& c) {
        BaseMapUploadControl control;
        static_cast<UploadControl&>(control) = UploadControlOfJob(c, queue);
        control.progress = [&progress](int value) { progress.store(value, std::memory_order_relaxed); };
        return UploadBaseMapRows(rows, kBaseMapNumber, kWall, queue, control);
    });
}

// The raw client's exchanges on a job of their own; false at the first frame not answered RTOK.
bool SendRaw(bench::RawClient& raw, const std::vector<std::string>& frames) {
    BackgroundJob job("raw base-map upload");
    const std::optional<bool> sent = job.Run<bool>([&raw, &frames](JobControl&) {
        for (const std::string& frame : frames) {
            if (!raw.Accepted(frame)) {
                return false;
            }
        }
        return true;
    });
    return sent.value_or(false);
}

void BM_BaseMapUploadVsRaw(benchmark::State& state) {
    Bench& bench = Bench::Get();
    bench::RawClient raw(bench.Sim().Port());
    const std::string path = bench.PicturePath(static_cast<int>(state.range(0)));
    const BaseMapRow row{path, 0, 0, kWidth, kHeight};
    const std::vector<std::string> frames = FramesOf(path, {0, 0, kWidth, kHeight});
    if (frames.empty()) {
        state.SkipWithError("the picture does not load");
        return;
    }
    SteadyClock::duration uploadTime{};
    SteadyClock::duration rawTime{};
    SteadyClock::duration convertTime{};
    std::int64_t rounds = 0;
    for (auto _ : state) {
        bench.Forget();
        std::atomic<int> progress = 0;
        const auto t0 = SteadyClock::now();
        const auto result = UploadAsTheDialogDoes({row}, progress);
        const auto t1 = SteadyClock::now();
        if (result != BaseMapUploadResult::Confirmed || progress.load() != kBaseMapProgressMax) {
            state.SkipWithError("the device did not confirm every frame");
            break;
        }

        bench.Forget();
        const auto t2 = SteadyClock::now();
        const bool sent = SendRaw(raw, frames);
        const auto t3 = SteadyClock::now();
        if (!sent) {
            state.SkipWithError("raw frame refused");
            break;
        }
        // What of the upload's time is the picture's loading and conversion alone, before its first frame.
        const auto t4 = SteadyClock::now();
        QImage picture;
        if (!picture.load(QString::fromStdString(path)) || !BaseMapPixels(picture, kWidth, kHeight)) {
            state.SkipWithError("the picture does not load");
            break;
        }
        convertTime += SteadyClock::now() - t4;
        uploadTime += t1 - t0;
        rawTime += t3 - t2;
        ++rounds;
    }
    if (rounds > 0) {
        auto ms = [rounds](SteadyClock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(rounds);
        };
        state.counters["upload_ms"] = ms(uploadTime);
        state.counters["raw_ms"] = ms(rawTime);
        state.counters["convert_ms"] = ms(convertTime);
        state.counters["upload_vs_raw"] = ms(uploadTime) / ms(rawTime);
        state.counters["frames"] = static_cast<double>(frames.size() - 2);
    }
}
BENCHMARK(BM_BaseMapUploadVsRaw)->ArgName("bmp")->Arg(0)->Arg(1)->UseRealTime()->MinTime(5.0);

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::unique_ptr<QGuiApplication> app = quorlen::MakeGuiApplication(argc, argv);
    return quorlen::bench::RunInContext(argc, argv);
}
