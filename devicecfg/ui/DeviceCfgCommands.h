#pragma once
// The device settings' commands of the main window: connect (the connection dialog, then the device
// load after a successful connection), the power panel (power-order settings, power on, power off) and
// the batch command files.
namespace quorlen {

class AppContext;

class FrameSite;

void RegisterDeviceCfgCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
