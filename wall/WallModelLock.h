#pragma once
// The wall model's data lock. It may be taken again by the thread that holds it, counts as a model lock
// for the link's check, and its owner can let go of all its holds around a device exchange and take them
// back after.
#include <atomic>
#include <mutex>
#include <thread>

namespace quorlen {

class WallModelLock {
public:
    void lock();
    void unlock();
    // Every hold of the calling thread goes; the count to take back. 0 when it holds none.
    int ReleaseAll();
    void Retake(int holds);

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // only the owner touches it
};

// Lets go of the calling thread's holds of a wall model lock for as long as it lives.
class WallModelLockRelease {
public:
    explicit WallModelLockRelease(WallModelLock& lock) : m_lock(lock), m_holds(lock.ReleaseAll()) {}
    ~WallModelLockRelease() { m_lock.Retake(m_holds); }
    WallModelLockRelease(const WallModelLockRelease&) = delete;
    WallModelLockRelease& operator=(const WallModelLockRelease&) = delete;

private:
    WallModelLock& m_lock;
    int m_holds;
};

} // namespace quorlen
