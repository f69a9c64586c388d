#pragma once
// The main window's system backup and system restore commands, each opening its dialog over the window.
#include <memory>

namespace quorlen {

class AppContext;
class FrameSite;
class RestoreViewTarget;

// The restore shows what it wrote in `view`.
void RegisterBackupCommands(FrameSite& site, AppContext& context, std::shared_ptr<RestoreViewTarget> view);

} // namespace quorlen
