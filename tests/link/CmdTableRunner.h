#pragma once
// Runs a table of command methods against the simulated device four times over: as it answers, as it
// refuses ("RTNS"), as it reports an error ("RTER,5") and as it stays silent. Each case states the exact
// request the device receives and, for every answer, the method's result and outputs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <utility>

#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "platform/Waits.h"

namespace quorlen::test {

// What a call gave: its result and its outputs written out as text ("" for methods without outputs).
struct Outcome {
    int result = 0;
    std::string out;

    bool operator==(const Outcome&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        return os << "{" << o.result << ", \"" << o.out << "\"}";
    }
};

struct CommandCase {
    std::string name;
    std::string code; // where faults are injected
    // Calls the method; the outputs start from the same values on every call.
    std::function<Outcome(CCommunicateManager&)> call;
    std::string wire; // the request as the device receives it
    Outcome accepted;
    Outcome refused;
    Outcome failed; // "RTER,5"
    Outcome silent; // no answer; also every call after it, which sends nothing
};

using CommandCall = std::function<Outcome(CCommunicateManager&)>;

// A query: −1 with the outputs as they were for a refusal, an error and silence.
inline CommandCase QueryCase(std::string name, std::string code, CommandCall call, std::string wire,
                             std::string out, const std::string& untouched) {
    return {std::move(name),     std::move(code), std::move(call), std::move(wire),
            {0, std::move(out)}, {-1, untouched}, {-1, untouched}, {-1, untouched}};
}

// A set without outputs: 0 when accepted, `refused` for a refusal, −1 for an error and silence.
inline CommandCase SetCase(std::string name, std::string code, std::function<int(CCommunicateManager&)> set,
                           std::string wire, int refused = -1) {
    CommandCall call = [set](CCommunicateManager& link) { return Outcome{set(link), ""}; };
    return {std::move(name), std::move(code), std::move(call), std::move(wire),
            {0, ""},         {refused, ""},   {-1, ""},        {-1, ""}};
}

inline void RunCommandCase(DeviceSimulator& sim, CCommunicateManager& link, const CommandCase& c,
                           const std::function<void()>& connect) {
    SCOPED_TRACE(c.name);
    connect();
    sim.ClearRequests();
    EXPECT_EQ(c.call(link), c.accepted);
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, c.wire);

    sim.InjectFault(SimFault::Refuse, c.code);
    EXPECT_EQ(c.call(link), c.refused) << "refused";
    sim.InjectFault(SimFault::DeviceError, c.code, "5");
    EXPECT_EQ(c.call(link), c.failed) << "device error";

    // Silence ends the link: the waiting is made short, nothing is asserted about its length.
    const Waits normal = GetWaits();
    Waits quick = normal;
    quick.exchange = std::chrono::milliseconds(20);
    quick.saveExchange = quick.exchange;
    SetWaits(quick);
    sim.InjectFault(SimFault::Silence, c.code);
    EXPECT_EQ(c.call(link), c.silent) << "silent";
    SetWaits(normal);
    EXPECT_EQ(g_nLinkState.load(), kLinkNone);
    sim.ClearRequests();
    EXPECT_EQ(c.call(link), c.silent) << "after silence";
    EXPECT_EQ(sim.RequestCount(), 0u);
}

inline void RunCommandTable(DeviceSimulator& sim, CCommunicateManager& link,
                            std::span<const CommandCase> cases, const std::function<void()>& connect) {
    for (const CommandCase& c : cases) {
        RunCommandCase(sim, link, c, connect);
    }
}

} // namespace quorlen::test
