/*
 * Connects the preview-card controller to the main window. It hands the controller the wall canvas
 * and registers the settings command. It gives the controller a scheduler that runs delayed work
 * on a QObject's timers. It also stops the card streams in a fixed order.
 */
#include "video/ui/PreviewCardCommands.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/HandOffMark.h"
#include "shell/AppContext.h"
#include "shell/CommandIds.h"
#include "shell/RecordCardCtrl.h"
#include "shell/VideoChannel.h"
#include "video/ui/DlgRecordSet.h"
#include "widgets/CommandRegistry.h"
#include "widgets/FrameSite.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

void RegisterPreviewCardCommands(FrameSite& site, AppContext& context,
                                 std::shared_ptr<VideoCanvasTarget> canvas) {
    ContextPart<CRecordCardCtrl>& cards = context.PreviewCards();
    cards->SetCanvasTarget(std::move(canvas));
    CommandRegistry& registry = site.Commands();
    CommandRegistry::Command settings;
    // These lambdas hold references to the registry, site, context and card part, so all of them
    // must outlive the registered command.
    settings.run = [&registry] { registry.RunDialog(cmd::kRecordSettings); };
    settings.enabled = [&cards] { return cards->GetCardCount() > 0; };
    // The owner is held through a QPointer, so a dialog opened after the window is destroyed gets
    // a null parent instead of a dangling one.
    settings.dialog = [&site, &context, &cards, owner = QPointer<QWidget>(site.Window())] {
        CDlgRecordSet dlg(
            context.Link(), *cards,
            [&site, &cards] {
                site.CloseAllPreviews();
                ClosePreviewStreams(*cards);
                site.RefreshSourceTree();
            },
            owner);
        dlg.exec();
        return false;
    };
    registry.Register(cmd::kRecordSettings, std::move(settings));
}

void InstallPreviewCards(QObject* context) {
    QPointer<QObject> guarded(context);
    CRecordCardCtrl::SetScheduler([guarded](std::chrono::milliseconds delay, std::function<void()> work) {
        // Once the scheduler's object is destroyed, scheduled work is dropped instead of run.
        if (guarded) {
            QTimer::singleShot(delay, guarded, MarkHandOff(std::move(work)));
        }
    });
}

void ClosePreviewStreams(CRecordCardCtrl& cards) {
    CRecordCardCtrl* ctrl = &cards;
    ctrl->SetStreamsStarted(0);
    for (int c = 0; c < kVideoChannelCount; ++c) {
        StopVideoChannel(c);
    }
    ctrl->SetPreviewMode(kPreviewIdle);
    ctrl->SetWallCommandsAllowed(0);
}

} // namespace quorlen
