#include "mainwindow/ShellHooks.h"

#include <QMessageBox>
#include <QPointer>

#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/PowerCommands.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "remote/SoapServer.h"
#include "video/VideoChannel.h"

namespace quorlen {

QMainWindow* MakeMainWindow(AppContext& context) {
    return new CMainFrame(context);
}

void UpdateFramePanels(QMainWindow* window) {
    if (auto* frame = qobject_cast<CMainFrame*>(window)) {
        frame->UpdateDevicePanels();
    }
}

void SetFrameViewMode(QMainWindow* window, int viewMode) {
    auto* frame = qobject_cast<CMainFrame*>(window);
    if (!frame || !frame->GetViewArea()) {
        return;
    }
    frame->GetViewArea()->SetViewMode(viewMode);
    frame->OnSwitchMode();
}

bool ExecConnectNotice(QWidget* parent) {
    QMessageBox notice(QMessageBox::Information, QStringLiteral("Notice"),
                       QStringLiteral("Device unreachable, check network setting and cables!\n"
                                      "Click \"OK\" for communication settings\n"
                                      "Click \"Cancel\" for demo mode"),
                       QMessageBox::Ok | QMessageBox::Cancel, parent);
    return notice.exec() == QMessageBox::Ok;
}

bool ExecConnectConfig(QWidget* parent, QMainWindow* window) {
    QPointer<CMainFrame> frame = qobject_cast<CMainFrame*>(window);
    return RunConnectConfigDlg(
        parent,
        [frame] {
            if (frame) {
                frame->RefreshSwitchPage();
            }
        },
        LoopSerialOpener(frame ? frame->findChild<PowerCommands*>() : nullptr));
}

void StartServiceThreads() {
    StartSoapServer();
}

void StopPreviewVideo() {
    for (int channel = 0; channel < kVideoChannelCount; ++channel) {
        StopVideoChannel(channel);
    }
}

void StopServiceThreads() {
    StopSoapServer();
}

} // namespace quorlen
