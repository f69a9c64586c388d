/*
 * Keeps a process-wide list of workers keyed by rising ids under one mutex, and a separate closing
 * state made of an atomic flag, an eventfd and wake callbacks. RegisterWorker hands out a
 * WorkerRegistration whose Reset or destruction erases its entry. StopAllWorkers enters closing,
 * asks every listed worker to stop, then joins them newest first and erases each; JoinLetGoWorkers
 * does the same only for entries marked let go and leaves their removal to the workers.
 * BeginClosing and EndClosing switch the flag and keep the eventfd's counter in step with it.
 */
#include "platform/Workers.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace quorlen {

namespace {

struct Worker {
    std::string name;
    std::function<void()> requestStop;
    std::function<void()> join;
    // Set by MarkLetGo; only these entries are taken by JoinLetGoWorkers.
    bool letGo = false;
};

std::mutex g_workersMutex;
std::map<std::uint64_t, Worker> g_workers; // ids grow: the map's order is the order of registration
// Starts at 1 because id 0 marks an empty registration, which unregister ignores.
std::uint64_t g_nextId = 1;

std::mutex g_closingMutex;
std::atomic<bool> g_closing{false};
std::map<std::uint64_t, std::function<void()>> g_listeners;
std::uint64_t g_nextListener = 1;

int closingFd() {
    // Made once, on first use. Non-blocking, so EndClosing's read returns at once when the counter
    // is zero.
    static const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void unregister(std::uint64_t id) {
    if (id == 0) {
        return;
    }
    std::lock_guard lock(g_workersMutex);
    g_workers.erase(id);
}

} // namespace

WorkerRegistration::~WorkerRegistration() {
    Reset();
}

// The source's id is zeroed so that only one object erases the entry.
WorkerRegistration::WorkerRegistration(WorkerRegistration&& other) noexcept : m_id(other.m_id) {
    other.m_id = 0;
}

WorkerRegistration& WorkerRegistration::operator=(WorkerRegistration&& other) noexcept {
    if (this != &other) {
        // The entry this object held is erased before it takes the other's id.
        Reset();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void WorkerRegistration::MarkLetGo() {
    std::lock_guard lock(g_workersMutex);
    // An id already erased, by StopAllWorkers for instance, finds nothing to mark.
    if (const auto found = g_workers.find(m_id); found != g_workers.end()) {
        found->second.letGo = true;
    }
}

void WorkerRegistration::Reset() {
    unregister(m_id);
    m_id = 0;
}

WorkerRegistration RegisterWorker(std::string name, std::function<void()> requestStop,
                                  std::function<void()> join) {
    std::lock_guard lock(g_workersMutex);
    const std::uint64_t id = g_nextId++;
    g_workers.emplace(id, Worker{std::move(name), std::move(requestStop), std::move(join)});
    return WorkerRegistration(id);
}

void StopAllWorkers() {
    BeginClosing();
    std::vector<std::pair<std::uint64_t, Worker>> workers;
    {
        std::lock_guard lock(g_workersMutex);
        // Copied so that requestStop and join run without the lock: a join that resets a
        // registration takes this non-recursive mutex itself.
        workers.assign(g_workers.begin(), g_workers.end());
    }
    // All are asked first: a worker that waits for another one then ends with it.
    for (auto& [id, worker] : workers) {
        if (worker.requestStop) {
            worker.requestStop();
        }
    }
    // Ids rise, so the map's order reversed is newest first: ids 1, 2, 3 are joined as 3, 2, 1.
    std::reverse(workers.begin(), workers.end());
    for (auto& [id, worker] : workers) {
        // A join may end other workers' registrations; each is joined while still listed.
        {
            std::lock_guard lock(g_workersMutex);
            if (!g_workers.contains(id)) {
                continue;
            }
        }
        if (worker.join) {
            worker.join();
        }
        // Stopped once: a later call (the shutdown after a quit) leaves it alone.
        std::lock_guard lock(g_workersMutex);
        // A later Reset of this id then finds nothing to erase.
        g_workers.erase(id);
    }
}

void JoinLetGoWorkers() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(g_workersMutex);
        for (const auto& [id, worker] : g_workers) {
            if (worker.letGo) {
                workers.push_back(worker);
            }
        }
    }
    for (const Worker& worker : workers) {
        if (worker.requestStop) {
            worker.requestStop();
        }
    }
    // Each unregisters itself at its end.
    for (const Worker& worker : workers) {
        if (worker.join) {
            worker.join();
        }
    }
}

std::vector<std::string> RegisteredWorkers() {
    std::lock_guard lock(g_workersMutex);
    std::vector<std::string> names;
    for (const auto& [id, worker] : g_workers) {
        names.push_back(worker.name);
    }
    return names;
}

void BeginClosing() {
    std::vector<std::function<void()>> wake;
    {
        std::lock_guard lock(g_closingMutex);
        // Only the first caller writes and wakes; every later one returns here.
        if (g_closing.exchange(true)) {
            return;
        }
        const std::uint64_t one = 1;
        // Raises the counter from zero, so poll reports the descriptor readable.
        [[maybe_unused]] const auto written = ::write(closingFd(), &one, sizeof one);
        // Copied under the lock and called after it, so a listener may add or remove listeners
        // without waiting on this mutex.
        for (const auto& [id, listener] : g_listeners) {
            wake.push_back(listener);
        }
    }
    for (const auto& listener : wake) {
        listener();
    }
}

bool IsClosing() {
    return g_closing.load();
}

void EndClosing() {
    std::lock_guard lock(g_closingMutex);
    if (!g_closing.exchange(false)) {
        return;
    }
    std::uint64_t count = 0;
    // A read of an eventfd without the semaphore flag takes the whole counter and sets it to zero,
    // so poll no longer reports the descriptor readable.
    [[maybe_unused]] const auto read = ::read(closingFd(), &count, sizeof count);
}

std::uint64_t AddClosingListener(std::function<void()> wake) {
    {
        std::lock_guard lock(g_closingMutex);
        // Checked under the mutex BeginClosing holds when it sets the flag and copies the
        // listeners: each wake is either copied there or called below.
        if (!g_closing) {
            const std::uint64_t id = g_nextListener++;
            g_listeners.emplace(id, std::move(wake));
            return id;
        }
    }
    wake();
    // Ids start at 1, so 0 names no listener and RemoveClosingListener(0) erases nothing.
    return 0;
}

void RemoveClosingListener(std::uint64_t id) {
    std::lock_guard lock(g_closingMutex);
    // A listener BeginClosing has already copied is still called once after this returns.
    g_listeners.erase(id);
}

int ClosingFd() {
    return closingFd();
}

} // namespace quorlen
