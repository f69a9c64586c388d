#include "mainwindow/QtAppHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <mutex>

#include "mainwindow/QtTranslations.h"
#include "mainwindow/SceneStoreWiring.h"
#include "mainwindow/ShellHooks.h"
#include "mainwindow/SubsystemParts.h"
#include "platform/BackgroundJob.h"
#include "platform/CrashHandler.h"
#include "platform/HandOffMark.h"
#include "platform/Workers.h"
#include "shell/AppContext.h"
#include "shell/RecordCardCtrl.h"
#include "shell/ResourceStrings.h"
#include "shell/UiLanguage.h"
#include "shell/ui/LoginDlg.h"
#include "video/ui/PreviewCardCommands.h"
#include "widgets/NoticePresenter.h"
#include "widgets/QtBusyPopup.h"
#include "widgets/QtUiNotifier.h"

namespace quorlen {

namespace {

// The quit signals may arrive at any time, also while no host exists.
std::mutex g_hostMutex;
QtAppHost* g_host = nullptr;

void postQuitToHost() {
    std::lock_guard lock(g_hostMutex);
    if (g_host) {
        g_host->PostQuit();
    }
}

} // namespace

QtAppHost::QtAppHost() : QtAppHost(Options{}) {}

QtAppHost::QtAppHost(Options options, QObject* parent)
    : QObject(parent), m_options(options), m_notifier(std::make_shared<QtUiNotifier>()),
      m_popup(std::make_shared<QtBusyPopup>()), m_translations(std::make_unique<QtTranslations>()),
      m_starter([](const QString& program, const QStringList& arguments) {
          return QProcess::startDetached(program, arguments);
      }),
      m_startCheck([](const QString& program) { return QFileInfo(program).isExecutable(); }) {
    m_previousNotifier = SetUiNotifier(m_notifier);
    m_previousPopup = SetBusyPopup(m_popup);
    // Background jobs hand their results to this thread's event loop.
    SetGuiThread([this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    });
    // What the layers post: shown on the GUI thread, a worker goes on at once.
    m_notices = std::make_unique<NoticePresenter>([this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, MarkHandOff(std::move(call)), Qt::QueuedConnection);
    });
    InstallPreviewCards(this);
    // A desktop's own pickers would speak the desktop's language; Qt's follow the interface language.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setApplicationDisplayName(QString::fromStdString(GetResourceString(kIdsAppName)));
    std::lock_guard lock(g_hostMutex);
    g_host = this;
}

QtAppHost::~QtAppHost() {
    {
        std::lock_guard lock(g_hostMutex);
        if (g_host == this) {
            g_host = nullptr;
        }
    }
    DestroyMainWindow();
    m_notices.reset();
    SetGuiThread({});
    SetBusyPopup(m_previousPopup);
    // The run this host served is over, however it ended.
    EndClosing();
    SetUiNotifier(m_previousNotifier);
}

void QtAppHost::Register(AppContext& context) {
    m_context = &context;
    m_subsystems.reset(); // an earlier context's, ended before the new ones bind
    m_subsystems = std::make_unique<SubsystemParts>();
    InstallSceneStores(context, *m_subsystems);
    InstallPreviewCardCtrl(context.Targets(), context.SharedPreviewCards(), context.Model().link);
}

QMainWindow* QtAppHost::MainWindow() const {
    return m_mainWindow;
}

void QtAppHost::SetProcessStarter(ProcessStarter starter) {
    m_starter = std::move(starter);
}

void QtAppHost::InstallCrashHandler() {
    if (m_options.installCrashHandler) {
        quorlen::InstallCrashHandler(postQuitToHost);
    }
}

std::optional<int> QtAppHost::RunLogin(int runningLanguage) {
    if (!m_context) {
        return std::nullopt; // not registered with an application: nobody to log in to
    }
    CLoginDlg login(m_context->AppData(), runningLanguage);
    if (login.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return login.GetLanguageIndex();
}

void QtAppHost::SetInterfaceLanguage(std::optional<UiLanguage> language) {
    const UiLanguage applied = language.value_or(GetUiLanguage());
    QApplication::setApplicationDisplayName(QString::fromStdString(GetResourceString(kIdsAppName, applied)));
    // Without Qt's catalogue (a set-up that lacks it) its own texts stay English; nothing else changes.
    m_translations->Apply(applied);
}

bool QtAppHost::CreateMainWindow() {
    QMainWindow* window = m_context ? MakeMainWindow(*m_context, *m_subsystems) : nullptr;
    if (!window) {
        return false;
    }
    m_mainWindow = window;
    // Closing the main window quits the program the same way from any state, start-up load included.
    window->installEventFilter(this);
    m_notifier->SetOwner(window);
    m_popup->SetOwner(window);
    window->show();
    window->update();
    return true;
}

void QtAppHost::DestroyMainWindow() {
    m_notifier->SetOwner(nullptr);
    m_popup->SetOwner(nullptr);
    delete m_mainWindow.data();
}

bool QtAppHost::RunConnectNotice() {
    return ExecConnectNotice();
}

bool QtAppHost::RunConnectConfig() {
    // Without a registered application there is no link to set up, as for the login.
    return m_context && ExecConnectConfig(m_context->Link(), nullptr, m_mainWindow);
}

int QtAppHost::RunEventLoop() {
    return QApplication::exec();
}

void QtAppHost::PostQuit() {
    m_quitRequested = true;
    // At once, from whichever thread: workers waiting for the GUI thread or the device let go now.
    BeginClosing();
    QMetaObject::invokeMethod(this, &QtAppHost::quitNow, Qt::QueuedConnection);
}

void QtAppHost::quitNow() {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    // Every worker ends here, while an event loop still runs: none can be left waiting for one.
    StopAllWorkers();
    // The frame gets its own close handling first; the exit then also ends any modal window still open,
    // whether the event loop runs yet or start-up is still in progress.
    if (m_mainWindow) {
        m_mainWindow->close();
    }
    QCoreApplication::exit(0);
    // Closing the last window queued an automatic quit of its own; this exit already covers it, and left
    // queued it would end the next event loop of the process at once.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
}

bool QtAppHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == m_mainWindow && !m_quitting) {
        event->ignore();
        PostQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QtAppHost::StartServiceThreads() {
    if (m_context) {
        quorlen::StartServiceThreads(m_context->Model());
    }
}

void QtAppHost::StopPreviewChannels() {
    StopPreviewVideo();
}

void QtAppHost::StopBackgroundThreads() {
    StopServiceThreads();
}

void QtAppHost::SetStartCheck(std::function<bool(const QString& program)> check) {
    m_startCheck = std::move(check);
}

bool QtAppHost::CanStartNewInstance() const {
    return m_starter && (!m_startCheck || m_startCheck(QCoreApplication::applicationFilePath()));
}

bool QtAppHost::StartNewInstance() {
    return m_starter && m_starter(QCoreApplication::applicationFilePath(), {});
}

void QtAppHost::UpdateDevicePanels() {
    UpdateFramePanels(m_mainWindow);
}

void QtAppHost::SetViewModeAndSwitch(int viewMode) {
    SetFrameViewMode(m_mainWindow, viewMode);
}

void QtAppHost::ReloadSceneStores() {
    if (m_context) {
        quorlen::ReloadSceneStores(*m_subsystems);
    }
}

} // namespace quorlen
