#pragma once
// Puts the front-matrix switch panel into the main window: a page of the source pane, beside the source
// list whose wall inputs it annotates with the front input that feeds them.
namespace quorlen {

class AppContext;
class CPrePositionMatrixSwitchDialog;
class FrameSite;

// Adds the panel as a page of the site's source pane and gives the site the map its source list reads.
// The panel belongs to the site's window from here to the window's end.
CPrePositionMatrixSwitchDialog* RegisterFrontMatrixCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
