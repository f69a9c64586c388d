// A real SOAP client (python3-zeep) that knows the service only from the description it serves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SoapTestSupport.h"
#include "remote/WallInputSource.h"

namespace quorlen::test {
namespace {

// Debian's interpreter, where python3-zeep installs; another one on the PATH may lack it.
std::string pythonInterpreter() {
    // Falls back to whichever python3 the PATH gives when the Debian interpreter is absent.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Gives the service five fixed wall input labels; the expected getSignls line lists five entries
// in the same order, so changing this list changes that expectation.
class ExampleWallInputs final : public IWallInputSource {
public:
    std::vector<std::string> WallInputAddresses() const override {
        return {FormatWallInputLabel(1, 0, 0, 0), FormatWallInputLabel(2, 0, 0, 0),
                FormatWallInputLabel(3, 1, 0, 0), FormatWallInputLabel(3, 1, 1, 0),
                FormatWallInputLabel(5, 2, 0, 0)};
    }
};

class ZeepClientTest : public SoapServiceTest {
protected:
    // The client's output lines for one scenario of tests/remote/zeep_client.py.
    std::vector<std::string> RunClient(const std::string& scenario) {
        const std::filesystem::path script =
            std::filesystem::path(QUORLEN_REMOTE_TEST_DIR) / "zeep_client.py";
        // The script path is single-quoted so a directory with spaces stays one shell argument,
        // and stderr is merged so a Python traceback ends up in the failure message below.
        const std::string command = pythonInterpreter() + " '" + script.string() + "' " +
                                    std::to_string(m_port) + " " + scenario + " 2>&1";
        // The pclose deleter closes the pipe on any early return; release() below hands it over so
        // pclose runs once and its exit status can be checked.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        EXPECT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) {
            output += buffer;
        }
        const int status = ::pclose(pipe.release());
        EXPECT_EQ(status, 0) << output;
        std::vector<std::string> lines;
        std::istringstream in(output);
        // Splitting on newlines drops them, so each element is one printed line with no trailing
        // newline.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ZeepClientTest, AllOperationsFromTheServedDescription) {
    SetWallInputSource(std::make_shared<ExampleWallInputs>());
    // Canned reply the simulator gives to CALL; the callscene expectation depends on it.
    m_sim.On("CALL", "<CALL,7A,1,3A,5,1,0,0,0,1919,1079>");
    const std::vector<std::string> expected = {
        "openWindow 0",
        "moveWindow 0",
        "MoveWindowSignl 0",
        "MoveWindowLVL 0",
        "shutWindow 0",
        "savescene 0",
        "callscene [3A/5/0,0,1919,1079/1]",
        "getSignls 1,2,3.1,3.2,5.1.1",
    };
    EXPECT_EQ(RunClient("operations"), expected);
    // Frames must match exactly and in order, so the GFNS frame between SAVE and CALL is part of
    // the expected traffic.
    EXPECT_EQ(Frames(), (std::vector<std::string>{
                            "<OPEN,3A,5,0,0,0,1919,1079>",
                            "<MOVE,3A,3.1,0,10,20,970,560>",
                            "<MOVS,3A,5.1.1>",
                            "<MOVZ,2B,3>",
                            "<SHUT,3A>",
                            "<SAVE,7N>",
                            "<GFNS,256>",
                            "<CALL,7A>",
                        }));
}

TEST_F(ZeepClientTest, InjectedIdsAreFaultsAndReachNoDevice) {
    const std::vector<std::string> lines = RunClient("injections");
    // ASSERT stops here if the count differs, so the loop cannot pass vacuously on an empty list.
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find(" fault "), std::string::npos) << line;
    }
    // No request at the simulator shows the injected ids were rejected before any frame was sent.
    EXPECT_EQ(m_sim.RequestCount(), 0u);
}

TEST_F(ZeepClientTest, RefusedCommandsAreNoSuccess) {
    // The three refusals surface differently: negative codes for openWindow and savescene, a fault
    // for callscene.
    m_sim.InjectFault(SimFault::Refuse, "OPEN");
    m_sim.InjectFault(SimFault::Refuse, "SAVE");
    m_sim.InjectFault(SimFault::Refuse, "CALL");
    const std::vector<std::string> expected = {
        "openWindow -2",
        "savescene -1",
        "callscene fault The device did not recall the scene",
    };
    EXPECT_EQ(RunClient("refused"), expected);
    // Refused commands are still recorded, so the refusal comes from the simulator after the frame
    // went out.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<OPEN,3A,5,0,0,0,1919,1079>", "<SAVE,7A>", "<GFNS,256>",
                                                  "<CALL,7A>"}));
}

} // namespace
} // namespace quorlen::test
