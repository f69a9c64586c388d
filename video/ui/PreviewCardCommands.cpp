#include "video/ui/PreviewCardCommands.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/HandOffMark.h"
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
    (void)context;
    GetRecordCardCtrl()->SetCanvasTarget(std::move(canvas));
    CommandRegistry& registry = site.Commands();
    CommandRegistry::Command settings;
    settings.run = [&registry] { registry.RunDialog(cmd::kRecordSettings); };
    settings.enabled = [] { return GetRecordCardCtrl()->GetCardCount() > 0; };
    settings.dialog = [&site, owner = QPointer<QWidget>(site.Window())] {
        CDlgRecordSet dlg(
            *GetRecordCardCtrl(),
            [&site] {
                site.CloseAllPreviews();
                ClosePreviewStreams();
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
        if (guarded) {
            QTimer::singleShot(delay, guarded, MarkHandOff(std::move(work)));
        }
    });
}

void ClosePreviewStreams() {
    CRecordCardCtrl* ctrl = GetRecordCardCtrl();
    ctrl->SetStreamsStarted(0);
    for (int c = 0; c < kVideoChannelCount; ++c) {
        StopVideoChannel(c);
    }
    ctrl->SetPreviewMode(kPreviewIdle);
    ctrl->SetWallCommandsAllowed(0);
}

} // namespace quorlen
