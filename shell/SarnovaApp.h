#pragma once
// The application object: brings the process up in a fixed order (crash handler, language pack, login,
// managers, main window, connection to the last device), runs it, and takes it down again.
//
// Shutdown stops every thread that outlives the event loop (send queue, remote control service, tours)
// before the managers they use are deleted, then keeps the last device folder and the application data.
#include <cstdint>

#include "platform/Workers.h"
#include "shell/AppContext.h"
#include "shell/AppHost.h"

namespace quorlen {

class CSarnovaApp {
public:
    struct Options {
        std::uint16_t devicePort = 0; // the device's network port; 0 keeps the link's default
    };

    // One instance per process; GetSarnovaApp() returns it while it lives.
    explicit CSarnovaApp(AppHost& host);
    CSarnovaApp(AppHost& host, Options options);
    ~CSarnovaApp();
    CSarnovaApp(const CSarnovaApp&) = delete;
    CSarnovaApp& operator=(const CSarnovaApp&) = delete;

    // The whole run: InitInstance, the event loop when it succeeded, ExitInstance in every case, and the
    // new instance after a language switch. Returns the exit code.
    int Run();

    // False ends the program (cancelled login, no main window, or a quit asked for meanwhile).
    bool InitInstance();
    // The event loop's exit code.
    int ExitInstance();
    // 1 when a device was connected and identified, else 0.
    int ConnectAtStartup();
    // Points every text lookup at the pack of `index`; 1, or 0 when not even the English pack could be
    // written.
    int LoadLanguagePack(int& index);
    void StartInitialManager();
    // Deletes the task runner (which deletes the managers) and the global manager; until this object
    // ends, a getter of one of them fails loudly instead of making a new, empty one.
    void ReleaseManagers();

    // Stores `index` as the language and sets the restart flag, ends this run and, once its shutdown has
    // saved everything, starts a new instance that comes up in that language, without a login, as the
    // same user. False, with nothing stored and the run going on, when no new instance could be started.
    bool SwitchLanguage(int index);

    int GetLanguageIndex() const { return m_languageIndex; }
    // Set by the preview once its decoders run; their channels are stopped at exit.
    void SetDecodersStarted() { m_decodersStarted = 1; }
    int GetDecodersStarted() const { return m_decodersStarted; }
    // The main window's visual style (210-218).
    int GetAppLook() const { return m_appLook; }
    void SetAppLook(int look) { m_appLook = look; }
    int GetPaneFlag() const { return m_paneFlag; }
    // Whether this process was started by a language switch of an earlier one.
    bool WasRestarted() const { return m_restarted; }
    // Set when this run ends with a language switch.
    bool IsRestartPending() const { return m_restartPending; }

    AppHost& Host() { return m_host; }
    // What this application owns and hands to the parts it wires.
    AppContext& Context() { return m_context; }

private:
    void readRestartFlag();
    // The threads the program starts that are not its own objects' (services, send queue, previews).
    void registerWorkers();
    void loadPackOrTell(int& index);
    void startDeviceLoad();

    AppHost& m_host;
    Options m_options;
    // Its language switch is this application's own.
    AppContext m_context{[this](int index) { return SwitchLanguage(index); }};
    int m_decodersStarted = 0;
    int m_appLook = 0;
    int m_paneFlag = 1;
    int m_languageIndex = 0;
    bool m_restarted = false;
    bool m_restartPending = false;
    int m_exitCode = 0;
    std::vector<WorkerRegistration> m_workers;
};

// The running application object, null when none.
CSarnovaApp* GetSarnovaApp();

} // namespace quorlen
