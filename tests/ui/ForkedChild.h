#pragma once
// A child program started with a plain fork and exec. QProcess starts its children the vfork way: the
// child runs on a stretch of this process's stack until it execs, which ThreadSanitizer cannot follow,
// so it later reports this process's own use of that stack as a race.
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "WindowScript.h"

namespace quorlen::test {

class ForkedChild {
public:
    // Runs `program` with `arguments` in `folder`, with `environment` ("NAME=value") added to this
    // process's. Started() is false when the fork failed.
    ForkedChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        // Everything the child needs is made before the fork: after it only exec-safe calls remain.
        std::vector<std::string> args{program.string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& v) {
                return entry.rfind(v.first + "=", 0) == 0;
            });
            if (!replaced) {
                env.push_back(entry);
            }
        }
        for (const auto& [name, value] : environment) {
            env.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const std::string dir = folder.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::chdir(dir.c_str()) == 0) {
                ::execve(argv[0], argv.data(), envp.data());
            }
            ::_exit(127);
        }
    }
    ~ForkedChild() {
        if (Running()) {
            ::kill(m_pid, SIGKILL);
            Wait(-1);
        }
    }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running() {
        poll();
        return Started() && !m_ended;
    }
    void Signal(int signal) const {
        if (Started()) {
            ::kill(m_pid, signal);
        }
    }
    // Waits, events running, until the child ended; false when it still ran after `hangGuardMs`
    // (-1: without limit).
    bool Wait(int hangGuardMs) {
        if (hangGuardMs < 0) {
            while (Started() && !m_ended) {
                int status = 0;
                const pid_t got = ::waitpid(m_pid, &status, 0);
                if (got == m_pid || (got < 0 && errno != EINTR)) {
                    ended(status);
                }
            }
            return true;
        }
        return ProcessEventsUntil([this] { return !Running(); }, hangGuardMs);
    }
    // How it ended: by its own exit (with `Code`), or by a signal.
    bool ExitedNormally() const { return m_ended && WIFEXITED(m_status); }
    int Code() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

private:
    void poll() {
        int status = 0;
        if (Started() && !m_ended && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            ended(status);
        }
    }
    void ended(int status) {
        m_status = status;
        m_ended = true;
    }

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

} // namespace quorlen::test
