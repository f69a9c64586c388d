#pragma once
// The main window as the start-up load and the task runner see it: the sync mode, the port trees, the
// wait cursor around a load, the 10-second link watch (timer 4096) and the end of a task, which is
// carried to the user-interface thread. Its calls may come from the task runner's worker.
#include <QObject>
#include <QTimer>
#include <functional>

#include "model/LoadTargets.h"

namespace quorlen {

class QtMainFrameTarget : public QObject, public MainFrameTarget {
    Q_OBJECT
public:
    static constexpr int kLinkTimerId = 4096;
    static constexpr int kLinkWatchPeriodMs = 10000;

    // What the frame does for each call; an empty one does nothing.
    struct Hooks {
        std::function<void(int)> setSyncMode;
        std::function<void()> refreshSourceTree;
        std::function<void()> refreshOutputList;
        std::function<void()> hideSourceTree;
        std::function<void()> showSourceTree;
        std::function<void()> beginStartLoad;
        std::function<void()> endStartLoad;
        std::function<void()> updateQuickCallButtons;
        std::function<void()> refreshSceneLists;
        std::function<void()> updateDevicePanels;
    };

    explicit QtMainFrameTarget(Hooks hooks, QObject* parent = nullptr);
    // User-interface thread only; empty hooks when the frame goes away.
    void SetHooks(Hooks hooks);

    void SetSyncMode(int mode) override;
    void RefreshSourceTree() override;
    void RefreshOutputList() override;
    void HideSourceTree() override;
    void ShowSourceTree() override;
    void StartLinkTimer() override;
    void BeginStartLoad() override;
    void EndStartLoad() override;
    void PostTaskEnded(CInitialManager& runner) override;

    // The link watch.
    bool IsLinkWatchActive() const { return m_linkWatch.isActive(); }
    int GetLinkWatchPeriod() const { return m_linkPeriodMs; }
    void SetLinkWatchPeriod(int periodMs);
    // One tick: stops the watch when the link is down, else the link's timer hook (no exchange).
    void LinkWatchTick();

    // Queued end of a task, on the user-interface thread; the user level decides whether the
    // device-dependent ribbon panels follow.
    void OnTaskEnded(CInitialManager& runner);

private:
    // Runs on the user-interface thread, waiting for it when called from another thread.
    void onGuiThread(const std::function<void()>& work);
    static void call(const std::function<void()>& hook);

    Hooks m_hooks;
    QTimer m_linkWatch;
    int m_linkPeriodMs = kLinkWatchPeriodMs;
};

} // namespace quorlen
