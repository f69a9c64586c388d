#include "wall/SpliceApply.h"

#include <array>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/MachinePanelTool.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "wall/WallViewModel.h"

namespace quorlen {

namespace {

constexpr char kSection[] = "SpliceSettingDlg";
// The sub-port code of a port whose name is carried by the port after it.
constexpr int kSplitSubPortCode = 0x30000;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

bool linkUp() {
    return GetCommunicateManager()->IsConnected() != 0;
}

void endBusy() {
    CInitialManager* tasks = GetInitialManager();
    tasks->SetBusyOperation(0);
    tasks->FinishTask();
}

} // namespace

void SpliceApplyTarget::Pause(std::chrono::milliseconds duration) {
    GetClock()->SleepFor(duration);
}

int WallViewLayoutTarget::ResetActiveArea(int wall) {
    return m_model.WithPage(
        [wall](CDrawWndPage& page) { return page.Link().SetActiveArea(wall, 0, 0, 0, 0); });
}

void WallViewLayoutTarget::ClearActiveAreaFlag(int wall) {
    m_model.SetActiveAreaEnabled(wall, 0);
}

void WallViewLayoutTarget::ReleaseOutputs(int wall) {
    CDrawWndPage::ReleaseWallOutputs(wall);
}

bool WallViewLayoutTarget::Confirm(const Notice& /*question*/) {
    return false;
}

void WallViewLayoutTarget::RemoveWindows(int wall) {
    m_model.RemoveAllWindows(wall);
}

int WallViewLayoutTarget::ShutWindows(int wall) {
    return m_model.WithPage([wall](CDrawWndPage& page) { return page.Link().Shut(wall, 0); });
}

void WallViewLayoutTarget::ApplyLayout(int wall, const tagSpliceModel& record,
                                       const std::vector<tagScreenInfo>& screens) {
    m_model.WithPage([&](CDrawWndPage& page) {
        page.SetWallLayout(wall, record);
        if (page.GetCurrentWall() != wall) {
            return; // the dialog is modal on the wall shown; a wall not shown keeps its screens
        }
        page.SetLayout(record);
        page.CreateScreens(screens, false);
    });
    m_model.SetWallLayout(wall, record);
    m_model.UseWallLayout(wall);
}

void WallViewLayoutTarget::SetAligningLines(int wall, int gridColumns, int gridRows) {
    tagSpliceModel layout = m_model.GetWallLayout(wall);
    layout.nHorzLines = gridColumns;
    layout.nVertLines = gridRows;
    m_model.SetWallLayout(wall, layout);
    m_model.UseWallLayout(wall);
}

SpliceApplyOutcome ApplySpliceLayout(SpliceSetting& setting, int columnsField, const SpliceSyncValues& sync,
                                     SpliceApplyTarget& target, tagSpliceModel& callerRecord) {
    const int wall = setting.Wall();
    SpliceApplyOutcome outcome;
    if (!IsAccepted(target.ResetActiveArea(wall)) && linkUp()) {
        outcome.kind = SpliceApplyOutcome::ActiveAreaFailed;
        outcome.notice.text = text("strMessBox1");
        outcome.notice.caption = text("strMessBox2");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    target.ClearActiveAreaFlag(wall);
    target.ReleaseOutputs(wall);

    const SplicePrepareOutcome prepared = setting.PrepareApply(columnsField);
    if (prepared.kind == SplicePrepareOutcome::StopSilently) {
        outcome.kind = SpliceApplyOutcome::Stopped;
        return outcome;
    }
    if (prepared.kind == SplicePrepareOutcome::Refused) {
        outcome.kind = SpliceApplyOutcome::Refused;
        outcome.notice = prepared.notice;
        return outcome;
    }
    outcome.record = setting.BuildRecord();

    target.RemoveWindows(wall);
    target.ShutWindows(wall);
    if (wall == 0) {
        GetCommunicateManager()->CmdSYNC(sync.first, 0, sync.source, sync.option);
    }
    const Waits waits = GetWaits();
    target.Pause(waits.layoutApplyPause);
    // The windows stay shut and the first wall asynchronous whatever the answer.
    if (!target.Confirm(prepared.notice)) {
        outcome.kind = SpliceApplyOutcome::Stopped;
        return outcome;
    }

    CInitialManager* tasks = GetInitialManager();
    tasks->SetTask(CInitialManager::kTaskApplyLayout);
    tasks->SetBusyOperation(1);
    tasks->RunTask(false);

    if (!IsAccepted(GetCommunicateManager()->CmdWCN(ToSpliceLayout(outcome.record), 1, wall)) && linkUp()) {
        endBusy();
        outcome.kind = SpliceApplyOutcome::WriteFailed;
        outcome.notice.text = text("strMessBox7");
        outcome.notice.caption = text("strTitle1");
        outcome.notice.icon = MsgIcon::Error;
        outcome.notice.Asking(MsgButtons::YesNo);
        return outcome;
    }
    callerRecord = outcome.record;
    target.ApplyLayout(wall, outcome.record, setting.Screens());
    target.AfterLayout(wall);
    setting.SaveLastTrySettings(outcome.record);
    target.Pause(waits.layoutOutputListPause);
    target.RefreshOutputList();
    endBusy();
    return outcome;
}

// ---- Sync group ----

int SyncModeOfEntry(int entry, int screenMode) {
    if (screenMode == 1) {
        return entry == 0 ? 0 : entry == 1 ? 2 : -1;
    }
    return entry >= 0 && entry <= 2 ? entry : -1;
}

SpliceSyncGroup SetUpSpliceSync(int wall, int screenMode, const std::function<bool()>& stop) {
    SpliceSyncGroup group;
    CCommunicateManager* link = GetCommunicateManager();
    std::array<std::int32_t, 3> chassis{};
    link->CmdGBMG(chassis);
    if (chassis[0] == 15 || chassis[0] == 3 || chassis[0] == 0) {
        group.buttonsEnabled = false;
    }
    group.visible = wall == 0;
    group.modes.push_back(text("strSyncMode1"));
    if (screenMode == 0) {
        group.modes.push_back(text("strSyncMode2"));
    }
    group.modes.push_back(text("strSyncMode3"));

    SpliceSyncValues reply;
    if (IsAccepted(link->CmdGYNC(reply.first, reply.mode, reply.source, reply.option))) {
        group.values = reply;
        if (screenMode == 1) {
            group.selection = reply.mode == 0 ? 0 : reply.mode == 2 ? 1 : -1;
        } else {
            group.selection = reply.mode >= 0 && reply.mode <= 2 ? reply.mode : -1;
        }
    }
    CMachinePanelTool* panel = GetMachinePanelTool();
    panel->ReadChassis(stop);
    if (panel->GetPanelInfo().chassisCode == 15) {
        group.applyVisible = false;
        group.modeListEnabled = false;
    }
    return group;
}

SpliceSyncOutcome SendSpliceSync(const SpliceSyncValues& values, int screenMode) {
    SpliceSyncOutcome outcome;
    outcome.notice.caption = text("strMessBox12");
    if (screenMode == 0 && values.source < 0) {
        outcome.notice.text = text("strMessBox11");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    outcome.sent = true;
    if (!IsAccepted(
            GetCommunicateManager()->CmdSYNC(values.first, values.mode, values.source, values.option))) {
        outcome.notice.text = text("strMessBox11");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    outcome.notice.text = text("strMessBox10");
    outcome.notice.icon = MsgIcon::Information;
    return outcome;
}

SpliceSyncReadOutcome ReadSpliceSync(SpliceSyncValues& values) {
    SpliceSyncReadOutcome outcome;
    outcome.notice.caption = text("strMessBox15");
    int first = 1;
    int mode = -1;
    int source = -1;
    int option = values.option;
    if (!IsAccepted(GetCommunicateManager()->CmdGYNC(first, mode, source, option))) {
        outcome.notice.text = text("strMessBox14");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    values.option = option;
    if (mode == 0) {
        outcome.field = text("strSyncMode1");
    } else if (mode == 2) {
        outcome.field = text("strSyncMode3");
    } else if (mode == 1) {
        const CInputManager* inputs = GetInputManager();
        const int p = inputs->IndexFromAddress(source);
        std::string name;
        if (p >= 0) {
            const bool split = inputs->GetSubPortCode(p, true) == kSplitSubPortCode;
            name = inputs->GetPortName(split ? p + 1 : p).value_or(std::string());
        }
        if (name.empty()) {
            name = text("strSource") + std::to_string(source);
        }
        outcome.field = text("strFlag1") + " " + name + text("strFlag2");
    }
    outcome.ok = true;
    outcome.notice.text = text("strMessBox13");
    outcome.notice.icon = MsgIcon::Information;
    return outcome;
}

void UpdateGridLines(SpliceSetting& setting, int gridColumns, int gridRows, SpliceApplyTarget* target) {
    setting.SetGridCounts(gridColumns, gridRows);
    if (target) {
        target->SetAligningLines(setting.Wall(), setting.GridColumns(), setting.GridRows());
    }
    GetCommunicateManager()->CmdWLGN(setting.Wall() + 1, setting.GridRows(), setting.GridColumns());
}

bool IsOneAndHalfUnitChassis() {
    return GetMachinePanelTool()->GetPanelInfo().chassisCode == 15;
}

} // namespace quorlen
