#pragma once
// What the application's start-up and shutdown need from the windowing side. The Qt program implements
// it with real windows; headless tests with a recording stand-in. Every call comes from the GUI thread
// except PostQuit, which may come from any thread.
#include <optional>
#include <string>

#include "shell/DeviceIdentification.h"
#include "shell/UiLanguage.h"

namespace quorlen {

class AppContext;

class AppHost : public DeviceIdentifyHooks {
public:
    // Registers the parts that live beside the windows (the scene stores, the preview cards) in the
    // application's context, before the main window is made and any load runs.
    virtual void Register(AppContext& context) { (void)context; }
    // Installs the crash handler; SIGINT and SIGTERM then ask for an orderly quit (PostQuit).
    virtual void InstallCrashHandler() = 0;

    // Runs the login dialog with the language pack of `runningLanguage` in use. The chosen language index
    // after a successful login; nothing when the operator cancelled.
    virtual std::optional<int> RunLogin(int runningLanguage) = 0;
    // Applies an interface language to what the windowing side owns: the program's name in window titles
    // and the toolkit's own texts (its boxes' buttons, its file, folder, font and colour pickers). Nothing
    // stands for the language the login settled.
    virtual void SetInterfaceLanguage(std::optional<UiLanguage> language) = 0;

    // Creates and shows the main window; false when it cannot be created.
    virtual bool CreateMainWindow() = 0;
    // Closes and deletes the main window, if any.
    virtual void DestroyMainWindow() = 0;

    // Without a device after start-up: the notice, then (after OK) the connection settings. True when
    // the operator chose OK.
    virtual bool RunConnectNotice() = 0;
    virtual bool RunConnectConfig() = 0;

    // Runs until the program is asked to quit; returns the exit code.
    virtual int RunEventLoop() = 0;
    // From any thread: ends modal windows and the event loop at the next chance.
    virtual void PostQuit() = 0;
    // Whether a quit was asked for (it also ends the start-up early).
    virtual bool IsQuitRequested() const = 0;

    // After each start-up load: starts the remote control service (a running one stays as it is).
    virtual void StartServiceThreads() = 0;
    // Shutdown: stops the preview cards' video channels.
    virtual void StopPreviewChannels() = 0;
    // Shutdown: stops and joins the threads of the other subsystems that use the managers (remote
    // control service, scene tours), before the managers are deleted.
    virtual void StopBackgroundThreads() = 0;

    // Starts another instance of this program, detached and with no command line. False when it could
    // not be started.
    virtual bool StartNewInstance() = 0;
    // Whether a new instance could be started now (its program is there and may run); asked before a
    // language switch ends this run, so a switch that could not start one leaves the program open.
    virtual bool CanStartNewInstance() const { return true; }
};

} // namespace quorlen
