/*
 * Routes every fatal event (the fatal signals, std::terminate, a failed allocation) through
 * enterCrash, which lets one thread write the report, and writeCrashDump, which runs the log hook,
 * warns on stderr and writes crashdump.dmp before _exit(1). SIGINT and SIGTERM take another path:
 * their handler writes one byte into a non-blocking pipe, and a detached watcher thread turns each
 * byte into a call of the stored quit callback. The handlers read only atomics; the callback and
 * the started flag sit under g_quitMutex, which no signal handler takes.
 */
#include "platform/CrashHandler.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace quorlen {

namespace {

// Everything below that runs inside a signal handler uses async-signal-safe calls only: no allocation,
// no stdio, no locks.

constexpr const char* kDumpName = "crashdump.dmp";
constexpr const char* kMessage = "软件发生了一些问题！正在写入错误日志!\n"
                                 "The program ran into a problem and is writing a crash report "
                                 "(crashdump.dmp).\n";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kMaxFrames = 64;
constexpr std::size_t kAltStackSize = 64 * 1024;

// Id of the thread writing the report; 0 means no crash yet, a value no thread id from gettid has.
std::atomic<long> g_crashingThread{0};
// Write end of the quit pipe; -1 until the watcher exists, and the quit handler writes nothing
// while it is -1.
std::atomic<int> g_quitWriteFd{-1};
std::atomic<void (*)()> g_crashLogFlush{nullptr};

std::mutex g_quitMutex;
CCrashHandler::QuitCallback g_onQuit;
// Set once a pipe and watcher exist, so later calls only swap the callback instead of starting a
// second thread.
bool g_quitWatcherStarted = false;

long currentThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}

// Loops over partial writes and retries after EINTR; a zero or failed write ends it silently, as a
// crashing process has nowhere to report that.
void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void writeText(int fd, const char* text) {
    writeAll(fd, text, std::strlen(text));
}

// Fills the buffer from its end backwards, then prefixes "0x" or a minus sign: 255 in base 16
// gives "ff", then "0xff".
void writeNumber(int fd, std::uint64_t value, unsigned base, bool negative = false) {
    char digits[24];
    int pos = sizeof(digits);
    do {
        digits[--pos] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && pos > 2);
    if (base == 16) {
        digits[--pos] = 'x';
        digits[--pos] = '0';
    } else if (negative) {
        digits[--pos] = '-';
    }
    writeAll(fd, digits + pos, sizeof(digits) - static_cast<std::size_t>(pos));
}

// Negates in two steps so the smallest long long does not overflow: -(value + 1) is the largest
// long long, and adding 1 as unsigned gives the exact magnitude.
void writeDecimal(int fd, long long value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    writeNumber(fd, magnitude, 10, negative);
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Only the first failing thread writes the report. Another thread that fails meanwhile waits for the
// process to end; a fault inside the report itself ends the process at once.
void enterCrash() {
    const long self = currentThreadId();
    long expected = 0;
    // Stores this thread's id only while the slot is still 0; on failure `expected` holds the id
    // already there.
    if (!g_crashingThread.compare_exchange_strong(expected, self)) {
        // The same thread gets here again only by faulting inside its own report, so it leaves at
        // once.
        if (expected == self) {
            ::_exit(1);
        }
        // Another thread waits here until the reporting thread's _exit ends the whole process.
        for (;;) {
            ::pause();
        }
    }
}

// `sig` 0: not a signal; `cause` and `detail` then say what happened.
void writeCrashDump(int sig, const siginfo_t* info, const char* cause, const char* detail) {
    // Runs the log hook first so queued log lines reach their files ahead of the report.
    if (void (*flush)() = g_crashLogFlush.load()) {
        flush();
    }
    writeText(STDERR_FILENO, kMessage);
    // A relative name, so the report lands in the current working folder; O_TRUNC drops an earlier
    // report and O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = ::open(kDumpName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    writeText(fd, "Quorlen Controller crash report\nCause: ");
    if (sig != 0) {
        writeText(fd, "signal ");
        writeDecimal(fd, sig);
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")");
        if (info) {
            writeText(fd, ", code ");
            writeDecimal(fd, info->si_code);
            // Only a fault the kernel raised has an address; a sent signal carries the sender there.
            if (info->si_code > 0) {
                writeText(fd, ", address ");
                writeNumber(fd, reinterpret_cast<std::uintptr_t>(info->si_addr), 16);
            }
        }
    } else {
        writeText(fd, cause);
    }
    writeText(fd, "\n");
    if (detail) {
        writeText(fd, "Detail: ");
        writeText(fd, detail);
        writeText(fd, "\n");
    }
    writeText(fd, "Process: ");
    writeDecimal(fd, ::getpid());
    writeText(fd, "\nThread: ");
    writeDecimal(fd, currentThreadId());
    writeText(fd, "\nTime: ");
    // Raw seconds, since turning them into a calendar date needs calls that are not
    // async-signal-safe.
    writeDecimal(fd, static_cast<long long>(::time(nullptr)));
    writeText(fd, " (seconds since 1970-01-01 UTC)\nBacktrace:\n");
    void* frames[kMaxFrames];
    // backtrace_symbols_fd then writes one line per frame straight to the file, without
    // allocating.
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

// Runs on the thread's alternate stack when it has one (SA_ONSTACK), which is how a stack overflow
// still reaches here.
void onFatalSignal(int sig, siginfo_t* info, void*) {
    enterCrash();
    writeCrashDump(sig, info, nullptr, nullptr);
    ::_exit(1);
}

// Not inside a signal handler: the exception in flight may be looked at.
[[noreturn]] void onTerminate() {
    enterCrash();
    // Rethrowing is the only way to reach the exception's what(); the catch clauses sort it into a
    // std::exception or anything else.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            writeCrashDump(0, nullptr, "std::terminate (uncaught exception)", e.what());
        } catch (...) {
            writeCrashDump(0, nullptr, "std::terminate (uncaught exception)", "not a std::exception");
        }
    } else {
        writeCrashDump(0, nullptr, "std::terminate", nullptr);
    }
    ::_exit(1);
}

// As the new handler it never returns, so a failed operator new ends the process with a report
// instead of throwing std::bad_alloc.
void onOutOfMemory() {
    enterCrash();
    writeCrashDump(0, nullptr, "memory allocation failed", nullptr);
    ::_exit(1);
}

void onQuitSignal(int) {
    // write may change errno while the interrupted code could be reading it, so errno is put back
    // before returning.
    const int savedErrno = errno;
    const int fd = g_quitWriteFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void watchQuitPipe(int readFd) {
    // Quit signals go to the other threads; this one only turns pipe bytes into callbacks.
    sigset_t quit;
    sigemptyset(&quit);
    for (int sig : kQuitSignals) {
        sigaddset(&quit, sig);
    }
    // Blocking the quit signals here keeps their handler off this thread, so they interrupt only
    // the other threads.
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(readFd, &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file or a read error stops the watcher for good.
        if (n != 1) {
            return;
        }
        // Copied under the lock and called outside it, so the callback may call
        // SetProcessExceptionHandlers, which takes the same mutex, without deadlocking.
        CCrashHandler::QuitCallback callback;
        {
            std::lock_guard lock(g_quitMutex);
            callback = g_onQuit;
        }
        // One call per byte read: three quick signals may call the callback three times.
        if (callback) {
            callback();
        }
    }
}

bool startQuitWatcher() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    // A burst of signals must never block the handler on a full pipe.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    // Stored before the caller installs the quit handlers (it does so only after this returns
    // true), so a handler always finds the descriptor.
    g_quitWriteFd.store(fds[1]);
    // Lives until the process ends; nothing waits for it.
    std::thread(watchQuitPipe, fds[0]).detach();
    return true;
}

void installQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : kQuitSignals) {
        ::sigaction(sig, &sa, nullptr);
    }
}

struct AltStack {
    void* memory = nullptr;
    std::size_t size = 0;

    // Runs as the thread ends: the stack is switched off before it is unmapped, so no signal is
    // delivered onto freed memory.
    ~AltStack() {
        if (memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
            ::munmap(memory, size);
        }
    }
};

thread_local AltStack t_altStack;

} // namespace

void CCrashHandler::SetProcessExceptionHandlers(QuitCallback onQuit) {
    // backtrace() loads the unwinder on first use, which allocates; do that now, not while crashing.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals) {
        ::sigaction(sig, &sa, nullptr);
    }
    std::set_terminate(onTerminate);
    std::set_new_handler(onOutOfMemory);

    // Without a callback the quit signals stay as they are, and an earlier callback stays in
    // place.
    if (!onQuit) {
        return;
    }
    std::lock_guard lock(g_quitMutex);
    g_onQuit = std::move(onQuit);
    if (!g_quitWatcherStarted) {
        // A failed pipe leaves the flag false: a later call with a callback tries again, and
        // SIGINT and SIGTERM keep their default action meanwhile.
        g_quitWatcherStarted = startQuitWatcher();
        if (g_quitWatcherStarted) {
            installQuitSignals();
        }
    }
}

void CCrashHandler::SetThreadExceptionHandlers() {
    // A second call on the same thread keeps the stack it already mapped.
    if (t_altStack.memory) {
        return;
    }
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
        return; // the thread already has one of its own
    }
    // At least 64 KiB, or the system's minimum signal stack size when that is larger.
    std::size_t size = kAltStackSize;
#ifdef _SC_SIGSTKSZ
    if (const long minimum = ::sysconf(_SC_SIGSTKSZ); minimum > 0) {
        size = std::max(size, static_cast<std::size_t>(minimum));
    }
#endif
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    // If the kernel refuses the stack, the mapping is returned and the thread stays on its normal
    // stack.
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return;
    }
    t_altStack.memory = memory;
    t_altStack.size = size;
}

void SetCrashLogFlush(void (*flush)()) {
    // Atomic, so a crashing thread reads it without a lock.
    g_crashLogFlush.store(flush);
}

void InstallCrashHandler(CCrashHandler::QuitCallback onQuit) {
    CCrashHandler::SetProcessExceptionHandlers(std::move(onQuit));
    CCrashHandler::SetThreadExceptionHandlers();
}

} // namespace quorlen
