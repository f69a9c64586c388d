#pragma once
// The main window's preview-card commands and the program's preview-card runtime.
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace quorlen {

class AppContext;
class CRecordCardCtrl;
class FrameSite;
class VideoCanvasTarget;

// Command 35160: the preview card settings. After each Setup the site's previews close (the live
// pictures go back to the cards), then the streams, then the site's source tree is refreshed. The
// controller repaints `canvas` after its stream starts.
void RegisterPreviewCardCommands(FrameSite& site, AppContext& context,
                                 std::shared_ptr<VideoCanvasTarget> canvas);

// The controller as the start-up load's target and the link's preview guard; the decode threads' notices
// shown on the GUI thread without holding them up; card starts spaced by timers of `context`.
void InstallPreviewCards(QObject* context);

// Stops every card's stream and leaves preview: what a write to a card or a new connection requires.
void ClosePreviewStreams(CRecordCardCtrl& cards);

} // namespace quorlen
