#pragma once
// Device state that a family of simulator handlers shares, and the table that answers from it.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "DeviceSimulator.h"

namespace quorlen {

// The simulator answers on its own thread while tests read and change the state.
template <typename Data> class SimState {
public:
    Data Get() const {
        std::lock_guard lock(m_mutex);
        return m_data;
    }
    void Edit(const std::function<void(Data&)>& change) {
        std::lock_guard lock(m_mutex);
        change(m_data);
    }
    // Runs `f` on the state under the lock the handlers take, and returns what it returns.
    template <typename F> auto With(F&& f) {
        std::lock_guard lock(m_mutex);
        return f(m_data);
    }

private:
    mutable std::mutex m_mutex;
    Data m_data;
};

// Answers every code of `rules` (code → reply from state and request) with the state locked.
template <typename Data, typename Rules>
void InstallStateRules(DeviceSimulator& sim, SimState<Data>& state, const Rules& rules) {
    for (const auto& [code, rule] : rules) {
        sim.On(code, [&state, rule = rule](const SimRequest& r) -> std::optional<std::string> {
            std::string reply;
            state.Edit([&](Data& d) { reply = rule(d, r); });
            return reply;
        });
    }
}

} // namespace quorlen
