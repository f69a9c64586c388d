#pragma once
// A long-lived thread of its own, listed in the worker registry from its start: the one way code outside
// platform/ starts a thread (short work goes through BackgroundJob). A quit calls `requestStop`, then joins
// it while the event loop still runs; the owner may join it too, before or meanwhile.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Workers.h"

namespace quorlen {

class WorkerThread {
public:
    WorkerThread() = default;
    // Joins: the owner has asked the thread to end first.
    ~WorkerThread();
    WorkerThread(WorkerThread&& other) noexcept = default;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread listed as `name`. `requestStop` must return at once (set a flag, wake a
    // wait). False, with nothing started, while an earlier thread has not been joined or when the system
    // has no thread to give.
    bool Start(std::string name, std::function<void()> body, std::function<void()> requestStop = {});
    // Waits for the thread and takes it off the list. From the thread itself (a worker that ends its own
    // owner) the thread is let go instead; it ends once its body returns.
    void Join();
    // Started and not joined yet.
    bool Joinable() const;
    // True when called on this thread (a stop asked from inside the worker's own work).
    bool IsCurrentThread() const;

private:
    // Shared with the registry's join: a quit may join the thread while its owner does.
    struct Shared {
        std::mutex mutex;
        std::thread thread;
        std::atomic<bool> joinable{false}; // read without the mutex, which a join holds for its length
        std::atomic<std::thread::id> id{};
        void Join();
    };

    std::shared_ptr<Shared> m_shared;
    WorkerRegistration m_registration;
};

} // namespace quorlen
