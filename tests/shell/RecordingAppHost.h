/*
 * Implements AppHost for tests: every call appends a step name to steps, and each answer comes
 * from a public field the test sets beforehand. SetInterfaceLanguage also records the language and
 * the resource string for kIdsAppName in it. onStep lets a test act on the host at a chosen step,
 * for example calling PostQuit when "event loop" is reached, before that step is appended.
 */
#pragma once
// A stand-in for the windowing side: records every call in order and answers from a script.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/AppHost.h"
#include "shell/ResourceStrings.h"

namespace quorlen::test {

class RecordingAppHost : public AppHost {
public:
    // Answers.
    std::optional<int> login = 0; // nothing: the login is cancelled
    // Returned by CreateMainWindow, RunConnectNotice, RunConnectConfig and RunEventLoop.
    bool mainWindow = true;
    bool noticeOk = false;
    bool configOk = false;
    int exitCode = 0;
    // Run at the named step (before it is recorded), e.g. to act while the event loop "runs".
    std::function<void(const std::string& step)> onStep;

    // Step names in call order; Saw searches this list.
    std::vector<std::string> steps;
    std::vector<UiLanguage> languages;
    std::vector<std::string> names; // the program's name in each language applied

    void InstallCrashHandler() override { record("crash handler"); }
    std::optional<int> RunLogin(int runningLanguage) override {
        record("login " + std::to_string(runningLanguage));
        return login;
    }
    void SetInterfaceLanguage(std::optional<UiLanguage> language) override {
        // With no language given, the language currently in effect is recorded, so languages and
        // names stay the same length as the number of calls.
        languages.push_back(language.value_or(GetUiLanguage()));
        names.push_back(GetResourceString(kIdsAppName, languages.back()));
        record("interface language");
    }
    bool CreateMainWindow() override {
        record("main window");
        return mainWindow;
    }
    void DestroyMainWindow() override { record("destroy main window"); }
    bool RunConnectNotice() override {
        record("connect notice");
        return noticeOk;
    }
    bool RunConnectConfig() override {
        record("connect config");
        return configOk;
    }
    int RunEventLoop() override {
        record("event loop");
        return exitCode;
    }
    void PostQuit() override {
        // Set before record, so an onStep callback for "quit" already sees IsQuitRequested return
        // true.
        quitRequested = true;
        record("quit");
    }
    bool IsQuitRequested() const override { return quitRequested; }
    void StartServiceThreads() override { record("start service"); }
    void StopPreviewChannels() override { record("stop preview"); }
    void StopBackgroundThreads() override { record("stop threads"); }
    bool StartNewInstance() override {
        record("new instance");
        return true;
    }
    // Unlike StartNewInstance, this query is not recorded as a step.
    bool CanStartNewInstance() const override { return canStart; }
    bool canStart = true;
    void UpdateDevicePanels() override { record("device panels"); }
    void SetViewModeAndSwitch(int viewMode) override { record("view mode " + std::to_string(viewMode)); }
    // Only counted, not recorded, so it never shows up in steps.
    void ReloadSceneStores() override { ++sceneStoreReloads; }
    int sceneStoreReloads = 0;

    bool quitRequested = false;

    bool Saw(const std::string& step) const {
        for (const std::string& s : steps) {
            if (s == step) {
                return true;
            }
        }
        return false;
    }

private:
    // onStep runs before the push, so while it runs, steps does not yet contain the current step.
    void record(const std::string& step) {
        if (onStep) {
            onStep(step);
        }
        steps.push_back(step);
    }
};

} // namespace quorlen::test
