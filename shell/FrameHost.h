#pragma once
// What the main frame's commands need of the window around them: panes, bars, the zoom controls, the
// look, ribbon captions, the periodic refresh timer and the dialogs. The Qt main window provides it;
// tests provide a recording one. Every call comes from the user-interface thread.
#include <string>
#include <utility>

#include "platform/Notice.h"

namespace quorlen {

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // Selects the look, repaints the window and keeps the id for the next start.
    virtual void ApplyLook(int /*look*/) {}
    virtual void RecalcLayout() {}

    virtual bool IsSourcePaneVisible() const { return true; }
    virtual void SetSourcePaneVisible(bool /*visible*/) {}
    virtual bool HasOutputPane() const { return false; }
    virtual bool IsOutputPaneVisible() const { return false; }
    virtual void SetOutputPaneVisible(bool /*visible*/) {}
    virtual void CreateOutputPane() {}
    virtual bool IsQuickCallBarVisible() const { return true; }
    virtual void SetQuickCallBarVisible(bool /*visible*/) {}

    // The wall view's client area in pixels.
    virtual int GetClientWidth() const { return 0; }
    virtual int GetClientHeight() const { return 0; }
    virtual int GetZoomSliderPosition() const { return 0; }
    // Moves the slider without running its command.
    virtual void SetZoomSliderPosition(int /*position*/) {}
    virtual void SetZoomLabel(const std::string& /*text*/) {}
    // The matrix page's zoom level 1-3; other levels are ignored.
    virtual void SetSwitchZoomLevel(int /*level*/) {}
    virtual void InvalidateCanvas() {}
    virtual void StopSubtitleTimer() {}

    // The screen-wall bar's buttons from the wall on/off flags.
    virtual void UpdateWallButtons() {}
    virtual void UpdateQuickCallButtons() {}
    virtual void RefreshSceneLists() {}
    virtual void RefreshOutputList() {}
    virtual void SetCommandCaption(int /*commandId*/, const std::string& /*caption*/) {}

    virtual void StartRefreshTimer(int /*periodMs*/) {}
    virtual void StopRefreshTimer() {}

    // The dialog registered for a command. A command whose dialog is not there stays disabled.
    virtual bool HasDialog(int /*commandId*/) const { return false; }
    // True when the dialog ended with OK.
    virtual bool RunDialog(int /*commandId*/) { return false; }

    // An OK box with the notice.
    virtual void ShowNotice(const Notice& /*notice*/) {}
    // A Yes/No box; true for Yes.
    virtual bool AskYesNo(const Notice& /*question*/) { return false; }
};

} // namespace quorlen
