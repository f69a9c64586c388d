#pragma once
// The canvas windows' live pictures: each window object owns a video window laid over it; this makes
// them, places them at every paint and registers their pictures with the preview cards' channels. All
// of it runs on the GUI thread, the delayed attach step included; what a worker's window list asks for is
// handed there.
#include <QPointer>
#include <memory>
#include <vector>

#include "model/BasePort.h"
#include "shell/VideoChannel.h"
#include "wall/WallServices.h"
#include "wall/ui/VideoBackgroundWnd.h"

namespace quorlen {

class CGridView;
class CLiveWindows;

class CLiveVideoWindow : public WallVideoWindow {
public:
    CLiveVideoWindow(CLiveWindows& live, CDrawWndObj& window);
    // Takes back its registrations; the widget goes once the events that reach it now are done.
    ~CLiveVideoWindow() override;
    CLiveVideoWindow(const CLiveVideoWindow&) = delete;
    CLiveVideoWindow& operator=(const CLiveVideoWindow&) = delete;

    void AttachPreview(int windowId) override;
    bool IsAttached() const override { return m_attached; }
    void Detach() override;
    void Hide() override;
    bool ShowsLiveVideo() override;

    CVideoBackgroundWnd* Widget() const { return m_widget; }
    // The source's preview fields as the input list holds them now.
    void RefreshPreviewFields();
    // Makes the widget when on the user-interface thread and not made yet.
    void EnsureWidget();
    int AreaCount() const { return m_areaCount; }
    int DisplayCode() const { return m_displayCode; }
    int Channel() const { return m_channel; }
    // Registers the picture (or sub-pictures) on the source's channel unless already attached.
    void RegisterTargets();
    // What is registered now, one entry per registration.
    const std::vector<const IVideoSink*>& Registered() const { return m_registered; }

private:
    CLiveWindows& m_live;
    CDrawWndObj& m_window;
    QPointer<CVideoBackgroundWnd> m_widget;
    int m_areaCount = 0;
    int m_displayCode = 0;
    int m_channel = -1;
    bool m_attached = false;
    int m_registeredChannel = -1;
    std::vector<const IVideoSink*> m_registered;
};

class CLiveWindows : public WallPreviewHooks {
public:
    explicit CLiveWindows(CGridView& view);

    std::unique_ptr<WallVideoWindow> CreateVideoWindow(CDrawWndObj& window) override;
    // From a worker, handed to the GUI thread.
    void AttachPreview(int wall, int windowId) override;
    // The attach step after the attach pause of the time settings; from a worker, scheduled on the GUI
    // thread.
    void ScheduleAttachStep() override;
    // While the cards preview signals: the windows of `wall` not attached yet attach, as it is shown.
    void AttachWall(int wall);
    int PreviewMode() const override;

    CGridView& View() { return m_view; }
    static CLiveVideoWindow* Of(const CDrawWndObj& window);

    // At each paint: places the current wall's video windows over their windows in list order and
    // hides the rest. Returns the windows still to be drawn as frames.
    std::vector<const CDrawWndObj*> PlaceVideoWindows(const tagPortRect& visible);
    // The attach step: card by card, every window of every wall on that card that is not attached yet
    // registers its pictures; windows off the noted wall (the current one unless given) stay hidden.
    void AttachAllWindows(int notedWall = -1);
    // Shows the video windows of the current wall's windows with a preview area.
    void ShowPreviewWindows();
    // Every window of all walls: attached flag cleared and its registrations taken back.
    void ClearAttachedFlags();
    // Every window of all walls gets a fresh video window.
    void RecreateVideoWindows();

private:
    CGridView& m_view;
};

} // namespace quorlen
