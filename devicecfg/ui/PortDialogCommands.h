#pragma once
// The main window's port commands of the device settings: port resets and the image test.
namespace quorlen {

class FrameSite;

void RegisterPortDialogCommands(FrameSite& site);

} // namespace quorlen
