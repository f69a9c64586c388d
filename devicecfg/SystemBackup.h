#pragma once
// The system backup: the device's stored scenes, wall layouts with their screens and the settings of its
// wall ports (device parameters), and the names of the ports (user parameters), written as a backup set
// (devicecfg/BackupSet.h) into a folder the operator chose. The device is only read.
//
// The set is written into a staging folder inside the chosen one and moved into place only when every
// chosen step succeeded, so a failed or stopped backup leaves the folder as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;
class CInitialManager;
class CInputManager;
class COutputManager;
class JobControl;

// What a backup or a restore works on: the link, the wall port lists, and for the restore the task runner
// (which reads the wall layouts back, and through whose targets it refills the wall scene store).
struct SystemParts {
    CCommunicateManager& link;
    CInputManager& inputs;
    COutputManager& outputs;
    CInitialManager& runner;
};

struct BackupChoice {
    bool deviceParameters = true;
    bool userParameters = true;
    std::filesystem::path folder;
};

// How a backup or a restore ended, for its dialog to show.
struct BackupRunOutcome {
    bool ok = false;
    // What to show once the busy popup has closed.
    std::optional<Notice> notice;

    static BackupRunOutcome Succeeded() { return {true, std::nullopt}; }
    // Ended without a word: the step that failed has told the operator, or the operator cancelled.
    static BackupRunOutcome Failed() { return {}; }
    // Ended with this text in an error box under the dialog's own caption.
    static BackupRunOutcome FailedWith(std::string text, std::string caption) {
        return {false, Notice{std::move(text), std::move(caption), MsgIcon::Error}};
    }
};

// Inputs with signal properties (brightness, sampling, phase, colour space): the analogue port types, and
// DVI_M boards whose analogue mode (GPM3) reads 0 to 2.
bool HasSignalProperties(CCommunicateManager& link, std::uint32_t unit, int portType);

// The steps on the calling thread (a worker); looks at the control's cancel between device reads.
BackupRunOutcome BackupSystem(const SystemParts& parts, const BackupChoice& choice, JobControl& control);

// The frame the backup and the restore share: `steps` on a worker while the busy popup shows the text of
// `popupKey` (language-pack section `section`), then the popup shows the result a moment and closes.
// Returns once the popup has closed.
BackupRunOutcome RunBackupJob(const char* name, const char* section, const char* popupKey,
                              std::function<BackupRunOutcome(JobControl&)> steps);

// The backup as the dialog runs it: the steps on a worker while the busy popup shows "Backuping", then the
// popup shows the result a moment and closes. Returns once the popup has closed.
BackupRunOutcome RunSystemBackup(const SystemParts& parts, const BackupChoice& choice);

} // namespace quorlen
