/*
 * Registers the subtitle command with an enabled rule and a dialog action. Both ask the frame's
 * view for the current wall at the moment they run.
 */
#include "overlays/ui/SubtitleCommands.h"

#include <QPointer>
#include <QWidget>

#include "overlays/ui/DlgSubtitleSet.h"
#include "shell/AppContext.h"
#include "shell/AppData.h"
#include "shell/CommandIds.h"
#include "shell/FrameView.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"

namespace quorlen {

void RegisterSubtitleCommands(FrameSite& site, AppContext& context) {
    const QPointer<QWidget> parent = site.Window();
    ModelParts& model = context.Model();
    FrameSite* frame = &site;
    site.Commands().Register(cmd::kSubtitles,
                             {.enabled =
                                  [&model, frame] {
                                      const CSubtitleGroupCache& cache = *model.subtitles;
                                      // For example, a wall with no subtitles disables the command
                                      // even on a device that supports them, so the dialog never
                                      // opens without a tab.
                                      return cache.IsSupported() != 0 &&
                                             cache.GetItemCount(frame->View().GetCurrentWall()) >= 1;
                                  },
                              .dialog =
                                  [parent, &context, &model, frame] {
                                      // The dialog lives on the stack and runs modally. It is
                                      // destroyed on return, and its reply receiver with it.
                                      CDlgSubtitleSet dlg(frame->View().GetCurrentWall(), *model.link,
                                                          *model.subtitles, context.AppData(), parent);
                                      dlg.exec();
                                      return false; // closed with its close box: nothing to accept
                                  }});
}

} // namespace quorlen
