#pragma once
// The main window's port commands of the device settings: port resets and the image test.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterPortDialogCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
