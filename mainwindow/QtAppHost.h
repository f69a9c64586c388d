#pragma once
// The windowing side of the application object: the login, the main window, the connection dialogs, the
// event loop and the orderly quit. Owns the program's message-box notifier and busy popup for its
// lifetime. Create it on the GUI thread after the QApplication; one per process.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "shell/AppHost.h"

class QMainWindow;

namespace quorlen {

class BusyPopup;
class QtBusyPopup;
class QtTranslations;
class NoticePresenter;
class QtUiNotifier;
class SubsystemParts;
class UiNotifier;

class QtAppHost : public QObject, public AppHost {
    Q_OBJECT
public:
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    struct Options {
        // A test run inside another program leaves that program's signal handling alone.
        bool installCrashHandler = true;
    };

    QtAppHost();
    explicit QtAppHost(Options options, QObject* parent = nullptr);
    ~QtAppHost() override;

    // Replaces the detached start of a new instance (tests record it instead).
    void SetProcessStarter(ProcessStarter starter);
    // Replaces the look at whether the program could be started again.
    void SetStartCheck(std::function<bool(const QString& program)> check);
    QMainWindow* MainWindow() const;

    void Register(AppContext& context) override;
    void InstallCrashHandler() override;
    std::optional<int> RunLogin(int runningLanguage) override;
    void SetInterfaceLanguage(std::optional<UiLanguage> language) override;
    bool CreateMainWindow() override;
    void DestroyMainWindow() override;
    bool RunConnectNotice() override;
    bool RunConnectConfig() override;
    int RunEventLoop() override;
    void PostQuit() override;
    bool IsQuitRequested() const override { return m_quitRequested.load(); }
    void StartServiceThreads() override;
    void StopPreviewChannels() override;
    void StopBackgroundThreads() override;
    bool StartNewInstance() override;
    bool CanStartNewInstance() const override;

    void UpdateDevicePanels() override;
    void SetViewModeAndSwitch(int viewMode) override;
    void ReloadSceneStores() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quitNow();

    Options m_options;
    std::shared_ptr<QtUiNotifier> m_notifier;
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::unique_ptr<NoticePresenter> m_notices;
    std::shared_ptr<QtBusyPopup> m_popup;
    std::shared_ptr<BusyPopup> m_previousPopup;
    std::unique_ptr<QtTranslations> m_translations;
    QPointer<QMainWindow> m_mainWindow;
    AppContext* m_context = nullptr; // the application's, from Register
    // The subsystems' parts kept beside that context, made when it registers.
    std::unique_ptr<SubsystemParts> m_subsystems;
    ProcessStarter m_starter;
    std::function<bool(const QString& program)> m_startCheck;
    std::atomic<bool> m_quitRequested{false};
    bool m_quitting = false;
};

} // namespace quorlen
