/*
 * Proves no stray listener by trying a TCP connection to every 127.0.0.x from 1 to 254 on the
 * port, skipping the given hosts; any accepted connection, or a socket that cannot be made, gives
 * false.
 */
#include "support/LoopbackSweep.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace quorlen::test {

bool OnlyTheseHostsListen(std::uint16_t port, const std::vector<int>& hosts) {
    for (int host = 1; host <= 254; ++host) {
        if (std::find(hosts.begin(), hosts.end(), host) != hosts.end()) {
            continue;
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, ("127.0.0." + std::to_string(host)).c_str(), &address.sin_addr);
        // On loopback a closed port refuses at once.
        const bool taken = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        // One accepted connection is enough to fail; the later addresses go untried.
        if (taken) {
            return false;
        }
    }
    return true;
}

} // namespace quorlen::test
