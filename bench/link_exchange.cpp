// Request/reply exchanges per second through the link's sender, side by side with a bare boost.asio
// client doing the same exchange against the same simulator, and the send queue's rate for 3000-byte
// frames. Counters: link_per_s, raw_per_s, link_vs_raw (link rate / raw rate), overhead_pct; frames_per_s.
// Both sides of the ratio run on the benchmark's thread and wait for the same simulator thread: the link
// exchanges on its caller's thread, so neither side pays a hand-over the other does not.
#include <benchmark/benchmark.h>

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <array>
#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "devsim/DeviceSimulator.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"

namespace quorlen {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kCode = "QZKT";
constexpr const char* kRequest = "<QZKT>";

// One simulator and one connected link for the whole run.
class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }

    DeviceSimulator& Sim() { return m_sim; }

private:
    Bench() {
        m_sim.On(kCode, "<QZKT,1408>");
        bench::ConnectToSimulator(m_sim);
    }

    DeviceSimulator m_sim;
};

// The least a client can do for the same exchange: write the frame, read until ">".

bool LinkExchange() {
    std::array<std::int32_t, 8> values{};
    return GetCommunicateManager()->SendCommand(kCode, values, 0, kPrefixNone, kUnitDevice) == 1;
}

void BM_ExchangeLinkVsRaw(benchmark::State& state) {
    Bench& bench = Bench::Get();
    bench::RawClient raw(bench.Sim().Port());
    Clock::duration linkTime{};
    Clock::duration rawTime{};
    std::int64_t exchanges = 0;
    for (auto _ : state) {
        // Alternating keeps both paths under the same conditions, and so does taking turns at going first:
        // the one that follows the other finds the simulator's thread just back from its answer.
        const bool linkFirst = exchanges % 2 == 0;
        bool ok = true;
        std::size_t bytes = 0;
        const auto t0 = Clock::now();
        if (linkFirst) {
            ok = LinkExchange();
        } else {
            bytes = raw.Exchange(kRequest).size();
        }
        const auto t1 = Clock::now();
        if (linkFirst) {
            bytes = raw.Exchange(kRequest).size();
        } else {
            ok = LinkExchange();
        }
        const auto t2 = Clock::now();
        if (!ok || bytes == 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
        linkTime += linkFirst ? t1 - t0 : t2 - t1;
        rawTime += linkFirst ? t2 - t1 : t1 - t0;
        ++exchanges;
    }
    const double link = std::chrono::duration<double>(linkTime).count();
    const double rawSeconds = std::chrono::duration<double>(rawTime).count();
    if (exchanges > 0 && link > 0 && rawSeconds > 0) {
        state.counters["link_per_s"] = static_cast<double>(exchanges) / link;
        state.counters["raw_per_s"] = static_cast<double>(exchanges) / rawSeconds;
        state.counters["link_vs_raw"] = rawSeconds / link;
        state.counters["overhead_pct"] = (link / rawSeconds - 1.0) * 100.0;
    }
}
BENCHMARK(BM_ExchangeLinkVsRaw)->UseRealTime()->MinTime(2.0);

void BM_SendQueueFrames3000(benchmark::State& state) {
    Bench& bench = Bench::Get();
    const auto batch = static_cast<std::size_t>(state.range(0));
    std::string text = "<WTLD,";
    text += std::string(3000 - text.size() - 1, 'q');
    text += '>';
    const CAyncSendQueue::Frame frame(text.begin(), text.end());
    CAyncSendQueue* queue = &GetCommunicateManager()->SendQueue();
    bench.Sim().ClearRequests();
    std::size_t expected = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < batch; ++i) {
            queue->Push(frame);
        }
        expected += batch;
        if (!bench.Sim().WaitForRequests(expected, 60s)) {
            state.SkipWithError("frames did not arrive");
            break;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(expected * frame.size()));
}
BENCHMARK(BM_SendQueueFrames3000)->Arg(100)->UseRealTime()->MinTime(2.0);

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    return quorlen::bench::RunInContext(argc, argv);
}
