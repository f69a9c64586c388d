#pragma once
// Puts the front-matrix switch panel into the main window: a page of the source pane, beside the source
// list whose wall inputs it annotates with the front input that feeds them.
#include <functional>

#include <QString>

#include "shell/DevicePanelText.h"

class QWidget;

namespace quorlen {

class CPrePositionMatrixSwitchDialog;
class FrameSite;

struct FrontMatrixHooks {
    // Adds the panel as a page of the source pane.
    std::function<void(QWidget* page, const QString& caption)> addSourcePage;
    // Gives the main window the map its source list reads.
    std::function<void(std::function<FrontMatrixMap()> source)> setMapSource;
};

// The panel belongs to the site's window from here to the window's end.
CPrePositionMatrixSwitchDialog* RegisterFrontMatrixCommands(FrameSite& site, const FrontMatrixHooks& hooks);

} // namespace quorlen
