/*
 * Lets code on worker threads drive the main window through a set of hooks, and unset hooks are
 * skipped. Most calls run their hook on this object's thread and wait for it. The link watch timer
 * start and the end of a task are posted without waiting.
 */
#include "app/ui/QtMainFrameTarget.h"

#include <QThread>

#include "app/CurrentUser.h"
#include "app/UserData.h"
#include "link/CommunicateManager.h"
#include "model/InitialManager.h"

namespace quorlen {

CQtMainFrameTarget::CQtMainFrameTarget(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)) {
    m_linkWatch.setInterval(m_linkPeriodMs);
    connect(&m_linkWatch, &QTimer::timeout, this, &CQtMainFrameTarget::LinkWatchTick);
}

void CQtMainFrameTarget::SetHooks(Hooks hooks) {
    m_hooks = std::move(hooks);
}

void CQtMainFrameTarget::call(const std::function<void()>& hook) {
    // An empty hook is simply not called, so a caller may supply only some of the hooks.
    if (hook) {
        hook();
    }
}

void CQtMainFrameTarget::onGuiThread(const std::function<void()>& work) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    // The calling thread blocks until the GUI thread has run the work.
    QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

void CQtMainFrameTarget::SetSyncMode(int mode) {
    onGuiThread([this, mode] {
        if (m_hooks.setSyncMode) {
            m_hooks.setSyncMode(mode);
        }
    });
}

void CQtMainFrameTarget::RefreshSourceTree() {
    onGuiThread([this] { call(m_hooks.refreshSourceTree); });
}

void CQtMainFrameTarget::RefreshOutputList() {
    onGuiThread([this] { call(m_hooks.refreshOutputList); });
}

void CQtMainFrameTarget::HideSourceTree() {
    onGuiThread([this] { call(m_hooks.hideSourceTree); });
}

void CQtMainFrameTarget::ShowSourceTree() {
    onGuiThread([this] { call(m_hooks.showSourceTree); });
}

void CQtMainFrameTarget::BeginStartLoad() {
    onGuiThread([this] { call(m_hooks.beginStartLoad); });
}

void CQtMainFrameTarget::EndStartLoad() {
    onGuiThread([this] { call(m_hooks.endStartLoad); });
}

// ---- Link watch ----

void CQtMainFrameTarget::StartLinkTimer() {
    // A QTimer may only be started from its own thread, so from a worker the start is queued and
    // this call returns at once.
    QMetaObject::invokeMethod(
        this, [this] { m_linkWatch.start(m_linkPeriodMs); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CQtMainFrameTarget::SetLinkWatchPeriod(int periodMs) {
    // A zero or negative period falls back to kLinkWatchPeriodMs. The period also applies to the
    // next StartLinkTimer.
    m_linkPeriodMs = periodMs > 0 ? periodMs : kLinkWatchPeriodMs;
    m_linkWatch.setInterval(m_linkPeriodMs);
}

void CQtMainFrameTarget::LinkWatchTick() {
    CCommunicateManager* link = GetCommunicateManager();
    // Once the link is down, the watch stops itself and stays stopped until StartLinkTimer is
    // called again.
    if (!link->IsConnected()) {
        m_linkWatch.stop();
        return;
    }
    link->OnTimer();
}

// ---- End of a task ----

void CQtMainFrameTarget::PostTaskEnded(CInitialManager& runner) {
    // The worker does not wait: the end runs once the user-interface thread gets to it.
    QMetaObject::invokeMethod(
        this, [this, &runner] { OnTaskEnded(runner); }, Qt::QueuedConnection);
}

void CQtMainFrameTarget::OnTaskEnded(CInitialManager& runner) {
    runner.FinishTask();
    call(m_hooks.updateQuickCallButtons);
    call(m_hooks.refreshSceneLists);
    const int level = GetCurrentUser().level;
    // Normal and scene users get no device panels, so the update is skipped for them.
    if (level != kLevelNormalUser && level != kLevelSceneUser) {
        call(m_hooks.updateDevicePanels);
    }
}

} // namespace quorlen
