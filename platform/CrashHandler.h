#pragma once
// Every fatal error of the process ends the same way: a message on stderr, a text report with a
// backtrace in "crashdump.dmp" in the current working folder, and exit code 1.
#include <functional>

namespace quorlen {

class CCrashHandler {
public:
    using QuitCallback = std::function<void()>;

    // For the whole process: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, std::terminate (uncaught
    // exceptions, pure virtual calls) and a failed memory allocation.
    // SIGINT and SIGTERM are the desktop's normal "please quit", not crashes: with `onQuit` each of them
    // calls it on a helper thread (the application posts its orderly quit from there); without, they keep
    // their default action. A later call with a callback replaces the earlier one.
    static void SetProcessExceptionHandlers(QuitCallback onQuit = {});

    // Gives the calling thread its own signal stack, so that a stack overflow on it is reported too.
    // Threads that never call it are still covered for every other fault.
    static void SetThreadExceptionHandlers();
};

// Called first when the process crashes, before the report is written, so that what the program still
// holds in memory for its files (the queued log lines) reaches them. It runs inside a signal handler:
// async-signal-safe calls only. Null removes it.
void SetCrashLogFlush(void (*flush)());

// Start-up installation: the process handlers, then the calling thread's.
void InstallCrashHandler(CCrashHandler::QuitCallback onQuit = {});

} // namespace quorlen
