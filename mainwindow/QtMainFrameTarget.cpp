/*
 * Carries the frame's requests to the GUI side: each request runs its hook on the thread this
 * object lives in, a hook left empty doing nothing. A periodic link watch drives the communicate
 * manager's timer work while the link is connected and stops itself on disconnect, so
 * StartLinkTimer is needed again afterwards. Workers report a finished task by posting it; the end
 * is handled later on the object's thread, finishing the task on the runner and then refreshing
 * the quick-call buttons, scene lists and, for some user levels, the device panels.
 */
#include "mainwindow/QtMainFrameTarget.h"

#include <QThread>

#include "link/CommunicateManager.h"
#include "mainwindow/GuiThreadCall.h"
#include "model/InitialManager.h"
#include "platform/HandOff.h"
#include "platform/HandOffMark.h"
#include "shell/CurrentUser.h"
#include "shell/UserData.h"

namespace quorlen {

QtMainFrameTarget::QtMainFrameTarget(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)) {
    // The period is set here, but the watch runs only once StartLinkTimer is called.
    m_linkWatch.setInterval(m_linkPeriodMs);
    connect(&m_linkWatch, &QTimer::timeout, this, &QtMainFrameTarget::LinkWatchTick);
}

void QtMainFrameTarget::SetHooks(Hooks hooks) {
    m_hooks = std::move(hooks);
}

void QtMainFrameTarget::call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

void QtMainFrameTarget::onGuiThread(const std::function<void()>& work) {
    RunOnThreadOf(*this, work);
}

void QtMainFrameTarget::SetSyncMode(int mode) {
    onGuiThread([this, mode] {
        // Checked here rather than through call, which takes only hooks without arguments.
        if (m_hooks.setSyncMode) {
            m_hooks.setSyncMode(mode);
        }
    });
}

void QtMainFrameTarget::RefreshSourceTree() {
    onGuiThread([this] { call(m_hooks.refreshSourceTree); });
}

void QtMainFrameTarget::RefreshOutputList() {
    onGuiThread([this] { call(m_hooks.refreshOutputList); });
}

void QtMainFrameTarget::HideSourceTree() {
    onGuiThread([this] { call(m_hooks.hideSourceTree); });
}

void QtMainFrameTarget::ShowSourceTree() {
    onGuiThread([this] { call(m_hooks.showSourceTree); });
}

void QtMainFrameTarget::BeginStartLoad() {
    onGuiThread([this] { call(m_hooks.beginStartLoad); });
}

void QtMainFrameTarget::EndStartLoad() {
    onGuiThread([this] { call(m_hooks.endStartLoad); });
}

// ---- Link watch ----

void QtMainFrameTarget::StartLinkTimer() {
    // On the object's own thread the timer starts at once; from another thread the start is
    // queued, as a QTimer is started on its own thread.
    QMetaObject::invokeMethod(this, MarkHandOff([this] { m_linkWatch.start(m_linkPeriodMs); }),
                              QThread::currentThread() == thread() ? Qt::DirectConnection
                                                                   : Qt::QueuedConnection);
}

void QtMainFrameTarget::SetLinkWatchPeriod(int periodMs) {
    // A period of zero or less falls back to the default, so 0 gives kLinkWatchPeriodMs.
    m_linkPeriodMs = periodMs > 0 ? periodMs : kLinkWatchPeriodMs;
    m_linkWatch.setInterval(m_linkPeriodMs);
}

void QtMainFrameTarget::LinkWatchTick() {
    CCommunicateManager* link = GetCommunicateManager();
    if (!link->IsConnected()) {
        // Once the link is down the watch stops and stays stopped until StartLinkTimer runs again.
        m_linkWatch.stop();
        return;
    }
    link->OnTimer();
}

// ---- End of a task ----

void QtMainFrameTarget::PostTaskEnded(CInitialManager& runner) {
    // The worker does not wait: the end runs once the user-interface thread gets to it.
    // The runner may be gone by then (the program quit in between): the call then does nothing.
    QMetaObject::invokeMethod(this, MarkHandOff([this, &runner, alive = runner.Alive()] {
                                  // The lock holds the runner's alive token for the whole of
                                  // OnTaskEnded; an expired token skips the call.
                                  if (const auto keep = alive.lock()) {
                                      OnTaskEnded(runner);
                                  }
                              }),
                              Qt::QueuedConnection);
}

void QtMainFrameTarget::OnTaskEnded(CInitialManager& runner) {
    // The task is finished first, so the refreshes that follow see its results.
    runner.FinishTask();
    call(m_hooks.updateQuickCallButtons);
    call(m_hooks.refreshSceneLists);
    const int level = GetCurrentUser().level;
    // Normal and scene users get no device panel update; every other level does.
    if (level != kLevelNormalUser && level != kLevelSceneUser) {
        call(m_hooks.updateDevicePanels);
    }
}

} // namespace quorlen
