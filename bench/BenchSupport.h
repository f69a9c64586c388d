#pragma once
// Shared set-up of the benchmark programs.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "devsim/DeviceSimulator.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"

namespace quorlen::bench {

// Per-user files (the communication log, settings) go to a throw-away folder.
inline std::filesystem::path MakeDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    setenv("QUORLEN_DATA_HOME", pattern.c_str(), 1);
    return pattern;
}

// Starts `sim` on loopback without a greeting and connects the process link to it, with the connect
// waits cut so set-up costs nothing measurable.
inline void ConnectToSimulator(DeviceSimulator& sim) {
    Waits waits = GetWaits();
    waits.greetingPause = std::chrono::milliseconds(0);
    waits.connectIo = std::chrono::milliseconds(50);
    SetWaits(waits);
    sim.SetGreeting("");
    if (!sim.StartNetwork("127.0.0.1", 0)) {
        throw std::runtime_error("simulator did not start");
    }
    GetCommunicateManager()->SetDevicePort(sim.Port());
    if (GetCommunicateManager()->Connect("127.0.0.1", 0) != 1) {
        throw std::runtime_error("link did not connect");
    }
}

// Runs the registered benchmarks inside an application context over a throw-away data home, as the
// program runs; `reporter` null means the console. `beforeUnlink` runs after the benchmarks, before the
// send queue's worker and then the link end (the worker must be gone before the link it sends through).
inline int RunInContext(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                        const std::function<void()>& beforeUnlink = {}) {
    const auto home = MakeDataHome();
    AppContext context;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    if (beforeUnlink) {
        beforeUnlink();
    }
    context.Link().SendQueue().Stop();
    context.Link().Disconnect();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}

} // namespace quorlen::bench
