// Chassis description files: the shipped demos, the mistakes a file is refused for, and the virtual device
// program that serves them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "devsim/SimChassis.h"
#include "devsim/SimChassisFile.h"
#include "platform/Paths.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

fs::path Shipped(const std::string& name) {
    return ModuleDirectory() / "chassis" / (name + ".json");
}

// Reads the shipped wall demo through the file loader and checks that every part of the
// description came through: model, device class, port counts, per-port function sets, walls,
// windows, scenes, the preview card and the cameras.
TEST(ChassisFileTest, WallDemoDescribesTwoWallsEightInputsAndNamedScenes) {
    const SimChassisFileResult r = LoadChassisFile(Shipped("wall-demo"));
    ASSERT_EQ(r.error, "");
    const SimChassisDescription& d = r.description;
    EXPECT_EQ(d.model, 1408);
    EXPECT_EQ(d.deviceType, kSimWallClass);
    ASSERT_EQ(d.inputs.size(), 8u);
    EXPECT_EQ(d.outputs.size(), 8u);
    // Exactly one input is of the sub-ports kind, and exactly one input forces signal type 283.
    EXPECT_EQ(std::count_if(d.inputs.begin(), d.inputs.end(),
                            [](const SimInputSpec& p) { return p.kind == SimInputKind::SubPorts; }),
              1);
    EXPECT_EQ(std::count_if(d.inputs.begin(), d.inputs.end(),
                            [](const SimInputSpec& p) { return p.forcedType == 283; }),
              1); // the 4K60 DisplayPort
    // Three inputs carry station logos (GFNS 513), so the demo offers the logo dialog.
    for (std::size_t i = 0; i < d.inputs.size(); ++i) {
        EXPECT_EQ(d.inputs[i].functions.contains(513), i == 0 || i == 1 || i == 6) << "input " << i + 1;
    }
    // The HDMI outputs take colour settings (GFNS 816 on their port), the DVI ones do not.
    for (std::size_t j = 0; j < d.outputs.size(); ++j) {
        EXPECT_EQ(d.outputs[j].functions.contains(816), j >= 4) << "output " << j + 1;
    }
    EXPECT_EQ(d.walls[0].screens.size(), 4u);
    EXPECT_EQ(d.walls[1].screens.size(), 2u);
    // The walls vector must hold at least three entries, because walls[2] is indexed here; the
    // third wall reports zero rows.
    EXPECT_EQ(d.walls[2].rows, 0);
    EXPECT_EQ(d.walls[0].windows.size(), 3u);
    std::vector<std::string> names;
    for (const SimSceneSpec& s : d.walls[0].scenes) {
        names.push_back(s.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Morning", "Presentation", "Cameras"}));
    ASSERT_EQ(d.previewCards.size(), 1u);
    // A preview card's address is held as four separate integers, not as text.
    EXPECT_EQ(d.previewCards[0].address, (std::array<std::int32_t, 4>{127, 0, 0, 11}));
    EXPECT_EQ(d.previewCards[0].cells.size(), 4u);
    // Two cameras in the device's list, the first with two streams.
    ASSERT_EQ(d.cameras.size(), 2u);
    EXPECT_EQ(d.cameras[0].address, "127.0.0.21");
    EXPECT_EQ(d.cameras[0].streams.size(), 2u);
    EXPECT_EQ(d.cameras[1].streams.size(), 1u);
    EXPECT_EQ(d.cameras[1].streams[0].timing, (std::array<std::int32_t, 3>{1280, 720, 25}));
}

TEST(ChassisFileTest, MatrixDemoHasAnEightByEightGrid) {
    const SimChassisFileResult r = LoadChassisFile(Shipped("matrix-demo"));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.description.deviceType, kSimMatrixClass);
    EXPECT_EQ(r.description.matrixInputs.size(), 8u);
    EXPECT_EQ(r.description.matrixOutputs.size(), 8u);
    EXPECT_EQ(r.description.crosspoints.size(), 8u);
    // at() is used instead of [], so a missing entry throws and fails the test rather than quietly
    // passing.
    EXPECT_EQ(r.description.crosspoints.at(2), "1");
}

// A small valid file; each case below breaks one line of it.
constexpr const char* kBase = R"({
    "cards": {"slots": ["system", "input", "output"]},
    "inputs": [{"type": "HDMI"}, {"type": "DP", "kind": "sub-ports"}],
    "outputs": [{}, {}, {}],
    "walls": [
        {"wall": 1, "rows": 1, "columns": 2,
         "screens": [{"output": 1, "rect": [0, 0, 1920, 1080]},
                     {"output": 2, "rect": [1920, 0, 1920, 1080]}]}
    ],
    "windows": [{"wall": 1, "id": 1, "source": "2.1", "rect": [0, 0, 100, 100]}],
    "scenes": [{"wall": 1, "number": 1, "name": "Day", "windows": []}]
})";

// Replaces only the first occurrence of `from` in a copy of `text`. A `from` that is not found is
// recorded as a non-fatal failure and the text comes back unchanged, so a case whose anchor no
// longer matches kBase is reported instead of silently testing kBase itself.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each case swaps one snippet of kBase and expects the exact message "<name>:<row>: <reason>". The
// row counts the lines of the text from 1, with the opening brace as row 1, so "cards" sits on row
// 2 and "windows" on row 10.
TEST(ChassisFileTest, AMistakeIsRefusedWithItsLineAndReason) {
    // The untouched text has to parse cleanly, or every case below would fail for a reason other
    // than its own.
    ASSERT_EQ(ParseChassisText(kBase, "base.json").error, "");
    struct Case {
        std::string from;
        std::string to;
        std::string error;
    };
    // The injected preview_cards and cameras keys share the "outputs" row, so they report row 4.
    // The dropped comma after outputs is reported on row 5, where the parser next meets a key. An
    // overlap or a duplicate output is reported on the second screen's row, and a grid that is too
    // small on the "screens" row.
    const std::vector<Case> cases = {
        {"\"input\", \"output\"", "\"input\", \"mixer\"",
         "c.json:2: unknown card \"mixer\" (known: input, output, system, auxiliary, preview, sync)"},
        {"[1920, 0, 1920, 1080]", "[1000, 0, 1920, 1080]",
         "c.json:8: the screen of output 2 overlaps the screen of output 1"},
        {"{\"wall\": 1, \"id\"", "{\"wall\": 3, \"id\"", "c.json:10: there is no wall 3"},
        {"\"source\": \"2.1\"", "\"source\": \"1.1\"", "c.json:10: input 1 has no sub-port 1"},
        {"\"source\": \"2.1\"", "\"source\": \"9\"", "c.json:10: there is no input 9"},
        {"{\"output\": 2,", "{\"output\": 4,", "c.json:8: there is no output 4"},
        {"{\"output\": 2,", "{\"output\": 1,", "c.json:8: output 1 drives two screens"},
        {"\"wall\": 1, \"number\"", "\"wall\": 2, \"number\"", "c.json:11: there is no wall 2"},
        {"\"name\": \"Day\"", "\"name\": \"D,ay\"",
         "c.json:11: a scene name takes printable ASCII without \",\" and \">\""},
        {"{\"type\": \"HDMI\"}", "{\"type\": \"HDMI\", \"colour\": 1}",
         "c.json:3: unknown key \"colour\" in input"},
        {"{\"type\": \"HDMI\"}", "{\"type\": \"HDMI2\"}",
         "c.json:3: unknown signal type \"HDMI2\" (known: CVBS, YPbPr, VGA, SDI, HDMI, HDBaseT, DVI, DP, IP, "
         "HDMI4K, HDBaseT4K, DL-DVI, DP4K60, HDMI4K60, dual-mode)"},
        {"\"rows\": 1, \"columns\": 2", "\"rows\": 1, \"columns\": 1",
         "c.json:7: more screens than rows x columns"},
        {"\"outputs\": [{}, {}, {}],",
         "\"outputs\": [{}, {}, {}], \"preview_cards\": [{\"address\": \"10.0.0.5\"}],",
         "c.json:4: a preview card's address must be a loopback address (127.x.y.z)"},
        {"\"outputs\": [{}, {}, {}],", "\"outputs\": [{}, {}, {}], \"cameras\": [{\"address\": \"cam<1>\"}],",
         "c.json:4: a camera's address takes 1 to 127 visible characters other than \",\", \"<\" and \">\""},
        {"\"outputs\": [{}, {}, {}],", "\"outputs\": [{}, {}, {}], \"cameras\": [{\"address\": \"cam\"}],",
         "c.json:4: a camera has one or two streams"},
        {"\"outputs\": [{}, {}, {}],",
         "\"outputs\": [{}, {}, {}], \"cameras\": [{\"address\": \"cam\", \"streams\": "
         "[{\"url\": \"rtsp://cam/a,b\"}]}],",
         "c.json:4: a stream url takes 1 to 127 visible characters other than \",\", \"<\" and \">\""},
        {"\"outputs\": [{}, {}, {}],", "\"outputs\": [{}, {}, {}]",
         "c.json:5: Missing ',' or '}' in object declaration"},
    };
    for (const Case& c : cases) {
        // The replacement text names the failing case in the test log.
        SCOPED_TRACE(c.to);
        const SimChassisFileResult r = ParseChassisText(Replace(kBase, c.from, c.to), "c.json");
        EXPECT_EQ(r.error, c.error);
    }
}

// A file that cannot be opened is reported with row 0, since none of its lines was read.
TEST(ChassisFileTest, AMissingFileIsNamed) {
    const SimChassisFileResult r = LoadChassisFile("/nonexistent/x.json");
    EXPECT_EQ(r.error, "/nonexistent/x.json:0: cannot be read");
}

// The code-built chassis of the tests and a file-built one go through the same description.
TEST(ChassisFileTest, AFileBuiltChassisServesItsWindowsAndScenes) {
    const SimChassisFileResult r = ParseChassisText(kBase, "base.json");
    ASSERT_EQ(r.error, "");
    SimChassis chassis(r.description);
    // The file numbers its first wall 1, while the running chassis addresses that wall by the
    // letter 'A'.
    const std::vector<SimWindow> windows = chassis.Windows().Windows('A');
    ASSERT_EQ(windows.size(), 1u);
    // The last four values, 0, 0, 99, 99, are the 100-by-100 rect at the origin stored with
    // inclusive far edges (0 + 100 - 1 = 99).
    EXPECT_EQ(windows[0], (SimWindow{1, "2.1", 1, 0, 0, 0, 99, 99}));
    // Scenes are looked up by wall letter and scene number; an unknown pair gives an empty
    // optional.
    const auto scene = chassis.Scenes().Scene('A', 1);
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(scene->name, "Day");
    EXPECT_EQ(chassis.Identity().Get().deviceType, kSimWallClass);
    // With() runs the lambda on the wall state and passes its result back; kBase defines two
    // screens.
    EXPECT_EQ(chassis.Walls().With([](SimWallState& s) { return s.screens.size(); }), 2u);
}

// ---- The program ----

struct ProgramRun {
    // -1 is not a normal-exit status for WIFEXITED, so a run that never forked fails every exit
    // check instead of passing as exit code 0.
    int status = -1;
    // Both streams go into one pipe, so their lines keep the order in which the program wrote
    // them.
    std::string output; // stdout and stderr
};

// Runs the virtual device program with `args`; once `stopAfter` is in its output, `whileRunning` gets the
// output so far, then the program is stopped with SIGTERM (empty: it is expected to end by itself).
ProgramRun RunDevsim(const std::vector<std::string>& args, const std::string& stopAfter = {},
                     const std::function<void(const std::string&)>& whileRunning = {}) {
    const fs::path program = ModuleDirectory() / "quorlen-devsim";
    std::array<int, 2> pipeEnds{};
    // If the pipe cannot be made, the default ProgramRun comes back: status -1 and empty output.
    if (::pipe(pipeEnds.data()) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    // In the child, stdout and stderr are sent into the pipe and its read end is closed.
    // _exit(127) is reached only when execv fails; it skips the test process's exit handlers and
    // stdio flushing in the copy.
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        // argv[0] is the program path, and execv needs a null-terminated array of char*. The
        // strings stay alive until execv replaces the process.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ProgramRun run;
    bool stopped = false;
    std::array<char, 512> buffer{};
    // The loop ends at end of file, which comes only when every write end is closed. The parent
    // closed its own copy just before the loop, so end of file means the child and its output are
    // done.
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer.data(), buffer.size());
        // A read interrupted by a signal is retried rather than treated as the end.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        run.output.append(buffer.data(), static_cast<std::size_t>(n));
        // The whole accumulated output is searched, so a marker split across two reads is still
        // found. `stopped` makes the callback and SIGTERM happen once. The callback runs while the
        // program is still alive, before it is signalled; anything it prints meanwhile stays in
        // the pipe and is read after the signal.
        if (!stopped && !stopAfter.empty() && run.output.find(stopAfter) != std::string::npos) {
            stopped = true;
            if (whileRunning) {
                whileRunning(run.output);
            }
            ::kill(child, SIGTERM);
        }
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

// Port 0 lets the program take any free port. Exit code 0 after SIGTERM shows it ends normally on
// that signal.
TEST(DevsimProgramTest, ServesAShippedChassisOnLoopbackUntilStopped) {
    const ProgramRun run = RunDevsim({"--chassis", "matrix-demo", "--port", "0"}, "listening on");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("matrix-demo: listening on 127.0.0.1:"), std::string::npos) << run.output;
}

// A TCP client of the device on loopback: a request, and what arrives until its reply's ">" or a pause.
class Client {
public:
    explicit Client(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Port and address are put into network byte order.
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    // Collects bytes until the text ends with '>', until no data arrives for pauseMs milliseconds
    // (poll returns 0), or until the peer closes. Empty text means nothing came within the pause,
    // which is how a silenced request is seen.
    std::string Receive(int pauseMs = 5000) {
        std::string text;
        pollfd p{m_fd, POLLIN, 0};
        std::array<char, 256> buffer{};
        while ((text.empty() || text.back() != '>') && ::poll(&p, 1, pauseMs) == 1) {
            const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
        return text;
    }
    // Sends the whole request in one write. A short or failed write returns a placeholder that no
    // expected reply equals.
    std::string Ask(const std::string& request, int pauseMs = 5000) {
        if (::write(m_fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
            return "<write failed>";
        }
        return Receive(pauseMs);
    }

private:
    int m_fd;
    bool m_connected = false;
};

// Each --fault takes a request code and an action. The replies show that QZKT is refused once and
// then answered, RDID gets an error reply carrying 5, the first GSTA gets no answer and the second
// is answered, and RCOD still answers despite its 50 ms delay.
TEST(DevsimProgramTest, FaultOptionsAndTheRequestLog) {
    std::vector<std::string> replies;
    const ProgramRun run = RunDevsim(
        {"--port", "0", "--log", "--fault", "QZKT:refuse", "--fault", "RDID:error:5", "--fault",
         "GSTA:silence", "--fault", "RCOD:delay:50"},
        "listening on", [&](const std::string& output) {
            const auto colon = output.find("127.0.0.1:");
            Client client(std::atoi(output.c_str() + colon + 10));
            ASSERT_TRUE(client.Connected());
            // The greeting ends without '>', so this Receive returns only after its 300 ms pause.
            replies.push_back(client.Receive(300)); // the greeting
            for (const char* request :
                 {"<QZKT>", "<QZKT>", "<RDID>", "<GSTA>", "<GSTA>", "<RCOD>", "<GBMG>"}) {
                // Only GSTA, whose first reply is silenced, gets the short 300 ms pause. The
                // others wait up to 5000 ms, so the 50 ms RCOD delay is waited out.
                replies.push_back(client.Ask(request, std::string(request) == "<GSTA>" ? 300 : 5000));
            }
        });
    EXPECT_EQ(replies, (std::vector<std::string>{"QZKT1408", "<QZKT,RTNS>", "<QZKT,1408>", "<RDID,RTER,5>",
                                                 "", "<GSTA,0>", "<RCOD,1,2,3,4>", "<GBMG,7680,1,8,1,0>"}));
    // With --log, each request is echoed as "> <request>" on its own line in arrival order,
    // including refused and unanswered ones.
    EXPECT_NE(run.output.find("> <QZKT>\n> <QZKT>\n> <RDID>\n> <GSTA>\n> <GSTA>\n> <RCOD>\n> <GBMG>\n"),
              std::string::npos)
        << run.output;
}

// With no stop marker, RunDevsim waits for the program to end by itself. It exits with 2 for a
// non-loopback address and with 1 for a chassis that cannot be loaded, without ever printing
// "listening".
TEST(DevsimProgramTest, RefusesAnAddressOffLoopbackAndABrokenChassisBeforeListening) {
    const ProgramRun remote = RunDevsim({"--address", "10.1.2.3", "--port", "0"});
    EXPECT_TRUE(WIFEXITED(remote.status) && WEXITSTATUS(remote.status) == 2);
    EXPECT_NE(remote.output.find("10.1.2.3 is not a loopback address"), std::string::npos) << remote.output;
    EXPECT_EQ(remote.output.find("listening"), std::string::npos);

    test::TempDataHome home;
    const fs::path file = home.Root() / "broken.json";
    // Moves the window onto wall 5 on row 10 of kBase, a wall the file does not define.
    test::WriteBytes(file, Replace(kBase, "{\"wall\": 1, \"id\"", "{\"wall\": 5, \"id\""));
    const ProgramRun broken = RunDevsim({"--chassis", file.string(), "--port", "0"});
    EXPECT_TRUE(WIFEXITED(broken.status) && WEXITSTATUS(broken.status) == 1);
    EXPECT_NE(broken.output.find(file.string() + ":10: there is no wall 5"), std::string::npos)
        << broken.output;
    EXPECT_EQ(broken.output.find("listening"), std::string::npos);

    // A bare name is looked up as a shipped demo file, so the message names "no-such-demo.json"
    // with row 0.
    const ProgramRun unknown = RunDevsim({"--chassis", "no-such-demo", "--port", "0"});
    EXPECT_TRUE(WIFEXITED(unknown.status) && WEXITSTATUS(unknown.status) == 1);
    EXPECT_NE(unknown.output.find("no-such-demo.json:0: cannot be read"), std::string::npos)
        << unknown.output;
}

} // namespace
} // namespace quorlen
