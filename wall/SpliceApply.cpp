/*
 * Applies a designed wall layout as a chain of device exchanges, where each exchange's
 * continuation calls the next step: SACT, then the view's flag and outputs, then the design check,
 * SHUT, SYNC on wall 0 only, a pause, the operator's Yes, the WCN write, the view update and one
 * SOPS per screen, and finally the last-try files and the output list. A shared SpliceApplySteps
 * object holds the state between these steps. It stays alive only because every continuation
 * captures shared_from_this. WallViewLayoutTarget carries the view-side effects into
 * WallViewModel. The free functions below build the sync group and apply the device replies to it
 * in the order the dialog asks for them.
 */
#include "wall/SpliceApply.h"

#include <array>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/MachinePanelTool.h"
#include "model/ModelParts.h"
#include "model/ScreenRecord.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "wall/WallSync.h"
#include "wall/WallViewModel.h"

namespace quorlen {

namespace {

constexpr char kSection[] = "SpliceSettingDlg";
// The sub-port code of a port whose name is carried by the port after it.
constexpr int kSplitSubPortCode = 0x30000;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

} // namespace

// The default waits on the caller's thread through the clock from GetClock(); a target that must
// not block overrides PauseThen instead.
void SpliceApplyTarget::Pause(std::chrono::milliseconds duration) {
    GetClock()->SleepFor(duration);
}

// With the default, `then` runs inside this call, so the rest of the sequence continues on the
// same stack before PauseThen returns.
void SpliceApplyTarget::PauseThen(std::chrono::milliseconds duration, std::function<void()> then) {
    Pause(duration);
    then();
}

void WallViewLayoutTarget::ClearActiveAreaFlag(int wall) {
    m_model.SetActiveAreaEnabled(wall, 0);
}

void WallViewLayoutTarget::ReleaseOutputs(int wall) {
    CDrawWndPage::ReleaseWallOutputs(wall);
}

// Because this always answers No, a sequence run on this target always ends in paused() with
// Stopped, after SACT, SHUT and (on wall 0) SYNC have already gone out.
bool WallViewLayoutTarget::Confirm(const Notice& /*question*/) {
    return false;
}

void WallViewLayoutTarget::RemoveWindows(int wall) {
    m_model.RemoveAllWindows(wall);
}

// Stores the record on the page for every wall. Only when the wall is the one shown does it
// rebuild the page's screens and collect one record per designed screen, in design order, by
// matching screen numbers. A designed screen with no match on the page is skipped. A hidden wall
// returns an empty list, so no SOPS follows for it.
std::vector<tagScreenInfo> WallViewLayoutTarget::ApplyLayout(int wall, const tagSpliceModel& record,
                                                             const std::vector<tagScreenInfo>& screens) {
    std::vector<tagScreenInfo> toSend;
    m_model.WithPage([&](CDrawWndPage& page) {
        page.SetWallLayout(wall, record);
        if (page.GetCurrentWall() != wall) {
            return; // the dialog is modal on the wall shown; a wall not shown keeps its screens
        }
        page.SetLayout(record);
        // Sent after the lock is let go, in the order of the design's screens.
        page.CreateScreens(screens, true);
        for (const tagScreenInfo& designed : screens) {
            for (int i = 0; i < page.GetScreenCount(wall); ++i) {
                const CDrawScreenObj* s = page.GetScreenAt(i, wall);
                if (s->screenNo == designed.nScreenNo) {
                    toSend.push_back(ScreenRecordOf(s->screenNo, s->outputPort, s->wall));
                    break;
                }
            }
        }
    });
    // These run outside WithPage, for shown and hidden walls alike, so the view model always ends
    // up using the new record.
    m_model.SetWallLayout(wall, record);
    m_model.UseWallLayout(wall);
    return toSend;
}

// Reads the stored layout and replaces only the two grid counts (columns into nHorzLines, rows
// into nVertLines), so every other field of the record stays as it was.
void WallViewLayoutTarget::SetAligningLines(int wall, int gridColumns, int gridRows) {
    tagSpliceModel layout = m_model.GetWallLayout(wall);
    layout.nHorzLines = gridColumns;
    layout.nVertLines = gridRows;
    m_model.SetWallLayout(wall, layout);
    m_model.UseWallLayout(wall);
}

namespace {

// OK's sequence, one step per answer; it keeps itself alive through the continuations it hands on.
class SpliceApplySteps : public std::enable_shared_from_this<SpliceApplySteps> {
public:
    // The wall is read once here, so every exchange of this run targets the same wall.
    SpliceApplySteps(ModelParts& parts, SpliceSetting& setting, int columnsField, const SyncValues& sync,
                     SpliceApplyTarget& target, tagSpliceModel& callerRecord, SpliceExchange exchange,
                     std::function<void(const SpliceApplyOutcome&)> done)
        : m_parts(parts), m_setting(setting), m_columnsField(columnsField), m_sync(sync), m_target(target),
          m_callerRecord(callerRecord), m_exchange(std::move(exchange)), m_done(std::move(done)),
          m_wall(setting.Wall()) {}

    // SACT with zero values for the bound wall is the first exchange; every later step is reached
    // only through an answer's continuation.
    void Start() {
        const int wall = m_wall;
        m_exchange(
            "SACT", [wall](CCommunicateManager& link) { return link.CmdSACT(wall, 0, 0, 0, 0); },
            [self = shared_from_this()](int result) { self->activeAreaReset(result); });
    }

private:
    void activeAreaReset(int result) {
        // A refused SACT stops the run only while the link is connected; with the link down the
        // run goes on as if it had been accepted.
        if (!IsAccepted(result) && linkUp()) {
            m_outcome.kind = SpliceApplyOutcome::ActiveAreaFailed;
            m_outcome.notice.text = text("strMessBox1");
            m_outcome.notice.caption = text("strMessBox2");
            m_outcome.notice.icon = MsgIcon::Error;
            finish();
            return;
        }
        // These happen before the design is checked, so a Stopped or Refused outcome still leaves
        // the flag cleared and the outputs released.
        m_target.ClearActiveAreaFlag(m_wall);
        m_target.ReleaseOutputs(m_wall);

        m_prepared = m_setting.PrepareApply(m_columnsField);
        if (m_prepared.kind == SplicePrepareOutcome::StopSilently) {
            m_outcome.kind = SpliceApplyOutcome::Stopped;
            finish();
            return;
        }
        if (m_prepared.kind == SplicePrepareOutcome::Refused) {
            m_outcome.kind = SpliceApplyOutcome::Refused;
            m_outcome.notice = m_prepared.notice;
            finish();
            return;
        }
        // Built after PrepareApply, which clamps the gaps and rebuilds the screens, so the
        // record's totals describe the prepared screens.
        m_outcome.record = m_setting.BuildRecord();

        m_target.RemoveWindows(m_wall);
        const int wall = m_wall;
        // Neither answer is examined.
        m_exchange(
            "SHUT",
            [wall](CCommunicateManager& link) { return link.CmdSHUT(kUnitDevice, kPrefixNone, 0, wall); },
            [self = shared_from_this()](int) { self->shut(); });
    }

    void shut() {
        // Only wall 0 sends SYNC; every other wall goes straight to the pause.
        if (m_wall != 0) {
            asynchronous();
            return;
        }
        // Copied so the work lambda owns its values even when the exchange runs it later.
        const SyncValues sync = m_sync;
        m_exchange(
            "SYNC",
            [sync](CCommunicateManager& link) {
                return link.CmdSYNC(sync.first, 0, sync.source, sync.option);
            },
            [self = shared_from_this()](int) { self->asynchronous(); });
    }

    void asynchronous() {
        // Routed through the target so that a window's target can return at once and resume later.
        m_target.PauseThen(GetWaits().layoutApplyPause, [self = shared_from_this()] { self->paused(); });
    }

    void paused() {
        // The windows stay shut and the first wall asynchronous whatever the answer.
        if (!m_target.Confirm(m_prepared.notice)) {
            m_outcome.kind = SpliceApplyOutcome::Stopped;
            finish();
            return;
        }
        // The busy state starts only after Yes. endBusy ends it either on a refused write or after
        // the output list is refreshed.
        CInitialManager* tasks = m_parts.runner.get();
        tasks->SetTask(CInitialManager::kTaskApplyLayout);
        tasks->SetBusyOperation(1);
        tasks->RunTask(false);
        const tagSpliceLayout layout = ToSpliceLayout(m_outcome.record);
        const int wall = m_wall;
        m_exchange(
            "WCN", [layout, wall](CCommunicateManager& link) { return link.CmdWCN(layout, 1, wall); },
            [self = shared_from_this()](int result) { self->written(result); });
    }

    // A refused write with the link up ends the busy state first, then returns WriteFailed with a
    // Yes/No retry question. An accepted write, or any result while offline, carries on.
    void written(int result) {
        if (!IsAccepted(result) && linkUp()) {
            endBusy();
            m_outcome.kind = SpliceApplyOutcome::WriteFailed;
            m_outcome.notice.text = text("strMessBox7");
            m_outcome.notice.caption = text("strTitle1");
            m_outcome.notice.icon = MsgIcon::Error;
            m_outcome.notice.Asking(MsgButtons::YesNo);
            finish();
            return;
        }
        // The caller's record takes the new layout before the view and the screens, so it is
        // already updated when the SOPS exchanges start.
        m_callerRecord = m_outcome.record;
        m_screens = m_target.ApplyLayout(m_wall, m_outcome.record, m_setting.Screens());
        // Starts the per-screen chain; an empty list goes straight to the final steps.
        sendScreen(0);
    }

    // One SOPS after the other; their answers are not examined.
    void sendScreen(std::size_t index) {
        // Past the last screen: view refit, last-try files, then a pause before the output list is
        // refreshed and the outcome is delivered.
        if (index >= m_screens.size()) {
            m_target.AfterLayout(m_wall);
            // The save result is not examined here; a failed .lts write is logged inside.
            m_setting.SaveLastTrySettings(m_outcome.record, *m_parts.Log());
            m_target.PauseThen(GetWaits().layoutOutputListPause, [self = shared_from_this()] {
                self->m_target.RefreshOutputList();
                self->endBusy();
                self->finish();
            });
            return;
        }
        const int wall = m_wall;
        const tagScreenInfo screen = m_screens[index];
        m_exchange(
            "SOPS",
            [wall, screen](CCommunicateManager& link) {
                // The captured screen is const inside the lambda, so a local copy is passed to
                // CmdSOPS.
                tagScreenInfo record = screen;
                return link.CmdSOPS(kUnitDevice, kPrefixNone, wall, record);
            },
            [self = shared_from_this(), index](int) { self->sendScreen(index + 1); });
    }

    // `done` may be empty, in which case the outcome is simply dropped.
    void finish() {
        if (m_done) {
            m_done(m_outcome);
        }
    }

    // A failed write with the link still up is the device's refusal.
    bool linkUp() const { return m_parts.link->IsConnected() != 0; }
    void endBusy() {
        CInitialManager* tasks = m_parts.runner.get();
        tasks->SetBusyOperation(0);
        tasks->FinishTask();
    }

    ModelParts& m_parts;
    SpliceSetting& m_setting;
    int m_columnsField;
    SyncValues m_sync;
    SpliceApplyTarget& m_target;
    tagSpliceModel& m_callerRecord;
    SpliceExchange m_exchange;
    std::function<void(const SpliceApplyOutcome&)> m_done;
    int m_wall;
    // Holds the Ask notice that paused() hands to Confirm as the question.
    SplicePrepareOutcome m_prepared;
    SpliceApplyOutcome m_outcome;
    std::vector<tagScreenInfo> m_screens;
};

} // namespace

void ApplySpliceLayoutThen(ModelParts& parts, SpliceSetting& setting, int columnsField,
                           const SyncValues& sync, SpliceApplyTarget& target, tagSpliceModel& callerRecord,
                           SpliceExchange exchange, std::function<void(const SpliceApplyOutcome&)> done) {
    // A shared_ptr owner is required for shared_from_this. This temporary is released on return,
    // so only pending continuations keep the steps alive; an exchange that never calls `then` lets
    // the object go.
    std::make_shared<SpliceApplySteps>(parts, setting, columnsField, sync, target, callerRecord,
                                       std::move(exchange), std::move(done))
        ->Start();
}

// ---- Sync group ----

int SyncModeOfEntry(int entry, int screenMode) {
    // Screen mode 1 offers two entries, so entry 1 maps to mode 2 and anything else to -1. Other
    // screen modes map entries 0 to 2 unchanged, for example entry 2 to mode 2 and entry 3 to -1.
    if (screenMode == 1) {
        return entry == 0 ? 0 : entry == 1 ? 2 : -1;
    }
    return entry >= 0 && entry <= 2 ? entry : -1;
}

// The list matches SyncModeOfEntry: three entries in screen mode 0, and two (modes 0 and 2)
// otherwise.
SpliceSyncGroup SpliceSyncBeforeReplies(int wall, int screenMode) {
    SpliceSyncGroup group;
    group.visible = wall == 0;
    group.modes.push_back(text("strSyncMode1"));
    if (screenMode == 0) {
        group.modes.push_back(text("strSyncMode2"));
    }
    group.modes.push_back(text("strSyncMode3"));
    return group;
}

std::array<std::int32_t, 3> ReadSpliceChassisCode(CCommunicateManager& link) {
    // A failed read leaves the code 0.
    std::array<std::int32_t, 3> chassis{};
    link.CmdGBMG(chassis);
    return chassis;
}

void TakeSpliceChassisCode(SpliceSyncGroup& group, const std::array<std::int32_t, 3>& chassis) {
    // Only the first word of the chassis code is examined; the zero code of a failed read also
    // disables the buttons.
    if (chassis[0] == 15 || chassis[0] == 3 || chassis[0] == 0) {
        group.buttonsEnabled = false;
    }
}

// A missing reply leaves the group as built. Otherwise the values are stored whatever the mode,
// and the selection is the inverse of SyncModeOfEntry: in screen mode 1, mode 2 selects entry 1
// and mode 1 selects nothing.
void TakeSpliceSyncReply(SpliceSyncGroup& group, int screenMode, const std::optional<SyncValues>& reply) {
    if (!reply) {
        return;
    }
    group.values = *reply;
    if (screenMode == 1) {
        group.selection = reply->mode == 0 ? 0 : reply->mode == 2 ? 1 : -1;
    } else {
        group.selection = reply->mode >= 0 && reply->mode <= 2 ? reply->mode : -1;
    }
}

void ReadSpliceChassis(CCommunicateManager& link, const std::function<bool()>& stop) {
    GetMachinePanelTool()->ReadChassis(link, stop);
}

void TakeSpliceChassisRead(SpliceSyncGroup& group) {
    // Reads the panel tool's stored chassis info, so this is meaningful only after
    // ReadSpliceChassis has run.
    if (GetMachinePanelTool()->GetPanelInfo().chassisCode == 15) {
        group.applyVisible = false;
        group.modeListEnabled = false;
    }
}

bool SpliceSyncMaySend(const SyncValues& values, int screenMode, SpliceSyncOutcome& refused) {
    // Only screen mode 0 needs a source; other modes always pass, whatever the source.
    if (screenMode == 0 && values.source < 0) {
        refused.sent = false;
        refused.notice.caption = text("strMessBox12");
        refused.notice.text = text("strMessBox11");
        refused.notice.icon = MsgIcon::Error;
        return false;
    }
    return true;
}

// `sent` is true even when the device refused. A refusal shows the same text as a blocked send,
// under the same caption.
SpliceSyncOutcome SpliceSyncSent(int result) {
    SpliceSyncOutcome outcome;
    outcome.notice.caption = text("strMessBox12");
    outcome.sent = true;
    if (!IsAccepted(result)) {
        outcome.notice.text = text("strMessBox11");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    outcome.notice.text = text("strMessBox10");
    outcome.notice.icon = MsgIcon::Information;
    return outcome;
}

// Only the option is copied back into `values`; mode and source only shape the text. A mode
// outside 0 to 2 still returns ok with an empty field.
SpliceSyncReadOutcome SpliceSyncRead(const CInputManager& inputs, SyncValues& values,
                                     const std::optional<SyncValues>& reply) {
    SpliceSyncReadOutcome outcome;
    outcome.notice.caption = text("strMessBox15");
    if (!reply) {
        outcome.notice.text = text("strMessBox14");
        outcome.notice.icon = MsgIcon::Error;
        return outcome;
    }
    values.option = reply->option;
    const int mode = reply->mode;
    const int source = reply->source;
    if (mode == 0) {
        outcome.field = text("strSyncMode1");
    } else if (mode == 2) {
        outcome.field = text("strSyncMode3");
    } else if (mode == 1) {
        // A port whose sub-port code marks a split takes its name from the next port. An unknown
        // address, or an empty name, becomes the source label plus the raw number, for example the
        // label followed by "5".
        const int p = inputs.IndexFromAddress(source);
        std::string name;
        if (p >= 0) {
            const bool split = inputs.GetSubPortCode(p, true) == kSplitSubPortCode;
            name = inputs.GetPortName(split ? p + 1 : p).value_or(std::string());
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

// The counts are clamped by SetGridCounts first, so the view and WLGN both get the clamped values.
// WLGN takes the wall 1-based and rows before columns. The target may be null, in which case only
// the device is told.
void UpdateGridLines(SpliceSetting& setting, int gridColumns, int gridRows, SpliceApplyTarget* target,
                     const SpliceExchange& exchange) {
    setting.SetGridCounts(gridColumns, gridRows);
    if (target) {
        target->SetAligningLines(setting.Wall(), setting.GridColumns(), setting.GridRows());
    }
    const int wall = setting.Wall() + 1;
    const int rows = setting.GridRows();
    const int columns = setting.GridColumns();
    exchange(
        "WLGN",
        [wall, rows, columns](CCommunicateManager& link) { return link.CmdWLGN(wall, rows, columns); },
        [](int) {});
}

bool IsOneAndHalfUnitChassis() {
    return GetMachinePanelTool()->GetPanelInfo().chassisCode == 15;
}

} // namespace quorlen
