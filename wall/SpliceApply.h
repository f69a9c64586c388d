#pragma once
// Applying a designed wall layout to the device and the wall view: the active area reset (SACT), the
// wall's outputs given back, the design's checks, the wall's windows shut (SHUT 0), asynchronous output
// on the first wall (SYNC), a pause, and only then the operator's Yes; the layout write (WCN1 to WCN6)
// with the busy text of the apply task, then the wall's records, the screens (one SOPS each), the
// last-try files and the output list. Without a link every command fails silently and the sequence goes
// on as after success.
//
// The wall's sync group and its grid-line button live here too.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Notice.h"
#include "wall/SpliceSetting.h"

namespace quorlen {

class WallViewModel;

// What the sequence changes outside the device: the wall view's state and the main window.
class SpliceApplyTarget {
public:
    virtual ~SpliceApplyTarget() = default;
    // SACT and SHUT go through the wall's own link.
    virtual int ResetActiveArea(int wall) = 0;
    virtual void ClearActiveAreaFlag(int wall) = 0;
    // Every wall output the wall owns becomes free, so that the new screens can take them.
    virtual void ReleaseOutputs(int wall) = 0;
    virtual void RemoveWindows(int wall) = 0;
    virtual int ShutWindows(int wall) = 0;
    // The operator's answer to the question before the layout is written; true for Yes.
    virtual bool Confirm(const Notice& question) = 0;
    // The wall takes the record and gets new screens (SOPS each).
    virtual void ApplyLayout(int wall, const tagSpliceModel& record,
                             const std::vector<tagScreenInfo>& screens) = 0;
    // The view's fit and repaint after a new layout.
    virtual void AfterLayout(int wall) { (void)wall; }
    // The wall's aligning grid in the view's records.
    virtual void SetAligningLines(int wall, int gridColumns, int gridRows) = 0;
    // The main window's output list, after the wall gave its outputs back; the default has none.
    virtual void RefreshOutputList() {}
    // Waits without holding up the operator; the default sleeps on the injected clock.
    virtual void Pause(std::chrono::milliseconds duration);
};

// The target over the wall view's state: what the running program and the headless tests use.
class WallViewLayoutTarget : public SpliceApplyTarget {
public:
    explicit WallViewLayoutTarget(WallViewModel& model) : m_model(model) {}
    int ResetActiveArea(int wall) override;
    void ClearActiveAreaFlag(int wall) override;
    void ReleaseOutputs(int wall) override;
    void RemoveWindows(int wall) override;
    // Nobody here to answer: No.
    bool Confirm(const Notice& question) override;
    int ShutWindows(int wall) override;
    void ApplyLayout(int wall, const tagSpliceModel& record,
                     const std::vector<tagScreenInfo>& screens) override;
    void SetAligningLines(int wall, int gridColumns, int gridRows) override;

private:
    WallViewModel& m_model;
};

// The sync values of the last GYNC reply; (1, -1, -1, -1) until one came.
struct SpliceSyncValues {
    int first = 1;
    int mode = -1;
    int source = -1;
    int option = -1;
};

struct SpliceApplyOutcome {
    // Stopped: the selected timing is invalid, or the operator did not say Yes; the dialog stays open.
    enum Kind { Applied, ActiveAreaFailed, Refused, Stopped, WriteFailed };
    Kind kind = Applied;
    // The message (ActiveAreaFailed, Refused) or the retry question (WriteFailed).
    Notice notice;
    tagSpliceModel record; // what was applied
};

// Runs OK's sequence for `setting` on its wall with `columnsField` as the columns field reads. On success
// the caller's record takes the new one.
SpliceApplyOutcome ApplySpliceLayout(SpliceSetting& setting, int columnsField, const SpliceSyncValues& sync,
                                     SpliceApplyTarget& target, tagSpliceModel& callerRecord);

// ---- The sync group (first wall only) ----

struct SpliceSyncGroup {
    bool visible = true;        // hidden on walls 2 to 6
    bool buttonsEnabled = true; // chassis codes 15, 3 and 0 disable Apply and Read
    bool applyVisible = true;   // a 1.5U chassis has no Apply and a fixed mode list
    bool modeListEnabled = true;
    std::vector<std::string> modes;
    int selection = -1;
    SpliceSyncValues values;
};

// GBMG, GYNC and the chassis read of the dialog's set-up; `stop` (or a quit) ends the chassis read.
SpliceSyncGroup SetUpSpliceSync(int wall, int screenMode, const std::function<bool()>& stop = {});

// The list entry's sync mode: with screen mode 1 the second entry is the backplane.
int SyncModeOfEntry(int entry, int screenMode);

struct SpliceSyncOutcome {
    bool sent = false;
    Notice notice;
};

// SYNC with the group's values once a mode was chosen (option 0) and its child dialog answered. In the
// full mode list a negative source sends nothing and fails.
SpliceSyncOutcome SendSpliceSync(const SpliceSyncValues& values, int screenMode);

struct SpliceSyncReadOutcome {
    bool ok = false;
    std::string field; // the current-mode text
    Notice notice;
};
SpliceSyncReadOutcome ReadSpliceSync(SpliceSyncValues& values);

// "Update Grid line": the view's aligning grid, then WLGN with the wall number, the grid rows and the grid
// columns; its result is not examined.
void UpdateGridLines(SpliceSetting& setting, int gridColumns, int gridRows, SpliceApplyTarget* target);

// The chassis the panel model last read is the 1.5U one (code 15), which has no backplane sync.
bool IsOneAndHalfUnitChassis();

} // namespace quorlen
