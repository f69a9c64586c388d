/*
 * Forks a child for each case, installs the crash handler there and checks three things after a
 * fatal error: the child exits with code 1, it prints the fixed message to stderr, and it writes a
 * crashdump.dmp that names the cause and holds a backtrace. If the report cannot be written, the
 * child must still exit with 1. SIGTERM and SIGINT must either call the callback handed to
 * InstallCrashHandler or keep their default action, and neither writes a report. runChild forks,
 * routes the child's stderr into a pipe, moves the child into the given folder and runs the body.
 * The parent drains the pipe to end of file and then reaps the child. Each case gets its own
 * temporary folder, so one case cannot read another case's report.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/CrashHandler.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

// The exact text the handler must write to stderr on every fatal error, searched for as raw bytes.
constexpr const char* kMessage = "软件发生了一些问题！正在写入错误日志!";

struct ChildOutcome {
    int status = 0;
    std::string stderrText;

    // True only for a normal exit with that code; a death by signal gives false whatever the
    // status bits hold.
    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs `body` in a child process whose working folder is `folder` and whose stderr is captured.
// A body that returns ends the child with 91, which no test expects.
ChildOutcome runChild(const fs::path& folder, const std::function<void()>& body) {
    // err[1] becomes the child's stderr and err[0] stays with the parent for reading.
    int err[2];
    EXPECT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::close(err[0]);
        ::close(err[1]);
        // A failed chdir ends the child with 90, so a run in the wrong folder is not taken for a
        // handled crash.
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(90);
        }
        body();
        ::_exit(91);
    }
    ::close(err[1]);
    ChildOutcome outcome;
    char buffer[512];
    ssize_t n = 0;
    // The loop ends at end of file, which arrives only once every write end is closed; that is why
    // the parent closes err[1] first. A read cut short by a signal (EINTR) is retried rather than
    // treated as the end.
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            outcome.stderrText.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(err[0]);
    ::waitpid(pid, &outcome.status, 0);
    return outcome;
}

// Read through volatile at run time, so the compiler cannot prove the recursion endless and must
// keep it; nothing ever sets it.
volatile bool g_neverTrue = false;

// Each frame holds a 1024-byte volatile array, and frame[0] is added after the call returns, so
// the call cannot become a jump and every level takes new stack until it overflows.
int overflowStack(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (g_neverTrue) {
        return 0;
    }
    return overflowStack(depth + 1) + frame[0];
}

// The sanitizers' operator new (AddressSanitizer's, ThreadSanitizer's) ends the process itself when an
// allocation fails instead of throwing std::bad_alloc, so the handler never sees that failure; the case
// runs in the unsanitized builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFailedAllocationThrows = false;
#else
constexpr bool kFailedAllocationThrows = true;
#endif

// The sanitizer's null check would stop the child before the fault the handler is meant to see.
__attribute__((no_sanitize("undefined"))) void writeThroughNull() {
    volatile int* volatile target = nullptr; // both volatile, or the optimiser drops the store
    *target = 42;
}

TEST(CrashHandler, EveryFatalErrorWritesAReportAndExitsWithOne) {
    struct Case {
        const char* what;
        std::function<void()> crash;
        const char* cause; // expected in the report
    };
    // Each case names the crash, gives the code that causes it in the child, and gives the text
    // the report must contain.
    const Case cases[] = {
        {"invalid access on a worker thread", [] { std::thread(writeThroughNull).join(); }, "(SIGSEGV)"},
        {"stack overflow on the main thread", [] { overflowStack(0); }, "(SIGSEGV)"},
        {"std::terminate", [] { std::terminate(); }, "std::terminate"},
        {"abort", [] { std::abort(); }, "(SIGABRT)"},
        {"exception escaping a worker thread",
         [] { std::thread([] { throw std::runtime_error("boom in worker"); }).join(); }, "boom in worker"},
        {"failed allocation",
         [] {
             // Half of SIZE_MAX (about 9.2e18 bytes when size_t has 64 bits) cannot be allocated,
             // so operator new fails; volatile keeps the size unknown at compile time.
             volatile std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
             ::operator delete(::operator new(huge));
         },
         "memory allocation failed"},
        {"SIGFPE", [] { std::raise(SIGFPE); }, "(SIGFPE)"},
        {"SIGBUS", [] { std::raise(SIGBUS); }, "(SIGBUS)"},
        {"SIGILL", [] { std::raise(SIGILL); }, "(SIGILL)"},
    };
    for (const Case& c : cases) {
        if (!kFailedAllocationThrows && std::string_view(c.what) == "failed allocation") {
            continue;
        }
        SCOPED_TRACE(c.what);
        test::TempDataHome folder;
        const ChildOutcome outcome = runChild(folder.Root(), [&c] {
            InstallCrashHandler();
            c.crash();
        });
        EXPECT_TRUE(outcome.ExitedWith(1)) << "status " << outcome.status;
        EXPECT_NE(outcome.stderrText.find(kMessage), std::string::npos) << outcome.stderrText;

        // The handler writes the report into the working folder, which runChild set to
        // folder.Root().
        const std::string report = test::ReadBytes(folder.Root() / "crashdump.dmp");
        EXPECT_NE(report.find(c.cause), std::string::npos) << report;
        const std::size_t trace = report.find("Backtrace:\n");
        ASSERT_NE(trace, std::string::npos) << report;
        // At least one frame address must follow the backtrace heading, so a heading with nothing
        // under it fails.
        EXPECT_NE(report.find("[0x", trace), std::string::npos) << report;
    }
}

TEST(CrashHandler, UnwritableWorkingFolderStillExitsWithOne) {
    struct Case {
        const char* what;
        bool removeFolder; // works even for root, who may write into read-only folders
    };
    // The removed-folder case always runs; the read-only case runs only when the effective user is
    // not root (euid 0).
    std::vector<Case> cases = {{"folder removed", true}};
    if (::geteuid() != 0) {
        cases.push_back({"folder read-only", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDataHome home;
        const fs::path folder = home.Root() / "work";
        fs::create_directory(folder);
        if (!c.removeFolder) {
            // Leaves read and search rights but removes write, so the handler cannot create the
            // report in the folder.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        }
        const ChildOutcome outcome = runChild(folder, [&c, &folder] {
            // The child removes its own working folder after moving into it; exit code 92 marks a
            // failed removal.
            if (c.removeFolder && ::rmdir(folder.c_str()) != 0) {
                ::_exit(92);
            }
            InstallCrashHandler();
            writeThroughNull();
        });
        EXPECT_TRUE(outcome.ExitedWith(1)) << "status " << outcome.status;
        EXPECT_NE(outcome.stderrText.find(kMessage), std::string::npos);
        EXPECT_FALSE(fs::exists(folder / "crashdump.dmp"));
        std::error_code ec;
        // Gives write rights back so the temporary home can be deleted; ec absorbs the error when
        // the folder is already gone.
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
}

TEST(CrashHandler, QuitSignalsCallTheCallbackOrKeepTheirDefault) {
    struct Case {
        int sig;
        bool withCallback;
    };
    // Two signals are sent with a callback installed, and SIGTERM is also sent without one to show
    // that its default action stays.
    const Case cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig << (c.withCallback ? " with" : " without"));
        test::TempDataHome folder;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            if (::chdir(folder.Root().c_str()) != 0) {
                ::_exit(90);
            }
            // Static so that the capture-less lambda handed to InstallCrashHandler can set it;
            // atomic because the callback sets it while the wait loop reads it.
            static std::atomic<bool> called{false};
            if (c.withCallback) {
                InstallCrashHandler([] { called = true; });
            } else {
                InstallCrashHandler();
            }
            // The byte tells the parent that the handler is installed; without it the signal could
            // arrive earlier and take its default action.
            const char byte = 'r';
            if (::write(ready[1], &byte, 1) != 1) {
                ::_exit(93);
            }
            // Guard against a hang only; the callback normally comes at once.
            for (int i = 0; i < 6000 && !called; ++i) {
                ::usleep(10000);
            }
            ::_exit(called ? 0 : 2);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child has sent its ready byte.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::kill(pid, c.sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // With a callback, the child must reach _exit(0), which shows the callback ran and the
        // signal did not kill the child; without one, the child must die by that same signal.
        if (c.withCallback) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
        }
        // A quit signal is not a crash, so no report may appear.
        EXPECT_FALSE(fs::exists(folder.Root() / "crashdump.dmp"));
    }
}

} // namespace
} // namespace quorlen
