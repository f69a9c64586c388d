/*
 * Two test doubles for the main frame's commands. FakeFrameHost stands in for the window: each
 * getter returns a public field, and each setter or action writes, appends or counts into one. A
 * test presets the fields, runs a command, then reads the fields, counters and call lists.
 * FakeDeviceState answers the device questions from fields the test sets and counts sync refreshes
 * and chassis-code reads. Notices and yes/no questions are not stored here; they go on to
 * PresentNotice.
 */
#pragma once
// A recording window side and a scripted device state for the main frame's commands.
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/FrameCommands.h"
#include "shell/FrameHost.h"
#include "support/context/TestContext.h"
#include "widgets/NoticePresenter.h"

namespace quorlen::test {

class FakeFrameHost : public FrameHost {
public:
    std::set<int> dialogs;            // commands whose dialog exists
    std::map<int, bool> dialogAnswer; // OK or Cancel; Cancel when missing
    // Ids in the order RunDialog was called; a dialog run twice appears twice.
    std::vector<int> dialogRuns;
    bool sourcePane = true;
    bool quickCallBar = true;
    bool outputPane = false;
    bool outputPaneVisible = false;
    int clientWidth = 1000;
    int clientHeight = 800;
    int sliderPosition = 10;
    std::string zoomLabel;
    std::vector<int> switchZoomLevels;
    int refreshTimerPeriod = -1; // -1 stopped
    std::map<int, std::string> captions;
    std::vector<int> looks;
    int wallButtonUpdates = 0;
    int outputListRefreshes = 0;
    int invalidations = 0;

    // Shown as the window shows them: through the process notifier, which the tests record.
    void ShowNotice(const Notice& notice) override { PresentNotice(notice); }
    // Yes only when PresentNotice returns kIdYes; any other button result counts as No.
    bool AskYesNo(const Notice& question) override {
        Notice asked = question;
        return PresentNotice(asked.Asking(MsgButtons::YesNo)) == kIdYes;
    }

    void ApplyLook(int look) override { looks.push_back(look); }
    bool IsSourcePaneVisible() const override { return sourcePane; }
    void SetSourcePaneVisible(bool visible) override { sourcePane = visible; }
    bool HasOutputPane() const override { return outputPane; }
    bool IsOutputPaneVisible() const override { return outputPaneVisible; }
    void SetOutputPaneVisible(bool visible) override { outputPaneVisible = visible; }
    // Creating the pane also shows it, so a test sees both flags true right after creation.
    void CreateOutputPane() override { outputPane = outputPaneVisible = true; }
    bool IsQuickCallBarVisible() const override { return quickCallBar; }
    void SetQuickCallBarVisible(bool visible) override { quickCallBar = visible; }
    int GetClientWidth() const override { return clientWidth; }
    int GetClientHeight() const override { return clientHeight; }
    int GetZoomSliderPosition() const override { return sliderPosition; }
    void SetZoomSliderPosition(int position) override { sliderPosition = position; }
    void SetZoomLabel(const std::string& text) override { zoomLabel = text; }
    void SetSwitchZoomLevel(int level) override { switchZoomLevels.push_back(level); }
    void InvalidateCanvas() override { ++invalidations; }
    void UpdateWallButtons() override { ++wallButtonUpdates; }
    void RefreshOutputList() override { ++outputListRefreshes; }
    void SetCommandCaption(int id, const std::string& caption) override { captions[id] = caption; }
    void StartRefreshTimer(int periodMs) override { refreshTimerPeriod = periodMs; }
    void StopRefreshTimer() override { refreshTimerPeriod = -1; }
    bool HasDialog(int id) const override { return dialogs.contains(id); }
    // Records the id first, then runs the hook, then reads the answer, so a hook may change
    // dialogAnswer for this very call. The dialogs set is not consulted here.
    bool RunDialog(int id) override {
        dialogRuns.push_back(id);
        if (onDialog) {
            onDialog(id);
        }
        const auto it = dialogAnswer.find(id);
        return it != dialogAnswer.end() && it->second;
    }
    // Optional; left empty, RunDialog only records and answers.
    std::function<void(int)> onDialog;
};

class FakeDeviceState : public FrameDeviceState {
public:
    // The base is built on the test context's model, so that context must exist before a
    // FakeDeviceState is made.
    FakeDeviceState() : FrameDeviceState(test::Context().Model()) {}
    bool connected = true;
    bool syncSupported = false;
    // Zero for every wall by default; WallSyncStatusOf reads it with at(), so a wall outside 0..5
    // throws std::out_of_range.
    std::array<int, 6> syncStatus{};
    bool logo = false;
    bool ip = false;
    int chassis = 0;
    // Mutable because GetChassisCode is const yet counts each call.
    mutable int chassisReads = 0;
    int syncRefreshes = 0;

    bool IsConnected() const override { return connected; }
    bool IsWallSyncSupported() const override { return syncSupported; }
    int WallSyncStatusOf(int wall) const override { return syncStatus.at(static_cast<std::size_t>(wall)); }
    void RefreshWallSync() override { ++syncRefreshes; }
    bool AnyLogoSupport() const override { return logo; }
    bool AnyIpInput() const override { return ip; }
    int GetChassisCode() const override {
        ++chassisReads;
        return chassis;
    }
};

} // namespace quorlen::test
