#pragma once
// Applying a designed wall layout to the device and the wall view: the active area reset (SACT), the
// wall's outputs given back, the design's checks, the wall's windows shut (SHUT 0), asynchronous output
// on the first wall (SYNC), a pause, and only then the operator's Yes; the layout write (WCN1 to WCN6)
// with the busy text of the apply task, then the wall's records, the screens (one SOPS each), the
// last-try files and the output list. Without a link every command fails silently and the sequence goes
// on as after success.
//
// The sequence reaches the device through an exchange that answers at once or later (the window's link
// calls), so no step waits for the device on the caller's thread.
//
// The wall's sync group and its grid-line button live here too.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Notice.h"
#include "wall/SpliceSetting.h"
#include "wall/WallSync.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class ModelParts;
class WallViewModel;

// One device exchange of a sequence: `work` runs on the link, `then` gets its result (a failure status
// when it did not run). `then` may come later, or never once the sequence's owner is gone.
using SpliceExchange = std::function<void(std::string name, std::function<int(CCommunicateManager&)> work,
                                          std::function<void(int)> then)>;

// What the sequence changes outside the device: the wall view's state and the main window.
class SpliceApplyTarget {
public:
    virtual ~SpliceApplyTarget() = default;
    virtual void ClearActiveAreaFlag(int wall) = 0;
    // Every wall output the wall owns becomes free, so that the new screens can take them.
    virtual void ReleaseOutputs(int wall) = 0;
    virtual void RemoveWindows(int wall) = 0;
    // The operator's answer to the question before the layout is written; true for Yes.
    virtual bool Confirm(const Notice& question) = 0;
    // The wall takes the record and gets new screens; the screen records to send (SOPS each), in order.
    virtual std::vector<tagScreenInfo> ApplyLayout(int wall, const tagSpliceModel& record,
                                                   const std::vector<tagScreenInfo>& screens) = 0;
    // The view's fit and repaint after a new layout.
    virtual void AfterLayout(int wall) { (void)wall; }
    // The wall's aligning grid in the view's records.
    virtual void SetAligningLines(int wall, int gridColumns, int gridRows) = 0;
    // The main window's output list, after the wall gave its outputs back; the default has none.
    virtual void RefreshOutputList() {}
    // Waits without holding up the operator; the default sleeps on the injected clock.
    virtual void Pause(std::chrono::milliseconds duration);
    // The pause, then `then`; the default pauses at once. A window's target returns at once and goes on
    // later.
    virtual void PauseThen(std::chrono::milliseconds duration, std::function<void()> then);
};

// The target over the wall view's state: what the running program and the headless tests use.
class WallViewLayoutTarget : public SpliceApplyTarget {
public:
    explicit WallViewLayoutTarget(WallViewModel& model) : m_model(model) {}
    void ClearActiveAreaFlag(int wall) override;
    void ReleaseOutputs(int wall) override;
    void RemoveWindows(int wall) override;
    // Nobody here to answer: No.
    bool Confirm(const Notice& question) override;
    std::vector<tagScreenInfo> ApplyLayout(int wall, const tagSpliceModel& record,
                                           const std::vector<tagScreenInfo>& screens) override;
    void SetAligningLines(int wall, int gridColumns, int gridRows) override;

private:
    WallViewModel& m_model;
};

struct SpliceApplyOutcome {
    // Stopped: the selected timing is invalid, or the operator did not say Yes; the dialog stays open.
    enum Kind { Applied, ActiveAreaFailed, Refused, Stopped, WriteFailed };
    Kind kind = Applied;
    // The message (ActiveAreaFailed, Refused) or the retry question (WriteFailed).
    Notice notice;
    tagSpliceModel record; // what was applied
};

// Runs OK's sequence for `setting` on its wall with `columnsField` as the columns field reads, each exchange
// through `exchange`; the busy state is `parts`' runner's. `done` gets the outcome once the last step
// answered; on success the caller's record takes the new one. `setting`, `target` and `callerRecord` must
// live until then, or until the exchange drops the rest.
void ApplySpliceLayoutThen(ModelParts& parts, SpliceSetting& setting, int columnsField,
                           const SyncValues& sync, SpliceApplyTarget& target, tagSpliceModel& callerRecord,
                           SpliceExchange exchange, std::function<void(const SpliceApplyOutcome&)> done);

// ---- The sync group (first wall only) ----

struct SpliceSyncGroup {
    bool visible = true;        // hidden on walls 2 to 6
    bool buttonsEnabled = true; // chassis codes 15, 3 and 0 disable Apply and Read
    bool applyVisible = true;   // a 1.5U chassis has no Apply and a fixed mode list
    bool modeListEnabled = true;
    std::vector<std::string> modes;
    int selection = -1;
    SyncValues values; // those of the last GYNC reply; (1, -1, -1, -1) until one came
};

// The dialog's set-up in steps, as it reads while it opens: the group before any reply, then each reply in
// the order asked (GBMG, GYNC, the chassis read). A failed GBMG passes an all-zero chassis, a failed GYNC
// nothing.
SpliceSyncGroup SpliceSyncBeforeReplies(int wall, int screenMode);
std::array<std::int32_t, 3> ReadSpliceChassisCode(CCommunicateManager& link);
void TakeSpliceChassisCode(SpliceSyncGroup& group, const std::array<std::int32_t, 3>& chassis);
void TakeSpliceSyncReply(SpliceSyncGroup& group, int screenMode, const std::optional<SyncValues>& reply);
// The panel model's chassis read (GBMG, then RSMG per slot); `stop` (or a quit) ends it.
void ReadSpliceChassis(CCommunicateManager& link, const std::function<bool()>& stop);
// After the chassis read.
void TakeSpliceChassisRead(SpliceSyncGroup& group);

// The list entry's sync mode: with screen mode 1 the second entry is the backplane.
int SyncModeOfEntry(int entry, int screenMode);

struct SpliceSyncOutcome {
    bool sent = false;
    Notice notice;
};

// SYNC with the group's values once a mode was chosen (option 0) and its child dialog answered, in steps:
// false (with the outcome's notice) when nothing may be sent, which in the full mode list is a negative
// source; else the SYNC's result makes the outcome.
bool SpliceSyncMaySend(const SyncValues& values, int screenMode, SpliceSyncOutcome& refused);
SpliceSyncOutcome SpliceSyncSent(int result);

struct SpliceSyncReadOutcome {
    bool ok = false;
    std::string field; // the current-mode text
    Notice notice;
};
// "Read": the GYNC reply (nothing when it failed) makes the outcome, whose current-mode text names a port
// of `inputs`; the option is kept in `values`.
SpliceSyncReadOutcome SpliceSyncRead(const CInputManager& inputs, SyncValues& values,
                                     const std::optional<SyncValues>& reply);

// "Update Grid line": the view's aligning grid, then WLGN with the wall number, the grid rows and the grid
// columns; its result is not examined.
void UpdateGridLines(SpliceSetting& setting, int gridColumns, int gridRows, SpliceApplyTarget* target,
                     const SpliceExchange& exchange);

// The chassis the panel model last read is the 1.5U one (code 15), which has no backplane sync.
bool IsOneAndHalfUnitChassis();

} // namespace quorlen
