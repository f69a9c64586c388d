#pragma once
// Pieces the tests that talk to a simulated device share: waits short enough for loopback, connecting
// the process's link to a simulator, and reading back what the simulator was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "model/OutputManager.h"
#include "platform/Clock.h"
#include "platform/Waits.h"

namespace quorlen::test {

// The waits every loopback link test shortens; a fixture adds its own on top.
inline Waits LoopbackWaits() {
    Waits w;
    w.exchange = std::chrono::milliseconds(300);
    w.connectWindow = std::chrono::milliseconds(2000);
    w.connectIo = std::chrono::milliseconds(100);
    w.greetingPause = std::chrono::milliseconds(0);
    return w;
}

// Runs `call` on a thread of its own under a manual clock that stands still until the simulator has been
// sent the request it leaves unanswered (the first with `code`; any code when empty), then moves on past
// every time-out: a silent device costs no real waiting, and no answered exchange before the silence can
// time out. For calls that end once the silent exchange has (the silence ends the link, or the call).
template <class Call>
auto ThroughSilenceOnManualClock(DeviceSimulator& sim, const std::string& code, Call call) {
    auto silenced = std::make_shared<std::atomic<bool>>(false);
    sim.OnRequest([silenced, code](const SimRequest& request) {
        if (code.empty() || request.code == code) {
            *silenced = true;
        }
    });
    auto clock = std::make_shared<ManualClock>();
    const auto previous = SetClock(clock);
    const Waits w = GetWaits();
    const auto step = std::max(w.exchange, w.saveExchange) + std::chrono::milliseconds(1);
    auto result = std::async(std::launch::async, std::move(call));
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        if (*silenced) {
            clock->Advance(step);
        }
    }
    SetClock(previous);
    sim.OnRequest({});
    return result.get();
}

// The waits of the start-up tests, which run the device load against the simulator.
inline Waits StartupLinkWaits() {
    Waits w;
    w.exchange = std::chrono::milliseconds(500);
    w.connectWindow = std::chrono::milliseconds(2000);
    w.connectIo = std::chrono::milliseconds(200);
    w.greetingPause = std::chrono::milliseconds(0);
    w.rawRetryPause = std::chrono::milliseconds(1);
    return w;
}

// Starts the simulator on loopback, without a greeting, and connects the process's link to it.
inline void ConnectLinkTo(DeviceSimulator& sim) {
    sim.SetGreeting("");
    ASSERT_TRUE(sim.StartNetwork("127.0.0.1", 0));
    GetCommunicateManager()->SetDevicePort(sim.Port());
    ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
}

// The frames the simulator received, in order; only those with `code` when one is named.
inline std::vector<std::string> SimFrames(const DeviceSimulator& sim, const std::string& code = {}) {
    std::vector<std::string> frames;
    for (const SimRequest& r : sim.Requests()) {
        if (code.empty() || r.code == code) {
            frames.push_back(r.bytes);
        }
    }
    return frames;
}

// Replaces the wall output list with these outputs, in list order: (address, name).
inline void SetWallOutputs(const std::vector<std::pair<std::int32_t, std::string>>& outputs) {
    COutputManager* list = GetOutputManager();
    list->RemoveAllPorts();
    int key = 0;
    for (const auto& [address, name] : outputs) {
        tagBasePort port;
        port.key = key++;
        port.address = address;
        port.name = name;
        list->AddPort(port);
    }
}

} // namespace quorlen::test
