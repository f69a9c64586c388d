#pragma once
// A pseudo-terminal that the program sees as one of its serial ports ("COMn" through the settings'
// extra device); the test reads what arrives at the far end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "base/SysConfManager.h"
#include "link/SerialPortList.h"

namespace quorlen::test {

class PassThroughPty {
public:
    // Only guards against a hang; nothing is asserted about how long anything takes.
    static constexpr int kHangGuardMs = 20000;

    // Call after the data home is in place; Com() is 0 when it could not be set up.
    void Open() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
            return;
        }
        // Only the port under test holds the far end open, so the master sees when it is closed.
        ::close(slave);
        m_slaveName = name;
        CSysConfManager().SetString("SerialLink", "ExtraDevice", m_slaveName);
        for (const SerialPortEntry& entry : ListSerialPorts()) {
            if (entry.devicePath == m_slaveName) {
                m_com = std::stoi(entry.name.substr(3));
            }
        }
    }
    ~PassThroughPty() { HangUp(); }

    int Com() const { return m_com; }
    const std::string& SlaveName() const { return m_slaveName; }

    // The far end goes away: the port's next write fails.
    void HangUp() {
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

    // Whether the port under test still holds the line open.
    bool DeviceOpen() const {
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 0);
        return (p.revents & POLLHUP) == 0;
    }

    // Reads until `count` bytes came or the line stays silent past the hang guard.
    std::string Receive(std::size_t count, int hangGuardMs = kHangGuardMs) {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, hangGuardMs) <= 0 || !(p.revents & POLLIN)) {
                break;
            }
            const ssize_t n = ::read(m_master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Whatever is waiting now, without waiting for more.
    std::string Pending() {
        std::string got;
        char buffer[4096];
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    termios LineSettings() const {
        termios t{};
        ::tcgetattr(m_master, &t);
        return t;
    }

private:
    int m_master = -1;
    std::string m_slaveName;
    int m_com = 0;
};

} // namespace quorlen::test
