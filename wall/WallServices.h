#pragma once
// What the wall model needs from outside it: the device commands of windows and screens, the facts of
// an input source, and the live-preview hooks. Each has a default: the device link, the address alone,
// and nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/ScreenInfo.h"

namespace quorlen {

class LinkCallReceiver;

// The wall's device commands as the window sends them: each returns at once and its answer comes later on
// the GUI thread, through the link's calls (link/LinkCalls.h); a refusal, no answer and a call cancelled by a
// disconnect all come back failed. Answers die with the object. Right and bottom are inclusive here, as
// they go on the wire; the results are those of the link. A test or a tool overrides what it takes itself.
class WallWindowLink {
public:
    WallWindowLink();
    virtual ~WallWindowLink();
    WallWindowLink(const WallWindowLink&) = delete;
    WallWindowLink& operator=(const WallWindowLink&) = delete;

    using Answer = std::function<void(int result)>;
    // OPEN, MOVE and SIZE for the canvas's edits.
    virtual void OpenAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b, Answer answer);
    virtual void MoveAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b, Answer answer);
    virtual void SizeAsync(int wall, int id, std::int32_t source, int l, int t, int r, int b, Answer answer);
    // SHUT for a layout file or a closed window, MOVS for a window's new source, MOVZ for its new level,
    // WICT for the window property dialog (four zeros take the cut off).
    virtual void ShutAsync(int wall, int id, Answer answer);
    virtual void ChangeSourceAsync(int wall, int id, std::int32_t source, Answer answer);
    virtual void ChangeLevelAsync(int wall, int id, int level, Answer answer);
    virtual void WriteCutAsync(int wall, int id, std::int32_t source, int hStart, int vStart, int width,
                               int height, Answer answer);
    // SOPS (both forms), WRTN and SACT for the screen and active-area edits; width and height 0 clear the
    // wall's active area.
    virtual void SetScreenAsync(int wall, tagScreenInfo screen, Answer answer);
    virtual void SetScreenExAsync(int wall, tagScreenInfo screen, int value1, int value2, Answer answer);
    virtual void SetScreenRotationAsync(int wall, int screenNo, int rotation, Answer answer);
    virtual void SetActiveAreaAsync(int wall, int left, int top, int width, int height, Answer answer);
    // GCTP for a window opened at the canvas's centre.
    virtual void ReadCutTypeAsync(std::int32_t source, Answer answer);
    // False while no device is linked: a failed command then reached nothing and the canvas is only
    // being drawn.
    virtual bool Linked() const;

private:
    std::unique_ptr<LinkCallReceiver> m_calls;
};

// The window commands that work already off the GUI thread sends itself (a window list's load or recall,
// the sync to the screen wall): each waits for its answer on the calling thread, never the GUI thread.
class WallJobLink {
public:
    virtual ~WallJobLink() = default;
    virtual int Open(int wall, int id, std::int32_t source, int l, int t, int r, int b);
    virtual int Shut(int wall, int id);
    // The window's source cut; the four values stay 0 when the device gives none.
    virtual int ReadCut(int wall, int id, int& hStart, int& vStart, int& width, int& height);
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

class CInputManager;

// The facts as the wall input list holds them; a source the list does not hold (or no list) reads as
// the address alone would give. `inputs` gives the list at each question.
class InputListSourceInfo : public WallSourceInfo {
public:
    explicit InputListSourceInfo(std::function<const CInputManager*()> inputs)
        : m_inputs(std::move(inputs)) {}
    int BoardCode(std::int32_t source) const override;
    int DisplayType(std::int32_t source) const override;
    int AddressLevel(std::int32_t source) const override;
    int SubPortCode(std::int32_t port) const override;
    std::string PortName(std::int32_t source) const override;

private:
    // The list and the port's index in it; null when either is missing.
    const CInputManager* find(std::int32_t address, int& index) const;

    std::function<const CInputManager*()> m_inputs;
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
    // Refreshes the source's preview fields; true when the cards preview signals and the source has a
    // preview area, so the window shows its live picture instead of its frame.
    virtual bool ShowsLiveVideo() { return false; }
};

// The preview control's idle mode: no live picture anywhere.
inline constexpr int kPreviewModeIdle = 4;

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
    virtual int PreviewMode() const { return kPreviewModeIdle; }
};

// The label of a source built from its address alone: "5", "5.3", "5.1", "5.1.2".
std::string SourceLabelFromAddress(std::int32_t source);

} // namespace quorlen
