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
            shared->thread = std::thread([shared = shared.get(), body = std::move(body)] {
                shared->id.store(std::this_thread::get_id());
                body();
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

bool WorkerThread::Joinable() const {
    return m_shared && m_shared->joinable.load();
}

bool WorkerThread::IsCurrentThread() const {
    return m_shared && m_shared->id.load() == std::this_thread::get_id();
}

void WorkerThread::Shared::Join() {
    std::lock_guard lock(mutex);
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
    joinable.store(false);
}

} // namespace quorlen
