#pragma once
// Runs a table of command methods against the simulated device four times over: as it answers, as it
// refuses ("RTNS"), as it reports an error ("RTER,5") and as it stays silent. Each case states the exact
// request the device receives and, for every answer, the method's result and outputs. Also the fixture of
// the command families that need nothing installed before the simulator starts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "LinkTestSupport.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "platform/Waits.h"
#include "support/context/TestContext.h"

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

using CommandCall = std::function<Outcome(CCommunicateManager&)>;

struct CommandCase {
    std::string name;
    std::string code; // where faults are injected
    // Calls the method; the outputs start from the same values on every call.
    CommandCall call;
    std::string wire; // the request as the device receives it, whatever the answer
    Outcome accepted;
    Outcome refused;
    Outcome failed; // "RTER,5"
    Outcome silent; // no answer; also every call after it, which sends nothing
};

// A query: −1 with the outputs as they were for a refusal, an error and silence.
inline CommandCase QueryCase(std::string name, std::string code, CommandCall call, std::string wire,
                             std::string out, const std::string& untouched) {
    return {std::move(name),     std::move(code), std::move(call), std::move(wire),
            {0, std::move(out)}, {-1, untouched}, {-1, untouched}, {-1, untouched}};
}

// A method whose outputs are not looked at: its result for each of the four answers.
inline CommandCase ResultCase(std::string name, std::string code,
                              std::function<int(CCommunicateManager&)> call, std::string wire, int accepted,
                              int refused, int failed, int silent) {
    CommandCall outcome = [call = std::move(call)](CCommunicateManager& link) {
        return Outcome{call(link), ""};
    };
    return {std::move(name), std::move(code), std::move(outcome), std::move(wire),
            {accepted, ""},  {refused, ""},   {failed, ""},       {silent, ""}};
}

// A set without outputs: 0 when accepted, `refused` for a refusal, −1 for an error and silence.
inline CommandCase SetCase(std::string name, std::string code, std::function<int(CCommunicateManager&)> set,
                           std::string wire, int refused = -1) {
    return ResultCase(std::move(name), std::move(code), std::move(set), std::move(wire), 0, refused, -1, -1);
}

// `prepare` runs before each of the four answers: it connects the link when it is down and puts the
// device in the state the cases expect.
inline void RunCommandCase(DeviceSimulator& sim, CCommunicateManager& link, const CommandCase& c,
                           const std::function<void()>& prepare) {
    SCOPED_TRACE(c.name);
    const auto sent = [&sim] {
        std::vector<std::string> frames;
        for (const SimRequest& r : sim.Requests()) {
            frames.push_back(r.bytes);
        }
        sim.ClearRequests();
        return frames;
    };
    const std::vector<std::string> once{c.wire};

    prepare();
    sim.ClearRequests();
    EXPECT_EQ(c.call(link), c.accepted);
    EXPECT_EQ(sent(), once);

    prepare();
    sim.ClearRequests();
    sim.InjectFault(SimFault::Refuse, c.code);
    EXPECT_EQ(c.call(link), c.refused) << "refused";
    EXPECT_EQ(sent(), once) << "refused";

    prepare();
    sim.ClearRequests();
    sim.InjectFault(SimFault::DeviceError, c.code, "5");
    EXPECT_EQ(c.call(link), c.failed) << "device error";
    EXPECT_EQ(sent(), once) << "device error";

    // Silence ends the link: the waiting is made short, nothing is asserted about its length.
    prepare();
    sim.ClearRequests();
    const Waits normal = GetWaits();
    Waits quick = normal;
    quick.exchange = std::chrono::milliseconds(20);
    quick.saveExchange = quick.exchange;
    SetWaits(quick);
    sim.InjectFault(SimFault::Silence, c.code);
    EXPECT_EQ(c.call(link), c.silent) << "silent";
    SetWaits(normal);
    EXPECT_EQ(sent(), once) << "silent";
    EXPECT_EQ(link.LinkState(), kLinkNone);
    EXPECT_EQ(c.call(link), c.silent) << "after silence";
    EXPECT_EQ(sim.RequestCount(), 0u);
}

inline void RunCommandTable(DeviceSimulator& sim, CCommunicateManager& link,
                            std::span<const CommandCase> cases, const std::function<void()>& prepare) {
    for (const CommandCase& c : cases) {
        RunCommandCase(sim, link, c, prepare);
    }
}

// A manager linked to the simulator on loopback.
class CmdLinkTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        m_sim.SetGreeting("");
        ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
        m_link.SetDevicePort(m_sim.Port());
        ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        m_sim.ClearRequests();
    }

    // Connects again when the link is down.
    void Connect() {
        if (m_link.LinkState() == kLinkNone) {
            ASSERT_EQ(m_link.Connect("127.0.0.1", 0), 1);
        }
        m_sim.ClearRequests();
    }

    std::vector<std::string> Frames() const {
        std::vector<std::string> frames;
        for (const SimRequest& r : m_sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }

    // Runs the table with `reset` putting the device back before every answer.
    void RunTable(std::span<const CommandCase> cases, const std::function<void()>& reset) {
        RunCommandTable(m_sim, m_link, cases, [&] {
            Connect();
            reset();
        });
    }

    DeviceSimulator m_sim;
    CCommunicateManager m_link{test::Context().Time()};
};

} // namespace quorlen::test
