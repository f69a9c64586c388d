#include "shell/SarnovaApp.h"

#include <atomic>
#include <filesystem>
#include <string>

#include "base/LangText.h"
#include "base/LanguagePacks.h"
#include "base/LogManager.h"
#include "base/SysConfManager.h"
#include "link/AyncSendQueue.h"
#include "link/CommunicateManager.h"
#include "model/InitialManager.h"
#include "platform/Notice.h"
#include "platform/SingletonSlot.h"
#include "shell/AppData.h"
#include "shell/AppSession.h"
#include "shell/LoginController.h"
#include "shell/Singletons.h"
#include "shell/UiLanguage.h"

namespace quorlen {

namespace {

std::atomic<CSarnovaApp*> g_app{nullptr};

constexpr const char* kPackFailure = "Lock Resource fail!";

// The user-interface variant of the pack in use, known by its file name as the packs are; before the
// login this stands for the variant the login will settle.
UiLanguage packVariant(const std::filesystem::path& pack) {
    const std::string name = pack.filename().string();
    if (name.find("ENG") != std::string::npos) {
        return UiLanguage::English;
    }
    if (name.find("FANTI") != std::string::npos) {
        return UiLanguage::TraditionalChinese;
    }
    return UiLanguage::Default;
}

// The queue goes with its link; one already released has nothing left to send.
void StopSendQueue(ModelParts& model) {
    if (model.link.Alive()) {
        model.link->SendQueue().Stop();
    }
}

} // namespace

CSarnovaApp* GetSarnovaApp() {
    return g_app.load();
}

CSarnovaApp::CSarnovaApp(AppHost& host) : CSarnovaApp(host, Options{}) {}

CSarnovaApp::CSarnovaApp(AppHost& host, Options options) : m_host(host), m_options(options) {
    m_host.Register(m_context);
    g_app.store(this);
}

CSarnovaApp::~CSarnovaApp() {
    MarkShutdown(false);
    CSarnovaApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

int CSarnovaApp::Run() {
    if (InitInstance() && !m_host.IsQuitRequested()) {
        m_exitCode = m_host.RunEventLoop();
    }
    const int code = ExitInstance();
    m_workers.clear();
    EndClosing();
    // Only now: the new instance must find the settings and application data as this one left them,
    // and the device link and service port free.
    if (m_restartPending) {
        m_host.StartNewInstance();
    }
    return code;
}

bool CSarnovaApp::InitInstance() {
    m_host.InstallCrashHandler();
    registerWorkers();
    readRestartFlag();

    bool loaded = false;
    m_languageIndex = PrepareLanguage(m_context.AppData(), &loaded);
    if (!loaded) {
        PostNotice(Notice{kPackFailure});
    }
    // Window titles carry the program's name, so it follows the pack in use from the first window on.
    m_host.SetInterfaceLanguage(packVariant(GetLanguageFilePath()));

    // A run started by a language switch goes on as the user who switched; every other start logs in.
    std::optional<int> chosen;
    if (m_restarted && LoginController(m_context.AppData(), m_languageIndex)
                           .ResumeLastLogin(m_context.AppData().GetLanguageList())) {
        chosen = m_languageIndex;
    } else {
        chosen = m_host.RunLogin(m_languageIndex);
    }
    if (!chosen || m_host.IsQuitRequested()) {
        return false;
    }
    m_languageIndex = *chosen;
    m_host.SetInterfaceLanguage(std::nullopt);
    loadPackOrTell(m_languageIndex);

    StartInitialManager();
    if (!m_host.CreateMainWindow()) {
        return false;
    }
    if (m_host.IsQuitRequested()) {
        return true;
    }
    if (ConnectAtStartup() != 1) {
        // Any answer but OK to both leaves the program running without a device.
        if (m_host.IsQuitRequested() || !m_host.RunConnectNotice()) {
            return true;
        }
        if (m_host.IsQuitRequested() || !m_host.RunConnectConfig()) {
            return true;
        }
    }
    startDeviceLoad();
    return true;
}

int CSarnovaApp::ExitInstance() {
    // The shipped language packs are read-only program data here; there is no file mark to clear.
    // Nothing may still send, serve or tour once the managers are gone. A quit through the host has
    // stopped them already, while its event loop still ran; this covers every other way out.
    StopAllWorkers();
    m_host.DestroyMainWindow();
    ReleaseManagers();
    SaveSessionAtExit(m_context.AppData());
    // The log's writer thread may still hold lines; they reach their files before the process ends.
    CLogManager::Flush();
    return m_exitCode;
}

int CSarnovaApp::ConnectAtStartup() {
    const CSysConfManager settings;
    const std::string address = settings.GetDefaultIP();
    const int transport = settings.GetTCPorUDP();
    // Only a network link is reopened at start-up; without one the model query could only fail.
    if (settings.GetInt("DefaultAdddresss", "LastMode", 0) != 0) {
        return 0;
    }
    CCommunicateManager* link = &m_context.Link();
    if (m_options.devicePort != 0) {
        link->SetDevicePort(m_options.devicePort);
    }
    if (!link->Connect(address, transport)) {
        return 0;
    }
    return IdentifyDevice(*link, m_host) == IdentifyOutcome::Identified ? 1 : 0;
}

int CSarnovaApp::LoadLanguagePack(int& index) {
    return quorlen::LoadLanguagePack(index, m_context.AppData().GetLanguageFileNames());
}

void CSarnovaApp::StartInitialManager() {
    CInitialManager::Hooks hooks;
    hooks.createGlobalManager = [&context = m_context] { context.MakeMissing(); };
    hooks.destroyGlobalManager = [&context = m_context] { context.ReleaseGlobalManager(); };
    hooks.stopSendQueue = [&model = m_context.Model()] { StopSendQueue(model); };
    hooks.startSoapServer = [&host = m_host] {
        if (!host.IsQuitRequested()) {
            host.StartServiceThreads();
        }
    };
    CInitialManager& runner = m_context.Runner();
    runner.SetHooks(std::move(hooks));
    runner.SetTargets(m_context.SharedTargets());
    runner.CreateManagers();
}

void CSarnovaApp::registerWorkers() {
    // Before the runner, which registers itself: workers are joined newest first, and the runner's tasks
    // use the send queue and may start the services.
    if (!m_workers.empty()) {
        return;
    }
    m_workers.push_back(
        RegisterWorker("remote service and tours", {}, [&host = m_host] { host.StopBackgroundThreads(); }));
    m_workers.push_back(
        RegisterWorker("send queue", {}, [&model = m_context.Model()] { StopSendQueue(model); }));
    m_workers.push_back(RegisterWorker("preview channels", {}, [this] {
        if (m_decodersStarted) {
            m_host.StopPreviewChannels();
        }
    }));
}

void CSarnovaApp::ReleaseManagers() {
    // From here until this object ends, a manager released below is not made again by its getter.
    MarkShutdown(true);
    m_context.Model().runner.Release();
    m_context.ReleaseGlobalManager();
}

bool CSarnovaApp::SwitchLanguage(int index) {
    if (!m_host.CanStartNewInstance()) {
        return false;
    }
    CSysConfManager settings;
    settings.SetInt("Lang", "CurLang", index);
    settings.SetInt("RESTART", "RESTART", 1);
    m_restartPending = true;
    m_host.PostQuit();
    return true;
}

void CSarnovaApp::readRestartFlag() {
    CSysConfManager settings;
    m_restarted = settings.GetInt("RESTART", "RESTART", 0) == 1;
    // The flag describes one start only: left set, every later start would skip the login.
    if (m_restarted) {
        settings.SetInt("RESTART", "RESTART", 0);
    }
}

void CSarnovaApp::loadPackOrTell(int& index) {
    if (LoadLanguagePack(index) != 1) {
        PostNotice(Notice{kPackFailure});
    }
}

void CSarnovaApp::startDeviceLoad() {
    if (!m_host.IsQuitRequested()) {
        m_context.Runner().Start();
    }
}

} // namespace quorlen
