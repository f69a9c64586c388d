#include "platform/WorkerThread.h"

#include <system_error>

namespace quorlen {

WorkerThread::~WorkerThread() {
    Join();
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        Join();
        m_shared = std::move(other.m_shared);
        m_registration = std::move(other.m_registration);
    }
    return *this;
}

bool WorkerThread::Start(std::string name, std::function<void()> body, std::function<void()> requestStop) {
    if (Joinable()) {
        return false;
    }
    auto shared = std::make_shared<Shared>();
    // The body may ask about or join its own owner at once, so the owner holds the thread's state
    // before the thread exists.
    m_shared = shared;
    m_registration = RegisterWorker(std::move(name), std::move(requestStop), [shared] { shared->Join(); });
    {
        std::lock_guard lock(shared->mutex);
        try {
            // The thread holds its state: one that was let go may outlive its owner.
            shared->thread = std::thread([shared, body = std::move(body)]() mutable {
                shared->id.store(std::this_thread::get_id());
                body();
                body = nullptr; // what the body held goes before its end is told
                shared->EndBody();
            });
            shared->joinable.store(true);
            return true;
        } catch (const std::system_error&) {
        }
    }
    m_registration.Reset();
    m_shared.reset();
    return false;
}

void WorkerThread::Join() {
    if (m_shared) {
        m_shared->Join();
    }
    m_registration.Reset();
}

void WorkerThread::Release() {
    const std::shared_ptr<Shared> shared = std::move(m_shared);
    if (!shared) {
        return;
    }
    if (shared->id.load() == std::this_thread::get_id()) {
        shared->Join(); // from its own body: let go once the body returns
        m_registration.Reset();
        return;
    }
    {
        std::lock_guard lock(shared->mutex);
        if (shared->thread.joinable()) {
            shared->thread.detach();
        }
        shared->joinable.store(false);
    }
    // The registration goes with the thread, which ends it; a body that has returned already ends it here.
    m_registration.MarkLetGo();
    std::lock_guard lock(shared->endMutex);
    if (!shared->bodyDone) {
        shared->released = std::move(m_registration);
    }
    m_registration.Reset();
}

bool WorkerThread::Joinable() const {
    return m_shared && m_shared->joinable.load();
}

bool WorkerThread::IsCurrentThread() const {
    return m_shared && m_shared->id.load() == std::this_thread::get_id();
}

void WorkerThread::Shared::Join() {
    std::lock_guard lock(mutex);
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
        joinable.store(false);
        return;
    }
    // Let go: the body's end is what a join waits for. The thread itself has nothing to wait for.
    if (id.load() == std::this_thread::get_id()) {
        return;
    }
    std::unique_lock end(endMutex);
    ended.wait(end, [this] { return bodyDone; });
}

void WorkerThread::Shared::EndBody() {
    // Off the list before a join hears of the end, and outside the lock, which the registry's join may
    // wait on. A release that comes meanwhile hands over its registration, which goes round again.
    for (;;) {
        WorkerRegistration registration;
        {
            std::lock_guard lock(endMutex);
            registration = std::move(released);
            if (!registration.Registered()) {
                bodyDone = true;
                break;
            }
        }
        registration.Reset();
    }
    ended.notify_all();
}

} // namespace quorlen
