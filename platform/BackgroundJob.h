#pragma once
// The one way to run work off the GUI thread, with or without the busy popup.
//
//   BackgroundJob job("stored-scene load");
//   job.SetPopup(text);                          // optional: the busy popup while the work runs
//   job.Start([](JobControl& c) { ...; c.SetProgress(t); if (c.Cancelled()) ...; c.Pause(d); ... },
//             [] { /* on the GUI thread, after the work */ });
//   job.ShowPopup();                             // optional, by the starter: returns once the popup ended
//
// - The work runs on a thread of its own that is in the worker registry: a quit cancels the job and joins
//   its thread while the event loop still runs. Work looks at Cancelled() between its steps and waits only
//   through Pause (the injected clock), so a cancel ends every wait at once.
// - With a popup, the work begins once the popup is up (the popup's phase signal, no polling) or its
//   showing has returned, and the job closes it with the last progress text after the work; Escape on it
//   cancels the job. ShowPopup blocks its caller: on the GUI thread it runs the popup's modal loop, on any
//   other thread it waits for the GUI thread to run it.
// - `done` comes back to the GUI thread by a plain queued call (PostToGuiThread); it is dropped when the
//   program is closing. Without a GUI thread installed (headless programs, logic tests) it runs on the
//   worker right after the work.
// - The work never waits for the GUI thread: it hands results over through `done`. Where an operator's
//   answer is needed mid-way, platform/HandOff.h ends the wait with "closing" at exit.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/WorkerThread.h"
#include "platform/Workers.h"

namespace quorlen {

class BusyPopup;

using GuiPost = std::function<void(std::function<void()>)>;
// Called on the GUI thread by the program once its event loop exists: `post` queues a call on that loop.
// An empty `post` uninstalls it.
void SetGuiThread(GuiPost post);
// True on the installed GUI thread; false everywhere when none is installed.
bool OnGuiThread();
bool HasGuiThread();
// Queues `call` on the GUI thread; false (nothing queued) when none is installed or the program closes.
bool PostToGuiThread(std::function<void()> call);

// What a job's work sees of its job. Thread-safe.
class JobControl {
public:
    bool Cancelled() const;
    // Cancels the job: Cancelled() turns true, every Pause ends, the cancel hook runs (once).
    void Cancel();
    // Waits `duration` on the injected clock; false when the job was cancelled first.
    bool Pause(Clock::Duration duration);
    // The progress text: the popup's text while the job has one, and the text it closes with.
    void SetProgress(const std::string& text);
    std::string Progress() const;
    // Runs on cancel, on the cancelling thread; for work that blocks elsewhere and has a flag of its own.
    void OnCancel(std::function<void()> hook);

private:
    friend class BackgroundJob;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
    bool m_running = false;
    bool m_popupReturned = false;
    bool m_abandoned = false;
    std::string m_progress;
    std::function<void()> m_onCancel;
    std::shared_ptr<BusyPopup> m_popup; // while the job has one and its showing may still need closing
};

class BackgroundJob {
public:
    // `name` is the worker's name in the registry.
    explicit BackgroundJob(std::string name);
    // Cancels and joins.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // The next Start shows the busy popup (the process's one) with `text`.
    void SetPopup(std::string text);

    // Starts `work` on the worker; `done` then runs on the GUI thread. False, with nothing started, while
    // the last job still runs or once the program is closing.
    bool Start(std::function<void(JobControl&)> work, std::function<void()> done = {});
    // With a result: `done` gets what `work` returned.
    template <class R> bool Start(std::function<R(JobControl&)> work, std::function<void(R)> done) {
        auto result = std::make_shared<std::optional<R>>();
        return Start(
            [work = std::move(work), result](JobControl& control) { result->emplace(work(control)); },
            [done = std::move(done), result] {
                if (done && *result) {
                    done(std::move(**result));
                }
            });
    }

    // Shows the popup set for the running job and returns once it has ended: false when the operator
    // ended it with Escape (the job is then cancelled). True at once without a popup.
    bool ShowPopup();
    // Runs `work` with the popup and returns its result once both have ended, for a caller that needs the
    // answer before it goes on. From the GUI thread the popup's own loop keeps events flowing; without a
    // popup there nothing would, so that is refused (asserted). Nothing (and nothing run) while another
    // job runs or when closing.
    // Escape on the popup, or a quit, returns nothing at once: the work is abandoned (see Abandon), so it
    // must own what it touches (capture by value or shared), never the caller's locals or its dialog.
    template <class R> std::optional<R> Run(std::function<R(JobControl&)> work) {
        auto result = std::make_shared<std::optional<R>>();
        if (!MayWaitHere() || !Start([work = std::move(work), result](JobControl& control) {
                result->emplace(work(control));
            })) {
            return std::nullopt;
        }
        if (!ShowPopup() || IsClosing()) {
            Abandon();
            return std::nullopt;
        }
        Join(); // the popup closes after the work: this is its last step
        return std::move(*result);
    }

    void Cancel();
    // Cancels the running job and lets its worker finish alone, without waiting for it: its `done` never
    // runs, it no longer touches the popup, and this object may start another job at once. A quit still
    // stops the worker and waits for it, so what the work touches must be its own or the program's
    // (the device link, the context), and its waits must end on a cancel or a quit.
    void Abandon();
    // Waits for the worker; it must not need the calling thread to end.
    void Join();
    bool Running() const;
    bool Cancelled() const { return m_control && m_control->Cancelled(); }

private:
    // False (and an assertion) on the GUI thread without a popup: the wait would stop its event loop.
    bool MayWaitHere() const;
    static void Work(const std::shared_ptr<JobControl>& control, const std::function<void(JobControl&)>& work,
                     const std::function<void()>& done);

    std::string m_name;
    std::optional<std::string> m_popupText;
    std::shared_ptr<JobControl> m_control;
    WorkerThread m_worker;
};

} // namespace quorlen
