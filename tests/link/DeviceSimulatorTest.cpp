// The simulator's own parsing and its refusal of non-loopback addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "devsim/SimFrameReader.h"

namespace quorlen {
namespace {

// Each case feeds its reads in order to a fresh reader and gathers every frame returned. A frame
// may span reads ("<RD" and "FN>" give "<RDFN>"), and text before '<' is dropped. A quoted number
// counts raw bytes that follow and may hold '>': with "3", the ">>>" is payload and the fourth '>'
// ends the frame. An unclosed "<RDFN" gives no frame.
TEST(SimFrameReaderTest, SplitsTheStreamIntoFrames) {
    struct Case {
        std::vector<std::string> reads;
        std::vector<std::string> frames;
    };
    // These thirteen bytes, which start with 0xC3 and end in four '>', must come back as a single
    // frame.
    const std::string binary = std::string("<\xC3\x00\x00\x00\x00\x00\x02\x00", 9) + ">>>>";
    const std::vector<Case> cases = {
        {{"<RDFN,192>"}, {"<RDFN,192>"}},
        {{"<RD", "FN>", "<QZ", "KT>"}, {"<RDFN>", "<QZKT>"}},
        {{"junk<A><B>"}, {"<A>", "<B>"}},
        {{"<WTLD,1,\"5\"a>b<c>"}, {"<WTLD,1,\"5\"a>b<c>"}},
        {{"<WTLD,1,\"", "3\">>>", ">"}, {"<WTLD,1,\"3\">>>>"}},
        {{binary + "<RDID>"}, {binary, "<RDID>"}},
        {{"<RDFN"}, {}},
    };
    for (const Case& c : cases) {
        SimFrameReader reader;
        std::vector<std::string> frames;
        for (const auto& r : c.reads) {
            for (auto& f : reader.Feed(r)) {
                frames.push_back(f);
            }
        }
        // Printing the first read identifies which case failed.
        EXPECT_EQ(frames, c.frames) << c.reads[0];
    }
}

// Fields before the code are parsed as a prefix ("5.3X", "-1", "3Y"), or as none at all. An empty
// field after the code still counts as one argument: "<GOPS,>" gives {""}.
TEST(DeviceSimulatorTest, ParsesPrefixCodeAndArguments) {
    struct Case {
        std::string frame;
        std::string prefix;
        std::string code;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"<RDFN,192>", "", "RDFN", {"192"}},
        {"<5.3X,GCTP>", "5.3X", "GCTP", {}},
        {"<-1,RDID>", "-1", "RDID", {}},
        {"<GOPS,>", "", "GOPS", {""}},
        {"<3Y,WSTN,1,40>", "3Y", "WSTN", {"1", "40"}},
    };
    for (const Case& c : cases) {
        const SimRequest r = DeviceSimulator::ParseRequest(c.frame, SimRequest::Via::Tcp);
        EXPECT_EQ(r.prefix, c.prefix) << c.frame;
        EXPECT_EQ(r.code, c.code) << c.frame;
        EXPECT_EQ(r.args, c.args) << c.frame;
        EXPECT_FALSE(r.binary);
    }
    // A frame starting with byte 0xC3 is marked binary; here it arrives over UDP.
    EXPECT_TRUE(DeviceSimulator::ParseRequest(std::string("<\xC3\x00", 3), SimRequest::Via::Udp).binary);
}

TEST(DeviceSimulatorTest, ListensOnLoopbackOnly) {
    // Non-loopback addresses, the wildcard address, the name "localhost" and an empty string must
    // all be refused.
    for (const char* address : {"192.168.1.200", "0.0.0.0", "10.0.0.1", "localhost", ""}) {
        DeviceSimulator sim;
        EXPECT_FALSE(sim.StartNetwork(address, 0)) << address;
    }
    DeviceSimulator sim;
    // Any 127.x address is accepted. The simulator must then report two distinct nonzero ports,
    // Port and ForeignPort.
    EXPECT_TRUE(sim.StartNetwork("127.0.0.2", 0));
    EXPECT_NE(sim.Port(), 0);
    EXPECT_NE(sim.ForeignPort(), 0);
    EXPECT_NE(sim.ForeignPort(), sim.Port());
}

} // namespace
} // namespace quorlen
