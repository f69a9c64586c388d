// Decoding four preview streams: four RTSP fixtures serve 1920 x 1080 at 25 pictures a second on
// 127.0.0.11 to 14; four channels each feed 16 sinks (a 4 x 4 grid of crops). Reports our process's CPU
// time per shown picture beside that of the ffmpeg command decoding the same streams to BGRA, and the
// ratio of the two. Beside them: the pictures shown and dropped (a picture that meets the channel's table
// held is dropped) and the crops packed, and whether every shown picture reached all 16 sinks of its
// stream; the ratio counts shown pictures only, so a dropped picture never makes it look cheaper. Both decode
// each stream on one thread: a channel decodes and converts on its own thread, so ffmpeg is held to one
// decoding and one filter thread (its default, a thread per CPU, spends CPU time on the hand-overs between
// them).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "shell/VideoChannel.h"
#include "tests/video/RtspFixture.h"

namespace quorlen {
namespace {

constexpr int kStreams = 4;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPictures = 125; // five seconds of each stream

// What a live picture widget does with a picture: one copy into its own buffer. It counts the pictures it
// was given, read once the channel's thread has ended.
class CopyingSink : public IVideoSink {
public:
    ~CopyingSink() override { RemoveSinkEverywhere(this); }
    void Present(const std::uint8_t* bgra, int width, int height) override {
        m_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        std::memcpy(m_pixels.data(), bgra, m_pixels.size());
        m_presented.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t Presented() const { return m_presented.load(); }
    void Reset() { m_presented.store(0); }

private:
    std::vector<std::uint8_t> m_pixels;
    std::atomic<std::uint64_t> m_presented{0};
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

    constexpr int kSinksPerStream = 16;
    double ours = 0;
    double theirs = 0;
    std::uint64_t shown = 0;      // pictures handed to the sinks: each packs the 16 crops of its stream
    std::uint64_t dropped = 0;    // while running, pictures that met the channel's table held
    std::uint64_t packed = 0;     // crops packed
    std::uint64_t atTheStop = 0;  // dropped or left unshown while the stop released the sinks
    bool everySinkReached = true; // every shown picture reached all 16 sinks of its stream
    bool fewAtTheStop = true;     // at most the picture in flight and the next a stream
    for (auto _ : state) {
        std::array<VideoChannelCounters, kStreams> start{};
        for (int s = 0; s < kStreams; ++s) {
            start[static_cast<std::size_t>(s)] = GetVideoChannelCounters(s);
        }
        for (auto& sink : sinks) {
            sink->Reset();
        }
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        for (int s = 0; s < kStreams; ++s) {
            StartVideoChannel(s, urls[static_cast<std::size_t>(s)]);
        }
        auto decoded = [&] {
            std::uint64_t n = 0;
            for (int s = 0; s < kStreams; ++s) {
                n += GetVideoChannelCounters(s).decoded - start[static_cast<std::size_t>(s)].decoded;
            }
            return n;
        };
        while (decoded() < static_cast<std::uint64_t>(kStreams * kPictures)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Drops until now are the running channels' own; the stop holds the table while it releases
        // the sinks, and a picture meeting it then is dropped too.
        std::array<std::uint64_t, kStreams> droppedRunning{};
        for (int s = 0; s < kStreams; ++s) {
            droppedRunning[static_cast<std::size_t>(s)] = GetVideoChannelCounters(s).dropped;
        }
        for (int s = 0; s < kStreams; ++s) {
            StopVideoChannel(s);
        }
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
        // The threads have ended: the counters and the sinks' counts are final for this round. A stop
        // releases the sinks before it waits for the thread, so a picture decoded meanwhile reaches
        // none; it is counted apart, and only shown pictures count for the CPU per picture.
        std::uint64_t roundShown = 0;
        for (int s = 0; s < kStreams; ++s) {
            const VideoChannelCounters now = GetVideoChannelCounters(s);
            const VideoChannelCounters& was = start[static_cast<std::size_t>(s)];
            const std::uint64_t streamPacked = now.packed - was.packed;
            const std::uint64_t streamShown = streamPacked / kSinksPerStream;
            const std::uint64_t streamDropped = droppedRunning[static_cast<std::size_t>(s)] - was.dropped;
            const std::uint64_t streamLeft = (now.decoded - was.decoded) - streamDropped - streamShown;
            everySinkReached = everySinkReached && streamPacked % kSinksPerStream == 0;
            for (int i = 0; i < kSinksPerStream; ++i) {
                const auto& sink = sinks[static_cast<std::size_t>(s * kSinksPerStream + i)];
                everySinkReached = everySinkReached && sink->Presented() == streamShown;
            }
            fewAtTheStop = fewAtTheStop && streamLeft <= 2;
            roundShown += streamShown;
            dropped += streamDropped;
            packed += streamPacked;
            atTheStop += streamLeft;
        }
        shown += roundShown;
        ours = roundShown > 0 ? cpu / static_cast<double>(roundShown) : 0;
        // A stop releases the sinks; the next round registers them again.
        for (int s = 0; s < kStreams; ++s) {
            for (int i = 0; i < kSinksPerStream; ++i) {
                const int r = i / 4;
                const int c = i % 4;
                AddDisplayTarget(s, c * kWidth / 4, r * kHeight / 4, (c + 1) * kWidth / 4,
                                 (r + 1) * kHeight / 4,
                                 sinks[static_cast<std::size_t>(s * kSinksPerStream + i)].get());
            }
        }
        theirs = FfmpegCpuSeconds(urls, kPictures) / (kStreams * kPictures);
    }
    state.counters["pictures_shown"] = static_cast<double>(shown);
    state.counters["pictures_dropped"] = static_cast<double>(dropped);
    state.counters["crops_packed"] = static_cast<double>(packed);
    std::printf("Pictures shown %llu, dropped while running %llu (the channel's table was held), dropped or "
                "unshown while the stop released the sinks %llu; crops packed %llu (%d a shown picture).\n",
                static_cast<unsigned long long>(shown), static_cast<unsigned long long>(dropped),
                static_cast<unsigned long long>(atTheStop), static_cast<unsigned long long>(packed),
                kSinksPerStream);
    std::printf("None dropped: %s. Every shown picture reached all %d sinks of its stream: %s. "
                "At most two pictures a stream unshown at the stop: %s.\n",
                dropped == 0 ? "yes" : "NO", kSinksPerStream, everySinkReached ? "yes" : "NO",
                fewAtTheStop ? "yes" : "NO");
    if (!everySinkReached || !fewAtTheStop) {
        state.SkipWithError("a decoded picture reached neither all sinks of its stream nor the stop");
        return;
    }
    if (dropped != 0) {
        std::printf("Pictures were dropped: the CPU per picture counts shown pictures only.\n");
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
