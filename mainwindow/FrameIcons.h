#pragma once
// The main window's pictures, drawn at run time: the ribbon's image strips, panel and plan icons, the
// application button, the port icons of the two trees and the toolbar buttons.
#include <QIcon>

#include "shell/RibbonModel.h"

namespace quorlen {

class FrameIcons {
public:
    // Image `index` of a category's strips, at 16 and 32 pixels.
    static QIcon RibbonImage(RibbonImageStrip strip, int index);
    // Panel icon `index` of the 16-pixel panel strip (shown by collapsed panels).
    static QIcon PanelImage(int index);
    // The ten plan icons; other indexes draw the first.
    static QIcon PlanImage(int iconIndex);
    static QIcon ApplicationImage();
    // Port icons 0-9 (see DevicePanelText.h).
    static QIcon PortImage(int index);
    // Buttons 0-5 show walls 1-6, button 6 switches walls on and off.
    static QIcon WallButtonImage(int button);
    // Quick-call button of scene n (1-10).
    static QIcon SceneButtonImage(int n);
    // Page buttons of the outlook panes: 1 source list, 2 plans.
    static QIcon PageImage(int index);
};

} // namespace quorlen
