#pragma once
// What the wall model needs from outside it: the device commands of windows and screens, the facts of
// an input source, and the live-preview hooks. Each has a default: the device link, the address alone,
// and nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "link/ScreenInfo.h"

namespace quorlen {

// Right and bottom are inclusive here, as they go on the wire. The results are those of the link.
class WallWindowLink {
public:
    virtual ~WallWindowLink() = default;
    virtual int Open(int wall, int id, std::int32_t source, int l, int t, int r, int b);
    virtual int Move(int wall, int id, std::int32_t source, int l, int t, int r, int b);
    virtual int Size(int wall, int id, std::int32_t source, int l, int t, int r, int b);
    virtual int ChangeSource(int wall, int id, std::int32_t source);
    virtual int ChangeLevel(int wall, int id, int level);
    virtual int Shut(int wall, int id);
    // The window's source cut; the four values stay 0 when the device gives none.
    virtual int ReadCut(int wall, int id, int& hStart, int& vStart, int& width, int& height);
    virtual int ReadCutType(std::int32_t source, int& type);
    virtual int SetScreen(int wall, tagScreenInfo& screen);
    // The screen write with two further values (SOPS long form).
    virtual int SetScreenEx(int wall, tagScreenInfo& screen, int value1, int value2);
    virtual int SetScreenRotation(int wall, int screenNo, int rotation);
    // Width and height 0 clear the wall's active area.
    virtual int SetActiveArea(int wall, int left, int top, int width, int height);
    // False while no device is linked: a failed command then reached nothing and the canvas is only
    // being drawn.
    virtual bool Linked() const;
};

// Port facts of the input manager; the defaults read the address alone.
class WallSourceInfo {
public:
    virtual ~WallSourceInfo() = default;
    // Board code and display type of the port type table; 0 when unknown (a one-layer source).
    virtual int BoardCode(std::int32_t source) const;
    virtual int DisplayType(std::int32_t source) const;
    // 0 whole port, 1 sub-port, 2 second-level sub-port.
    virtual int AddressLevel(std::int32_t source) const;
    // The sub-port code of the whole port with this number.
    virtual int SubPortCode(std::int32_t port) const;
    virtual std::string PortName(std::int32_t source) const;
};

class CDrawWndObj;

// A window's live picture laid over it on the canvas, owned by the window. Going away it takes back
// whatever it registered with the video channels.
class WallVideoWindow {
public:
    virtual ~WallVideoWindow() = default;
    // Registers the live picture of the window's source when the cards preview signals; the first call
    // with a known id also fixes the information tooltip.
    virtual void AttachPreview(int windowId) = 0;
    virtual bool IsAttached() const = 0;
    // Clears the attached flag and takes back the registrations, so the next attach registers anew.
    virtual void Detach() = 0;
    virtual void Hide() = 0;
};

// Live-preview hooks of a window; the live-preview work fills them in.
class WallPreviewHooks {
public:
    virtual ~WallPreviewHooks() = default;
    // The video window of a new window object; none without live preview.
    virtual std::unique_ptr<WallVideoWindow> CreateVideoWindow(CDrawWndObj& /*window*/) { return nullptr; }
    virtual void AttachPreview(int /*wall*/, int /*windowId*/) {}
    virtual void DetachWall(int /*wall*/) {}
    // Runs the preview-attach step one second after a window list was loaded.
    virtual void ScheduleAttachStep() {}
    // The preview control's mode: 1 signal preview, 2 wall echo, 3 single view, 4 idle.
    virtual int PreviewMode() const { return 4; }
};

// The label of a source built from its address alone: "5", "5.3", "5.1", "5.1.2".
std::string SourceLabelFromAddress(std::int32_t source);

} // namespace quorlen
