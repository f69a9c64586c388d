#pragma once
// Base of the process-wide tools that exist once per class: the typed command classes, the send queue
// and others. The instance is a function-local static, so its first use constructs it under the
// language's thread-safe initialisation and the exit sequence destroys it.
namespace quorlen {

template <typename T> class ManagerFactory {
public:
    ManagerFactory(const ManagerFactory&) = delete;
    ManagerFactory& operator=(const ManagerFactory&) = delete;

    static T& GetInstance() {
        static T instance;
        return instance;
    }

protected:
    ManagerFactory() = default;
    ~ManagerFactory() = default;
};

} // namespace quorlen
