#pragma once
// The program's long-lived threads in one list, so that a quit stops and joins every one of them in one
// place while the event loop still runs. Whatever starts a thread that outlives the call registers it.
//
// Closing: from the moment a quit is asked for (any thread, the quit signals included) the program is
// closing. Every wait of a worker for the GUI thread then ends at once with a "closing" answer, and the
// link's waits for a reply end too, so that nothing a worker does can hold the quit up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorlen {

class WorkerRegistration {
public:
    WorkerRegistration() = default;
    explicit WorkerRegistration(std::uint64_t id) : m_id(id) {}
    ~WorkerRegistration();
    WorkerRegistration(WorkerRegistration&& other) noexcept;
    WorkerRegistration& operator=(WorkerRegistration&& other) noexcept;
    WorkerRegistration(const WorkerRegistration&) = delete;
    WorkerRegistration& operator=(const WorkerRegistration&) = delete;

    // Takes the worker off the list (the owner stops it itself).
    void Reset();
    // The owner let the worker go: it ends by itself (see JoinLetGoWorkers).
    void MarkLetGo();
    bool Registered() const { return m_id != 0; }

private:
    std::uint64_t m_id = 0;
};

// Adds a worker. `requestStop` must return at once (set a flag, wake a wait); `join` returns once the
// worker has ended. Either may be empty. Register on the thread that calls StopAllWorkers; a worker whose
// owner let it go (WorkerThread::Release) unregisters itself at its end.
[[nodiscard]] WorkerRegistration RegisterWorker(std::string name, std::function<void()> requestStop,
                                                std::function<void()> join);

// Begins closing, asks every registered worker to stop, then joins them, the newest first, and takes
// them off the list: each is stopped once, and workers registered later are stopped by the next call.
void StopAllWorkers();
// The names of the registered workers, oldest first.
std::vector<std::string> RegisteredWorkers();
// Asks the workers whose owners let them go to stop, and waits for them: what they touch may go then (a
// test's program parts at its end). Without closing the program; others are left alone.
void JoinLetGoWorkers();

// From any thread, also a signal-watching one. Idempotent.
void BeginClosing();
bool IsClosing();
// Ends the closing state once the program's run is over (a process may run the program again: tests).
void EndClosing();
// Calls `wake` when closing begins, or at once when it has. Returns an id for RemoveClosingListener.
std::uint64_t AddClosingListener(std::function<void()> wake);
void RemoveClosingListener(std::uint64_t id);
// A descriptor that poll() sees readable while the program is closing; for waits on sockets.
int ClosingFd();

} // namespace quorlen
