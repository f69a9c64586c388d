#include "mainwindow/AboutDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "devicecfg/ui/DlgDeviceInfoList.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "platform/BackgroundJob.h"
#include "platform/Paths.h"
#include "shell/AppContext.h"
#include "shell/BuildVersion.h"
#include "shell/DeviceDiagnostics.h"
#include "shell/UiLanguage.h"
#include "widgets/DialogButton.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

QMutex g_openerMutex;
// An empty opener means QDesktopServices handles the URL.
CAboutDlg::UrlOpener g_opener;

bool OpenUrl(const QUrl& url) {
    CAboutDlg::UrlOpener opener;
    {
        QMutexLocker lock(&g_openerMutex);
        // The opener is copied under the lock and called outside it, so an opener may itself call
        // SetUrlOpener.
        opener = g_opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

QUrl LocalUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

const PackSection aboutText{"AboutDlg"};

} // namespace

CAboutDlg::UrlOpener CAboutDlg::SetUrlOpener(UrlOpener opener) {
    QMutexLocker lock(&g_openerMutex);
    // The swap installs the new opener and hands back the previous one, so a caller can restore it
    // later; an empty opener restores the default.
    std::swap(g_opener, opener);
    return opener;
}

CAboutDlg::CAboutDlg(AppContext& context, QWidget* parent) : QDialog(parent), m_parts(context.Model()) {
    setObjectName(QStringLiteral("aboutDlg"));
    setWindowTitle(
        TemplateText("About Quorlen Controller", "关于 Quorlen Controller", "關於 Quorlen Controller"));
    setWindowIcon(QApplication::windowIcon());
    // Only this language gets the application-name label and the running-state button.
    const bool simplifiedLayout = GetUiLanguage() == UiLanguage::Default;

    auto* layout = new QVBoxLayout(this);
    if (simplifiedLayout) {
        auto* name = new QLabel(aboutText("strAppName"), this);
        name->setObjectName(QStringLiteral("appName"));
        layout->addWidget(name);
    }
    auto* version = new QLabel(
        QString::fromStdString(BuildVersionOf(QApplication::applicationFilePath().toStdString())), this);
    version->setObjectName(QStringLiteral("buildVersion"));
    layout->addWidget(version);
    layout->addWidget(new QLabel(
        TemplateText("Copyright (C) Quorlen", "版权所有 (C) Quorlen", "版權所有 (C) Quorlen"), this));

    auto* tools = new QHBoxLayout;
    QPushButton* deviceInfo = NewDialogButton(aboutText("strGetDevInfo"), "deviceInfo", this);
    // The lambda keeps a reference to context, so the context must outlive the dialog.
    connect(deviceInfo, &QPushButton::clicked, this, [this, &context] { RunDeviceInfoDlg(this, context); });
    tools->addWidget(deviceInfo);
    QPushButton* openConfig = NewDialogButton(aboutText("strOpenIniFile"), "openConfig", this);
    connect(openConfig, &QPushButton::clicked, this, &CAboutDlg::onOpenConfigFolder);
    tools->addWidget(openConfig);
    QPushButton* updateLog = NewDialogButton(aboutText("strUpdateLog"), "updateLog", this);
    connect(updateLog, &QPushButton::clicked, this, &CAboutDlg::onUpdateLog);
    tools->addWidget(updateLog);
    if (simplifiedLayout) {
        QPushButton* runState = NewDialogButton(QString::fromUtf8("设备运行信息"), "runState", this);
        connect(runState, &QPushButton::clicked, this, &CAboutDlg::onRunState);
        tools->addWidget(runState);
    }
    layout->addLayout(tools);

    auto* ok = NewDialogButton(TemplateText("OK", "确定", "確定"), "ok", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    layout->addLayout(okRow);
}

void CAboutDlg::onOpenConfigFolder() {
    // Whether the open succeeded is ignored here and in onUpdateLog.
    OpenUrl(LocalUrl(CurrentDeviceFolder()));
}

void CAboutDlg::onUpdateLog() {
    OpenUrl(LocalUrl(ModuleDirectory() / "updatelog.txt"));
}

void CAboutDlg::onRunState() {
    // Every input's state is asked in turn: behind the busy popup, off the window's thread.
    BackgroundJob job("run state dump");
    job.SetPopup(TemplateText("Reading the device's running state...", "正在读取设备运行信息...",
                              "正在讀取設備運行信息...")
                     .toStdString());
    // Dereferenced when the button is pressed, so the model's input manager and link must be set
    // by then.
    const CInputManager& inputs = *m_parts.inputs;
    CCommunicateManager& link = *m_parts.link;
    (void)job.Run<int>([&link, &inputs](JobControl& control) {
        // Escape on the popup ends the questions, so the window waits for one exchange at most.
        return DeviceDiagnostics::DumpRunState(link, inputs, [&control] { return control.Cancelled(); });
    });
}

} // namespace quorlen
