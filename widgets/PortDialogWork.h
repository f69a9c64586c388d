#pragma once
// What the port dialogs share so that the window never waits for the device: reads that the dialog's
// reading gate waits for, and runs over several ports as a background job behind the busy popup.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "platform/BackgroundJob.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

// What one read brought back from the worker: the command's result and the value it filled in.
template <class T> struct DeviceRead {
    int result = kResultFailed;
    T value{};
};

// The value of a read the device answered; null when it failed or was cancelled.
template <class T> const T* Answered(const LinkReply<DeviceRead<T>>& reply) {
    return reply.Cancelled() || IsFailedResult(reply.Value().result) ? nullptr : &reply.Value().value;
}

// The work of a read whose command fills in a value: `read(link, value)` gives the command's result.
template <class T, class F> auto ReadWork(F read) {
    return [read = std::move(read)](CCommunicateManager& link) {
        DeviceRead<T> answer;
        answer.result = read(link, answer.value);
        return answer;
    };
}

// True when a write was answered with anything but a failure.
inline bool Taken(const LinkReply<int>& reply) {
    return !reply.Cancelled() && !IsFailedResult(reply.Value());
}

// The reply handler of a read that `gate` waits for: counted as it is made, before its call is queued,
// and arrived once `done` ran, so a read that `done` queues next keeps the controls disabled.
template <class R, class D> auto GatedReply(CReadingGate& gate, D done) {
    gate.Expect();
    return [&gate, done = std::move(done)](const LinkReply<R>& reply) {
        done(reply);
        gate.Arrived();
    };
}

// A run over ports with a pause between them, as a background job behind the busy popup: Escape on the
// popup stops the run before its next port. The popup is shown from the event loop, not inside the click
// that started the run, and the result comes back on the GUI thread, never once the run's owner is gone.
// The owner's end abandons the run without waiting for it: the port being sent still gets its answer (or
// its time-out) on the job's thread, and nothing of the run comes back.
class PortRun {
public:
    explicit PortRun(QObject* owner) : m_owner(owner) {}
    ~PortRun() {
        *m_alive = false;
        m_job.Abandon();
    }
    PortRun(const PortRun&) = delete;
    PortRun& operator=(const PortRun&) = delete;

    // False, with nothing started, while the last run has not handed its result back or when closing.
    template <class R> bool Start(std::function<R(JobControl&)> work, std::function<void(R)> done) {
        if (m_busy) {
            return false;
        }
        m_job.SetPopup(TemplateText("Sending to the ports, please wait...", "正在发送到端口，请稍候...",
                                    "正在發送到端口，請稍候...")
                           .toStdString());
        const std::shared_ptr<bool> alive = m_alive;
        // A result queued before the owner's end finds it gone.
        if (!m_job.Start<R>(std::move(work), [this, alive, done = std::move(done)](R result) {
                if (*alive) {
                    m_busy = false;
                    done(std::move(result));
                }
            })) {
            return false;
        }
        m_busy = true;
        QTimer::singleShot(0, m_owner, [this, alive] {
            if (*alive) {
                m_job.ShowPopup();
            }
        });
        return true;
    }
    // From the start until the result has been handed back.
    bool Busy() const { return m_busy; }

private:
    QObject* m_owner;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_busy = false;
    BackgroundJob m_job{"port run"};
};

} // namespace quorlen
