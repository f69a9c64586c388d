#pragma once
// The two modes of the main window (the wall canvas and the matrix switching page): what the window shows
// in each, and which commands each mode rules out.
namespace quorlen {

constexpr int kViewModeMatrix = 1;
constexpr int kViewModeWall = 2;

// How the frame is arranged after switching into a mode.
struct FrameModeLayout {
    int viewMode = kViewModeWall;
    bool sourcePane = true;
    bool switchPage = false;
    bool quickCallBar = true;
    bool wallBar = true;
    bool zoomLabel = true;
    // Hidden on entering the mode; leaving it does not bring them back.
    bool hideOutputPane = false;
    bool hidePreviewPane = false;
    int sliderMin = 0;
    int sliderMax = 100;
    int sliderStep = 1;
    int sliderPos = 10;
    bool matrixScenes = false; // the quick-call labels and scene lists come from the matrix store
};

class ViewModeRules {
public:
    // 2 after 1; 1 after anything else.
    static int NextMode(int currentMode);
    // The arrangement for a mode; the matrix page's slider starts at the switch page's zoom level (1-3).
    static FrameModeLayout LayoutFor(int mode, int switchZoomLevel);
    // The mode-switch command is disabled while the connected device fixes the mode.
    static bool IsSwitchEnabled(int viewModeLocked);
    // False for the commands the mode rules out: those of the wall canvas in matrix mode, and the sync
    // mode commands outside it. Every other command is left to its own rules.
    static bool IsCommandAllowed(int mode, int commandId);
};

} // namespace quorlen
