// quorlen-devsim: the device simulator as a program, for trying the controller without a device.
//   quorlen-devsim [--address 127.0.0.1] [--port 62452] [--serial]
// Listens on loopback only; with --serial it also answers on a new pseudo-terminal and prints its path.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DeviceSimulator.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: quorlen-devsim [--address 127.x.y.z] [--port N] [--serial]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    unsigned long port = 62452;
    bool serial = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--address" && i + 1 < argc) {
            address = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtoul(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || port > 65535) {
                return usage();
            }
        } else if (arg == "--serial") {
            serial = true;
        } else {
            return usage();
        }
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    quorlen::DeviceSimulator sim;
    if (!sim.StartNetwork(address, static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "quorlen-devsim: cannot listen on %s:%lu (loopback addresses only)\n",
                     address.c_str(), port);
        return 1;
    }
    std::printf("listening on %s:%u (TCP and UDP)\n", address.c_str(), sim.Port());
    if (serial) {
        const std::string path = sim.StartSerial();
        if (path.empty()) {
            std::fprintf(stderr, "quorlen-devsim: cannot create a pseudo-terminal\n");
            return 1;
        }
        std::printf("serial port: %s\n", path.c_str());
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    sim.Stop();
    return 0;
}
