/*
 * Declares the Qt side of FrameHost: the overrides delegate to the CMainFrame given at
 * construction, while the refresh timer is owned here. The host must be built with a frame that
 * outlives it.
 */
#pragma once
// The main window as its commands see it: panes, bars, zoom controls, look, ribbon captions, the periodic
// refresh timer (20481) and the dialogs the commands run, as their subsystems registered them.
#include <QObject>
#include <QTimer>

#include "shell/FrameHost.h"

namespace quorlen {

class CMainFrame;

class MainFrameHost : public QObject, public FrameHost {
    Q_OBJECT
public:
    explicit MainFrameHost(CMainFrame& frame);

    void ApplyLook(int look) override;
    void RecalcLayout() override;

    bool IsSourcePaneVisible() const override;
    void SetSourcePaneVisible(bool visible) override;
    bool HasOutputPane() const override;
    bool IsOutputPaneVisible() const override;
    void SetOutputPaneVisible(bool visible) override;
    void CreateOutputPane() override;
    bool IsQuickCallBarVisible() const override;
    void SetQuickCallBarVisible(bool visible) override;

    int GetClientWidth() const override;
    int GetClientHeight() const override;
    int GetZoomSliderPosition() const override;
    void SetZoomSliderPosition(int position) override;
    void SetZoomLabel(const std::string& text) override;
    void SetSwitchZoomLevel(int level) override;
    void InvalidateCanvas() override;

    void UpdateWallButtons() override;
    void UpdateQuickCallButtons() override;
    void RefreshSceneLists() override;
    void RefreshOutputList() override;
    void SetCommandCaption(int commandId, const std::string& caption) override;

    void StartRefreshTimer(int periodMs) override;
    void StopRefreshTimer() override;
    // These are not part of FrameHost and let callers inspect the timer. The period is the last
    // value passed to StartRefreshTimer, and 0 before any start.
    bool IsRefreshTimerActive() const { return m_refreshTimer.isActive(); }
    int GetRefreshTimerPeriod() const { return m_refreshTimer.interval(); }

    bool HasDialog(int commandId) const override;
    bool RunDialog(int commandId) override;
    void ShowNotice(const Notice& notice) override;
    bool AskYesNo(const Notice& question) override;

signals:
    // Emitted on each timeout of m_refreshTimer while it runs.
    void refreshTimerTicked();

private:
    // A reference, so the host can never be pointed at another frame and depends on this one
    // staying alive.
    CMainFrame& m_frame;
    QTimer m_refreshTimer;
};

} // namespace quorlen
