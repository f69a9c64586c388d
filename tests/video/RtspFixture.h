#pragma once
// The RTSP peer of the video tests: quorlen-rtsp-fixture started beside the test binary on a free
// loopback port, stopped with the object. Also a listener that accepts and never answers, and a sink that
// records what a channel hands it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Paths.h"
#include "shell/VideoChannel.h"

extern char** environ;

namespace quorlen::test {

class RtspFixture {
public:
    explicit RtspFixture(std::vector<std::string> arguments = {}, std::string address = "127.0.0.1")
        : m_address(std::move(address)) {
        const std::string program = (ModuleDirectory() / "quorlen-rtsp-fixture").string();
        std::vector<std::string> args = {program, "--address", m_address, "--port", "0"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(pipeFds[0]);
            return;
        }
        FILE* out = ::fdopen(pipeFds[0], "r");
        int port = 0;
        if (out != nullptr && std::fscanf(out, "ready %d", &port) == 1) {
            m_port = port;
        }
        if (out != nullptr) {
            std::fclose(out);
        }
    }
    ~RtspFixture() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGCONT);
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    RtspFixture(const RtspFixture&) = delete;
    RtspFixture& operator=(const RtspFixture&) = delete;

    bool Ready() const { return m_port > 0; }
    int Port() const { return m_port; }
    std::string Url() const { return "rtsp://" + m_address + ":" + std::to_string(m_port) + "/main"; }
    // Stops the server dead, sockets open: its streams stall.
    void Freeze() { ::kill(m_pid, SIGSTOP); }

private:
    std::string m_address;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Listens on a free loopback port; connections complete in the backlog and no byte is ever answered.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(a);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
            ::listen(m_fd, 4) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            return;
        }
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Port() const { return m_port; }
    std::string Url() const { return "rtsp://127.0.0.1:" + std::to_string(m_port) + "/main"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The pixel a sink saw in the middle of its last picture, as B, G, R.
using Bgr = std::array<int, 3>;

class RecordingSink : public IVideoSink {
public:
    ~RecordingSink() override { RemoveSinkEverywhere(this); }

    void Present(const std::uint8_t* bgra, int width, int height) override {
        const std::uint8_t* mid = bgra + (static_cast<std::size_t>(height / 2) * width + width / 2) * 4;
        {
            std::lock_guard lock(m_mutex);
            ++m_pictures;
            m_width = width;
            m_height = height;
            m_middle = {mid[0], mid[1], mid[2]};
        }
        m_changed.notify_all();
    }

    int Pictures() const {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }
    Bgr Middle() const {
        std::lock_guard lock(m_mutex);
        return m_middle;
    }
    std::pair<int, int> Size() const {
        std::lock_guard lock(m_mutex);
        return {m_width, m_height};
    }
    bool WaitForPictures(int count, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_pictures >= count; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_pictures = 0;
    int m_width = 0;
    int m_height = 0;
    Bgr m_middle{};
};

inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Within the error of an H.264 round trip of a solid colour.
inline bool Near(const Bgr& seen, const Bgr& expected) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 40) {
            return false;
        }
    }
    return true;
}

inline constexpr Bgr kRed{0, 0, 255};
inline constexpr Bgr kGreen{0, 255, 0};
inline constexpr Bgr kBlue{255, 0, 0};
inline constexpr Bgr kWhite{255, 255, 255};
inline constexpr Bgr kGrey{128, 128, 128};

} // namespace quorlen::test
