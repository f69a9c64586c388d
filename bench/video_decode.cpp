// Decoding four preview streams: four RTSP fixtures serve 1920 x 1080 at 25 pictures a second on
// 127.0.0.11 to 14; four channels each feed 16 sinks (a 4 x 4 grid of crops). Reports our process's CPU
// time per decoded picture beside that of the ffmpeg command decoding the same streams to BGRA, and the
// ratio of the two. Both decode each stream on one thread: a channel decodes and converts on its own
// thread, so ffmpeg is held to one decoding and one filter thread (its default, a thread per CPU, spends
// CPU time on the hand-overs between them).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/video/RtspFixture.h"
#include "video/VideoChannel.h"

namespace quorlen {
namespace {

constexpr int kStreams = 4;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPictures = 125; // five seconds of each stream

// What a live picture widget does with a picture: one copy into its own buffer.
class CopyingSink : public IVideoSink {
public:
    ~CopyingSink() override { RemoveSinkEverywhere(this); }
    void Present(const std::uint8_t* bgra, int width, int height) override {
        m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        std::memcpy(m_pixels.data(), bgra, m_pixels.size());
    }

private:
    std::vector<std::uint8_t> m_pixels;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU seconds of ffmpeg decoding `pictures` of each stream to BGRA, all streams at once; negative when
// the command cannot run.
double FfmpegCpuSeconds(const std::vector<std::string>& urls, int pictures) {
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    std::vector<pid_t> children;
    for (const std::string& url : urls) {
        // One decoding and one filter thread, as a channel has.
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-filter_threads", "1"};
        args.insert(args.end(), {"-threads", "1", "-i", url, "-frames:v", std::to_string(pictures)});
        args.insert(args.end(), {"-pix_fmt", "bgra", "-f", "null", "-"});
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
            return -1;
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok ? CpuSeconds(RUSAGE_CHILDREN) - before : -1;
}

void BM_FourPreviewStreams(benchmark::State& state) {
    std::vector<std::unique_ptr<test::RtspFixture>> fixtures;
    std::vector<std::string> urls;
    for (int s = 0; s < kStreams; ++s) {
        fixtures.push_back(std::make_unique<test::RtspFixture>(
            std::vector<std::string>{"--size", "1920x1080", "--rate", "25"},
            "127.0.0." + std::to_string(11 + s)));
        if (!fixtures.back()->Ready()) {
            state.SkipWithError("the RTSP fixture did not start");
            return;
        }
        urls.push_back(fixtures.back()->Url());
    }
    std::vector<std::unique_ptr<CopyingSink>> sinks;
    for (int s = 0; s < kStreams; ++s) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                sinks.push_back(std::make_unique<CopyingSink>());
                AddDisplayTarget(s, c * kWidth / 4, r * kHeight / 4, (c + 1) * kWidth / 4,
                                 (r + 1) * kHeight / 4, sinks.back().get());
            }
        }
    }

    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        std::array<std::uint64_t, kStreams> start{};
        for (int s = 0; s < kStreams; ++s) {
            start[static_cast<std::size_t>(s)] = GetVideoChannelCounters(s).decoded;
        }
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        for (int s = 0; s < kStreams; ++s) {
            StartVideoChannel(s, urls[static_cast<std::size_t>(s)]);
        }
        auto decoded = [&] {
            std::uint64_t n = 0;
            for (int s = 0; s < kStreams; ++s) {
                n += GetVideoChannelCounters(s).decoded - start[static_cast<std::size_t>(s)];
            }
            return n;
        };
        while (decoded() < static_cast<std::uint64_t>(kStreams * kPictures)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::uint64_t pictures = decoded();
        for (int s = 0; s < kStreams; ++s) {
            StopVideoChannel(s);
        }
        ours = (CpuSeconds(RUSAGE_SELF) - cpuBefore) / static_cast<double>(pictures);
        // A stop releases the sinks; the next round registers them again.
        for (int s = 0; s < kStreams; ++s) {
            for (int i = 0; i < 16; ++i) {
                const int r = i / 4;
                const int c = i % 4;
                AddDisplayTarget(s, c * kWidth / 4, r * kHeight / 4, (c + 1) * kWidth / 4,
                                 (r + 1) * kHeight / 4, sinks[static_cast<std::size_t>(s * 16 + i)].get());
            }
        }
        theirs = FfmpegCpuSeconds(urls, kPictures) / (kStreams * kPictures);
    }
    state.counters["ours_ms_per_picture"] = ours * 1000;
    if (theirs > 0) {
        state.counters["ffmpeg_ms_per_picture"] = theirs * 1000;
        state.counters["ratio"] = ours / theirs;
    } else {
        state.SkipWithError("the ffmpeg command did not run (apt-get install ffmpeg)");
    }
}

BENCHMARK(BM_FourPreviewStreams)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace quorlen

BENCHMARK_MAIN();
