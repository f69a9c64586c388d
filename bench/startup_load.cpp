// The whole start-up load (task 1 of the task runner) against a simulated full chassis on loopback - 56
// wall inputs with sub-ports, 56 outputs, 56 matrix inputs and outputs, six walls of 16 screens, a few
// ports named by the operator - with the fixed pauses at zero.
// Counters: requests (per load); load_ms; rtt_us, one exchange of a small port query with the same
// simulator; ratio = load time / (requests × rtt_us), target at most 1.2; replay_ms, the load's own
// requests sent back to back by the raw sender, i.e. the load without any work of its own between the
// exchanges); load_vs_replay = load_ms / replay_ms, target at most 1.10.
// The load runs on a worker thread the task runner starts for it, so rtt_us and the replay run on a fresh
// thread too. Where idle CPUs halt (a virtual machine), waking a thread on another CPU costs 40-100 µs per
// exchange, while the main thread handing straight to the simulator on its own CPU pays about 8 µs: a
// baseline on the main thread made the load look ten times slower than the same requests.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devsim/SimChassis.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "platform/BusyPopup.h"
#include "platform/Paths.h"
#include "platform/RecordingBusyPopup.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"

namespace quorlen {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

SimChassisConfig FullChassis() {
    SimChassisConfig c;
    c.inputSlots = 56;
    c.outputSlots = 56;
    c.matrixInputSlots = 56;
    c.matrixOutputSlots = 56;
    c.screenRows = 4;
    c.screenColumns = 4;
    c.syncPorts = 4;
    return c;
}

// A private data home, the chassis, a connected link and the managers, for the whole run.
class Bench {
public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }

    SimChassis& Chassis() { return m_chassis; }

    ~Bench() {
        m_context.Model().runner.Release();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }

private:
    Bench()
        : m_home(std::filesystem::temp_directory_path() / ("quorlen-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_home);
        ::setenv("QUORLEN_DATA_HOME", m_home.c_str(), 1);
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        SetDeviceFolderName("bench");

        Waits waits = GetWaits();
        waits.taskStartPause = waits.loadStepPause = waits.afterLoadPause = waits.afterSceneLoadPause = 0ms;
        waits.popupCheck = 1ms;
        waits.greetingPause = 0ms;
        SetWaits(waits);
        SetBusyPopup(std::make_shared<RecordingBusyPopup>());
        // An operator has named a few ports, so every port's stored name is looked up.
        CSysConfManager names(CInputManager::PortNameFile());
        names.SetInPortName(0, "Lobby camera(Port1)");
        names.SetPortType(0, "6");
        names.SetOutPortName(0, "Left projector");

        m_chassis.Sim().SetGreeting("");
        if (!m_chassis.Sim().StartNetwork("127.0.0.1", 0)) {
            throw std::runtime_error("simulator did not start");
        }
        CInitialManager::Hooks hooks;
        hooks.stopSendQueue = [] {};
        GetInitialManager()->SetHooks(hooks);
        GetInitialManager()->CreateManagers();
        GetCommunicateManager()->SetDevicePort(m_chassis.Sim().Port());
        if (GetCommunicateManager()->Connect("127.0.0.1", 0) != 1) {
            throw std::runtime_error("link did not connect");
        }
    }

    AppContext m_context;
    std::filesystem::path m_home;
    SimChassis m_chassis{FullChassis()};
};

// `measure()` on a thread of its own, as the load runs.
template <class Measure> double OnFreshThread(Measure measure) {
    double result = 0;
    std::thread thread([&] { result = measure(); });
    thread.join();
    return result;
}

// Mean time of one exchange of a port query the load sends hundreds of times.
double RoundTripMicros() {
    constexpr int kExchanges = 500;
    CCommunicateManager* link = GetCommunicateManager();
    int type = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kExchanges; ++i) {
        link->CmdRPM3(1, kPrefixInput, type);
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / kExchanges;
}

// The same requests as one load, sent back to back by the link's raw sender: what the load would take
// with no work of its own between the exchanges.
double ReplayMicros(const std::vector<SimRequest>& requests) {
    CCommunicateManager* link = GetCommunicateManager();
    const auto start = Clock::now();
    for (const SimRequest& r : requests) {
        link->SendRawText(r.bytes.data(), static_cast<int>(r.bytes.size()));
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count();
}

void BM_StartupLoad(benchmark::State& state) {
    Bench& bench = Bench::Get();
    DeviceSimulator& sim = bench.Chassis().Sim();

    double loadMicros = 0;
    double rttMicros = 0;
    double replayMicros = 0;
    std::size_t requests = 0;
    for (auto _ : state) {
        sim.ClearRequests();
        const auto start = Clock::now();
        if (GetInitialManager()->Start() != 1 || GetInitialManager()->IsReady() != 1) {
            state.SkipWithError("the load did not complete");
            return;
        }
        const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
        state.SetIterationTime(spent.count() / 1e6);
        loadMicros += spent.count();
        const std::vector<SimRequest> sent = sim.Requests();
        requests = sent.size();
        // Measured beside every load, so that both see the same machine.
        state.PauseTiming();
        rttMicros += OnFreshThread(RoundTripMicros);
        replayMicros += OnFreshThread([&sent] { return ReplayMicros(sent); });
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["load_ms"] = loadMicros / n / 1000.0;
    state.counters["rtt_us"] = rttMicros / n;
    state.counters["replay_ms"] = replayMicros / n / 1000.0;
    state.counters["ratio"] = loadMicros / (static_cast<double>(requests) * rttMicros);
    state.counters["load_vs_replay"] = loadMicros / replayMicros;
}
BENCHMARK(BM_StartupLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace quorlen

BENCHMARK_MAIN();
