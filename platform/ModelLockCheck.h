#pragma once
// No device exchange may start while this thread holds a model lock: the other threads waiting on that
// lock would wait for the device too. The models count their holds here and the link checks the count
// as an exchange starts. In the test build (QUORLEN_MODEL_LOCK_CHECK) a breach stops the program with
// the name of the exchange; otherwise it is only counted.

namespace quorlen {

// Marks one hold of a model lock on this thread for as long as it lives.
class ModelLockMark {
public:
    ModelLockMark();
    ~ModelLockMark();
    ModelLockMark(const ModelLockMark&) = delete;
    ModelLockMark& operator=(const ModelLockMark&) = delete;
};

// Holds of model locks on this thread.
int HeldModelLocks();
void EnterModelLock();
void LeaveModelLock();

// Called as an exchange starts; `what` names it in the report.
void CheckNoModelLockHeld(const char* what);
// Exchanges this thread started under a model lock (counted in every build).
int ExchangesUnderModelLock();
// True in the build where a breach stops the program.
bool ModelLockBreachStops();

} // namespace quorlen
