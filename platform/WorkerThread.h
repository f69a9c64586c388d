#pragma once
// A long-lived thread of its own, listed in the worker registry from its start: the one way code outside
// platform/ starts a thread (short work goes through BackgroundJob). A quit calls `requestStop`, then joins
// it while the event loop still runs; the owner may join it too, before or meanwhile, or let it go.
#include <atomic>
#include <condition_variable>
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
    // Lets the thread run on by itself without waiting for it: it stays in the worker registry until its
    // body has returned (a quit still asks it to stop and waits for it), and this object is empty again.
    // Whatever the body touches must then be its own or outlive the quit, not the owner's.
    void Release();
    // Started and neither joined nor let go yet.
    bool Joinable() const;
    // True when called on this thread (a stop asked from inside the worker's own work).
    bool IsCurrentThread() const;

private:
    // Shared with the registry's join and the thread itself: a quit may join the thread while its owner
    // does, and a thread let go keeps this until its body has returned.
    struct Shared {
        std::mutex mutex;
        std::thread thread;
        std::atomic<bool> joinable{false}; // read without the mutex, which a join holds for its length
        std::atomic<std::thread::id> id{};
        // The body's end, for a join of a thread that was let go (detached, so not joinable).
        std::mutex endMutex;
        std::condition_variable ended;
        bool bodyDone = false;
        WorkerRegistration released; // the registration of a thread let go, until its body has returned
        void Join();
        void EndBody();
    };

    std::shared_ptr<Shared> m_shared;
    WorkerRegistration m_registration;
};

} // namespace quorlen
