#pragma once
// Base of the process-wide tools that exist once per class: the typed command classes, the send queue
// and others. Their slot ends at process exit, after everything they created (see SingletonSlot).
#include "platform/SingletonSlot.h"

namespace quorlen {

template <typename T> class ManagerFactory {
public:
    ManagerFactory(const ManagerFactory&) = delete;
    ManagerFactory& operator=(const ManagerFactory&) = delete;

    static T& GetInstance() {
        // Made here, where T's factory friendship lets it be constructed.
        return *s_instance.GetWith([] { return new T(); });
    }

protected:
    ManagerFactory() = default;
    ~ManagerFactory() = default;

private:
    static constinit inline SingletonSlot<T, SlotEnd::AtExit> s_instance;
};

} // namespace quorlen
