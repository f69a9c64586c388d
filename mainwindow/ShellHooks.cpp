/*
 * Thin adapters from the start-up and shutdown code to the main frame, the connection dialog, the
 * remote-control server and the video channels. The calls that take a QMainWindow cast it to
 * CMainFrame and do nothing when it is not one, so their callers need not know the frame type.
 */
#include "mainwindow/ShellHooks.h"

#include <QPointer>

#include "devicecfg/ui/ConnectConfigDlg.h"
#include "devicecfg/ui/PowerCommands.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/ViewArea.h"
#include "remote/SoapServer.h"
#include "shell/VideoChannel.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

QMainWindow* MakeMainWindow(AppContext& context, SubsystemParts& subsystems) {
    return new CMainFrame(context, subsystems);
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
    // OnSwitchMode runs only after the view area already holds the new mode.
    frame->OnSwitchMode();
}

bool ExecConnectNotice() {
    Notice notice(TemplateText("Device unreachable, check network setting and cables!\n"
                               "Click \"OK\" for communication settings\n"
                               "Click \"Cancel\" for demo mode",
                               "无法连接设备，请检查网络设置和线缆！\n"
                               "单击“确定”进行通讯设置\n"
                               "单击“取消”进入演示模式",
                               "無法連線裝置，請檢查網路設定和線纜！\n"
                               "按一下「確定」進行通訊設定\n"
                               "按一下「取消」進入展示模式")
                      .toStdString(),
                  TemplateText("Notice", "提示", "提示").toStdString(), MsgIcon::Information);
    // Only kIdOk gives true; Cancel or any other result gives false.
    return PresentNotice(notice.Asking(MsgButtons::OkCancel)) == kIdOk;
}

bool ExecConnectConfig(CCommunicateManager& link, QWidget* parent, QMainWindow* window) {
    // The QPointer becomes null if the frame is destroyed, so the refresh callback then skips the
    // refresh instead of touching the frame.
    QPointer<CMainFrame> frame = qobject_cast<CMainFrame*>(window);
    return RunConnectConfigDlg(
        link, parent,
        [frame] {
            if (frame) {
                frame->RefreshSwitchPage();
            }
        },
        LoopSerialOpener(frame ? frame->findChild<PowerCommands*>() : nullptr));
}

void StartServiceThreads(ModelParts& parts) {
    StartSoapServer(parts);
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
