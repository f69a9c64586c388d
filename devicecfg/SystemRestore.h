#pragma once
// The system restore: writes a backup set (devicecfg/BackupSet.h) back to the connected device and into
// the port lists: the six wall layouts with their screens, the stored scenes, the port records with the
// analogue inputs' signal properties (device parameters), and the port names (user parameters).
//
// Every file the chosen groups need is read and checked against the port lists before anything is sent
// or written, so a missing, short, long or damaged file, or a set made for another number of ports,
// changes nothing. Past that point the restore is one pass with no roll-back: a device that refuses a
// write or reports another card type ends it there, with what was written before left in place.
#include <filesystem>
#include <memory>

#include "devicecfg/SystemBackup.h"

namespace quorlen {

class AppContext;
class JobControl;
class RestoreViewTarget;

// The context's link, wall port lists and task runner (through whose targets the restore reaches the wall
// scene store).
SystemParts SystemPartsOf(AppContext& context);

struct RestoreChoice {
    bool deviceParameters = true;
    bool userParameters = true;
    std::filesystem::path folder;
};

// The steps on the calling thread (a worker). `view` shows the port lists as each step leaves them; after
// a successful restore the wall layouts are read back into the loads' wall view, and the walls' windows
// and the matrix page into `view`.
BackupRunOutcome RestoreSystem(const SystemParts& parts, const RestoreChoice& choice, JobControl& control,
                               RestoreViewTarget& view);

// The restore as the dialog runs it: on a worker while the busy popup shows "Restoring system...", which
// then shows the result a moment and closes. Returns once the popup has closed.
BackupRunOutcome RunSystemRestore(const SystemParts& parts, const RestoreChoice& choice,
                                  std::shared_ptr<RestoreViewTarget> view);

} // namespace quorlen
