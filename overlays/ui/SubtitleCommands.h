#pragma once
// The subtitle command of the main window: the subtitle dialog of the current wall, enabled while the
// device has subtitles and the current wall at least one.
namespace quorlen {

class AppContext;
class FrameSite;

void RegisterSubtitleCommands(FrameSite& site, AppContext& context);

} // namespace quorlen
