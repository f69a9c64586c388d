#pragma once
// The one thread a simulator's sockets live on. Tests call into it and wait for the answer, so the
// sockets are only ever touched from that thread.

// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace quorlen {

class SimWorker {
public:
    SimWorker() : m_thread([this] { io.run(); }) {}
    ~SimWorker() {
        Stop([] {});
    }
    SimWorker(const SimWorker&) = delete;
    SimWorker& operator=(const SimWorker&) = delete;

    bool Running() const { return m_thread.joinable(); }

    // Runs a task on the worker thread and waits for it.
    template <typename F> auto Run(F task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> job(std::move(task));
        auto result = job.get_future();
        boost::asio::post(io, [&job] { job(); });
        return result.get();
    }

    // Closes what `close` closes on the worker thread, then ends it; nothing once it has ended.
    void Stop(const std::function<void()>& close) {
        if (!m_thread.joinable()) {
            return;
        }
        Run([&] {
            close();
            m_work.reset();
            io.stop();
        });
        m_thread.join();
    }

    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work{io.get_executor()};
    std::thread m_thread;
};

// The address a simulator may listen on: loopback only, never a real network.
inline std::optional<boost::asio::ip::address_v4> SimLoopbackAddress(const std::string& address) {
    boost::system::error_code ec;
    const auto ip = boost::asio::ip::make_address_v4(address, ec);
    if (ec || !ip.is_loopback()) {
        return std::nullopt;
    }
    return ip;
}

} // namespace quorlen
