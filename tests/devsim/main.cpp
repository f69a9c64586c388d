// quorlen-devsim: a virtual device on loopback, for running the controller without hardware.
//   quorlen-devsim [--chassis wall-demo|matrix-demo|FILE.json] [--address 127.0.0.1] [--port 62452]
//                  [--serial] [--log] [--fault CODE:refuse|error[:n]|silence|delay[:ms]]...
//                  [--fault-file FILE]   (SIGUSR1 arms the faults in FILE)
//                  [--reply CODE:VALUES]...
// Listens on loopback only; with --serial it also answers on a new pseudo-terminal and prints its path.
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DeviceSimulator.h"
#include "SimChassis.h"
#include "SimChassisFile.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using quorlen::SimFault;

// Printed to stderr for bad arguments and to stdout for --help.
constexpr const char* kUsage =
    "usage: quorlen-devsim [--chassis NAME|FILE.json] [--address 127.x.y.z] [--port N] [--serial] [--log]\n"
    "                      [--fault CODE:refuse|error[:n]|silence|delay[:ms]]... [--fault-file FILE]\n"
    "                      [--reply CODE:VALUES]...\n"
    "  --chassis  a chassis shipped beside the program (wall-demo, matrix-demo) or a description file;\n"
    "             default wall-demo\n"
    "  --log      print every request as it arrives\n"
    "  --fault    the next request with CODE (\"*\": any request) is refused, answered with a device\n"
    "             error, not answered, or answered late; may be given more than once\n"
    "  --fault-file  on SIGUSR1, read more faults from FILE, one per line, and apply them (a fault in\n"
    "             the middle of a session: kill -USR1 <pid>)\n"
    "  --reply    every request with CODE is answered with VALUES (\"4,0,-458751,1,1,1\"), whatever it\n"
    "             asked: replies no device would send, to try the controller against them\n";

// Exit status 2 marks a command-line error; load and listen failures exit with 1.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool isLoopback(const std::string& address) {
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

fs::path chassisFile(const std::string& chassis) {
    // Text containing a slash, or ending in .json, is taken as a path; otherwise "wall-demo"
    // becomes <module directory>/chassis/wall-demo.json.
    if (chassis.find('/') != std::string::npos || fs::path(chassis).extension() == ".json") {
        return chassis;
    }
    return quorlen::ModuleDirectory() / "chassis" / (chassis + ".json");
}

struct FaultOption {
    SimFault fault;
    // Empty means the fault applies to any request.
    std::string code;
    // Digits only: the count for error or the milliseconds for delay.
    std::optional<std::string> parameter;
};

// "GBMG:refuse", "CALL:error:3", "*:delay:2000".
std::optional<FaultOption> parseFault(const std::string& text) {
    // A code is required, so ":refuse" and "refuse" are both refused.
    const auto first = text.find(':');
    if (first == std::string::npos || first == 0) {
        return std::nullopt;
    }
    FaultOption f{SimFault::Refuse, text.substr(0, first), std::nullopt};
    if (f.code == "*") {
        f.code.clear();
    }
    std::string kind = text.substr(first + 1);
    // "CALL:error:3" splits into code "CALL", kind "error" and parameter "3"; "*:delay" leaves the
    // code empty and sets no parameter.
    if (const auto second = kind.find(':'); second != std::string::npos) {
        f.parameter = kind.substr(second + 1);
        kind.resize(second);
        // "delay:" with an empty parameter, or "delay:2s", is refused.
        if (f.parameter->empty() || f.parameter->find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
    }
    // refuse and silence take no parameter, so "X:refuse:1" is refused.
    if (kind == "refuse" && !f.parameter) {
        f.fault = SimFault::Refuse;
    } else if (kind == "error") {
        f.fault = SimFault::DeviceError;
    } else if (kind == "silence" && !f.parameter) {
        f.fault = SimFault::Silence;
    } else if (kind == "delay") {
        f.fault = SimFault::Delay;
    } else {
        return std::nullopt;
    }
    return f;
}

void injectFromFile(quorlen::DeviceSimulator& sim, const std::string& path) {
    std::ifstream in(path);
    // Called on every SIGUSR1, so a missing or empty path only prints a message and leaves the
    // simulator running.
    if (path.empty() || !in) {
        std::fprintf(stderr, "quorlen-devsim: no fault file to read (--fault-file)\n");
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        const auto fault = parseFault(line);
        if (!fault) {
            std::fprintf(stderr, "quorlen-devsim: cannot read the fault \"%s\"\n", line.c_str());
            // A bad line is skipped, and the lines after it are still armed.
            continue;
        }
        sim.InjectFault(fault->fault, fault->code, fault->parameter);
        // Each armed line is echoed to stdout, and the flush at the end makes them visible to a
        // process reading the pipe.
        std::printf("fault armed: %s\n", line.c_str());
    }
    std::fflush(stdout);
}

// "GCMG:4,0,-458751,1,1,1" -> code and values; the values may be anything but a frame's own brackets.
std::optional<std::pair<std::string, std::string>> parseReply(const std::string& text) {
    const auto colon = text.find(':');
    // Only the values part is checked for '<' or '>', since those would end the frame; empty
    // values are allowed, so "GCMG:" later answers "<GCMG>".
    if (colon == std::string::npos || colon == 0 || text.find_first_of("<>", colon) != std::string::npos) {
        return std::nullopt;
    }
    return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    std::string chassis = "wall-demo";
    unsigned long port = 62452;
    bool serial = false;
    bool log = false;
    std::vector<FaultOption> faults;
    std::string faultFile;
    std::vector<std::pair<std::string, std::string>> replies;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value only matches when one follows; otherwise it falls through
        // to usage.
        if (arg == "--address" && i + 1 < argc) {
            address = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            // "abc" leaves `end` at the first character and is refused; "-1" wraps to a huge value
            // and fails the 65535 check.
            port = std::strtoul(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || port > 65535) {
                return usage();
            }
        } else if (arg == "--chassis" && i + 1 < argc) {
            chassis = argv[++i];
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--serial") {
            serial = true;
        } else if (arg == "--log") {
            log = true;
        } else if (arg == "--fault-file" && i + 1 < argc) {
            faultFile = argv[++i];
        } else if (arg == "--fault" && i + 1 < argc) {
            const auto fault = parseFault(argv[++i]);
            if (!fault) {
                std::fprintf(stderr, "quorlen-devsim: cannot read the fault \"%s\"\n", argv[i]);
                return usage();
            }
            faults.push_back(*fault);
        } else if (arg == "--reply" && i + 1 < argc) {
            const auto reply = parseReply(argv[++i]);
            if (!reply) {
                std::fprintf(stderr, "quorlen-devsim: cannot read the reply \"%s\"\n", argv[i]);
                return usage();
            }
            replies.push_back(*reply);
        } else {
            return usage();
        }
    }
    // Checked after all arguments are read, so --address may come anywhere in the list.
    if (!isLoopback(address)) {
        std::fprintf(stderr,
                     "quorlen-devsim: %s is not a loopback address; the virtual device listens on "
                     "127.0.0.0/8 only\n",
                     address.c_str());
        return 2;
    }
    const quorlen::SimChassisFileResult description = quorlen::LoadChassisFile(chassisFile(chassis));
    if (!description.error.empty()) {
        std::fprintf(stderr, "quorlen-devsim: %s\n", description.error.c_str());
        return 1;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    // SIGUSR1 is blocked as well, so it reaches sigwait instead of ending the process by default,
    // and threads started later inherit this mask.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Built after the mask is set, so any thread the simulator starts never receives these
    // signals.
    quorlen::SimChassis device(description.description);
    quorlen::DeviceSimulator& sim = device.Sim();
    if (log) {
        sim.OnRequest([](const quorlen::SimRequest& r) {
            std::printf("> %s\n", r.binary ? "(binary frame)" : r.bytes.c_str());
            std::fflush(stdout);
        });
    }
    for (const auto& [code, values] : replies) {
        // "GCMG:4,0" becomes the fixed answer "<GCMG,4,0>" for every GCMG request.
        sim.On(code, "<" + code + (values.empty() ? "" : "," + values) + ">");
    }
    for (const FaultOption& f : faults) {
        // Armed before the network starts, so even the first request can meet a fault.
        sim.InjectFault(f.fault, f.code, f.parameter);
    }
    // The cast cannot truncate, because the port was checked against 65535 during parsing.
    if (!sim.StartNetwork(address, static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "quorlen-devsim: cannot listen on %s:%lu (is another device running there?)\n",
                     address.c_str(), port);
        return 1;
    }
    // Prints sim.Port() rather than the parsed number, so the line reports what the simulator
    // itself gives.
    std::printf("%s: listening on %s:%u (TCP and UDP)\n", chassis.c_str(), address.c_str(), sim.Port());
    if (serial) {
        const std::string path = sim.StartSerial();
        if (path.empty()) {
            std::fprintf(stderr, "quorlen-devsim: cannot create a pseudo-terminal\n");
            return 1;
        }
        std::printf("serial port: %s\n", path.c_str());
    }
    // Flushed so a parent process reading stdout sees the address and serial path right away.
    std::fflush(stdout);

    int received = 0;
    // Each SIGUSR1 re-reads the fault file and waits again; SIGINT, SIGTERM or a sigwait failure
    // ends the loop.
    while (sigwait(&stopSignals, &received) == 0 && received == SIGUSR1) {
        injectFromFile(sim, faultFile);
    }
    // Stops the simulator before main returns.
    sim.Stop();
    return 0;
}
