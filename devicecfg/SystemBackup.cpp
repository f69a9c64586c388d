/*
 * Reads the device's stored scenes, wall layouts and port settings, plus the port names from the
 * port lists, and writes them as a backup set through a staging folder. A Backup object serves one
 * run and holds the parts, the choice and the job control. Run checks the folder and opens the
 * staging, then runs Scenes, Layouts and PortInfo in that order for device parameters, then
 * PortNames for user parameters. Each step returns nothing on success or the outcome to end with,
 * and the first outcome returned skips the Commit. RunBackupJob wraps any such steps in a
 * background job with a busy popup, and the restore uses it too.
 */
#include "devicecfg/SystemBackup.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/LangText.h"
#include "devicecfg/BackupSet.h"
#include "devicecfg/BackupStaging.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "model/ColorSpace.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "model/SpliceModel.h"
#include "model/SpliceModelRecord.h"
#include "platform/BackgroundJob.h"
#include "platform/IniFile.h"
#include "platform/Waits.h"

namespace quorlen {

namespace {

// Language-pack section of every backup text; RunBackupJob takes its section as a parameter, so
// the restore can pass its own.
constexpr char kSection[] = "BackupAndRestoreDlg";
// Scene 0 is the wall's current windows, 1 to 128 its stored scenes.
constexpr int kFirstScene = 0;
// Inclusive bound, so each wall costs 129 scene reads (0 to 128).
constexpr int kLastScene = 128;
// Port type whose signal properties depend on the board's analogue mode (see HasSignalProperties).
constexpr int kPortTypeDviM = 128;
// Upper bound for both brightness and contrast as read back; a reply of 130 is stored as 100, and
// one of -5 as 0.
constexpr int kMaxBrightness = 100;
// Upper bound of the stored phase; replies outside 0 to 32 are clamped into it.
constexpr int kMaxPhase = 32;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

// A failure the operator is told about with the step's own text, in an error box.
BackupRunOutcome failedWith(const char* key) {
    // Every error box of the backup shares the caption strMessBox2; only the message text differs
    // per step.
    return BackupRunOutcome::FailedWith(text(key), text("strMessBox2"));
}

// The one outcome for any failure to stage the set: opening the staging, writing a file, the
// port-name ini and the final commit.
BackupRunOutcome writeFailed() {
    return failedWith("strMessBoxWrite");
}

// Single-use: it keeps references to the parts, the choice and the control, so those must outlive
// Run. The staging is owned by the object.
class Backup {
public:
    // The waits are copied once, so every pause of this run uses the values current at its start.
    Backup(const SystemParts& parts, const BackupChoice& choice, JobControl& control)
        : m_parts(parts), m_choice(choice), m_control(control), m_link(parts.link), m_waits(GetWaits()) {}

    BackupRunOutcome Run() {
        // With neither group chosen, the run counts as a success and the folder is not even looked
        // at.
        if (!m_choice.deviceParameters && !m_choice.userParameters) {
            return BackupRunOutcome::Succeeded();
        }
        std::error_code ec;
        // The error_code overload keeps a failing check from throwing; any failure reads as "not a
        // folder" and gives a warning box with no caption.
        if (!std::filesystem::is_directory(m_choice.folder, ec)) {
            return {false, Notice{text("strMessBox3"), {}, MsgIcon::Warning}};
        }
        if (!m_staging.Open(m_choice.folder)) {
            return writeFailed();
        }
        if (m_choice.deviceParameters) {
            // The steps are called through member pointers in this fixed order, and the first one
            // that yields an outcome ends the run before the commit.
            for (auto step : {&Backup::Scenes, &Backup::Layouts, &Backup::PortInfo}) {
                if (std::optional<BackupRunOutcome> failure = (this->*step)()) {
                    return *failure;
                }
            }
        }
        if (m_choice.userParameters) {
            if (std::optional<BackupRunOutcome> failure = PortNames()) {
                return *failure;
            }
        }
        // A failed commit is reported like any write failure, even though every device read
        // succeeded.
        return m_staging.Commit() ? BackupRunOutcome::Succeeded() : writeFailed();
    }

private:
    using StepResult = std::optional<BackupRunOutcome>; // nothing when the step succeeded

    // Converts the staging's bool into the step convention: nothing on success, the write-failed
    // outcome otherwise.
    StepResult write(const std::string& name, const std::string& bytes) {
        return m_staging.Write(name, bytes) ? StepResult() : writeFailed();
    }

    // Each wall's scenes 0 to 128 are gathered into one list, and its file is written only after
    // all of them were read, so a failure mid-wall writes nothing for that wall. A cancel or a
    // failed read ends the run silently with Failed.
    StepResult Scenes() {
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            std::vector<SaveSceneInfo> records;
            for (int scene = kFirstScene; scene <= kLastScene; ++scene) {
                if (m_control.Cancelled()) {
                    return BackupRunOutcome::Failed();
                }
                if (!ReadScene(wall, scene, records)) {
                    return BackupRunOutcome::Failed();
                }
                // Spacing between successive scene requests to the device, taken from the waits.
                m_control.Pause(m_waits.backupScenePause);
            }
            if (StepResult failure = write(SceneBackupFileName(wall), EncodeSceneBackupFile(records))) {
                return failure;
            }
        }
        return {};
    }

    // Appends the scene's windows: a group of 9 values starting with 1 is a window, any other ends the list.
    bool ReadScene(int wall, int scene, std::vector<SaveSceneInfo>& records) {
        std::vector<std::int32_t> windows;
        std::vector<std::int32_t> contents;
        int count = 0;
        // Only the result code is judged; any reply other than kResultOk fails the whole backup.
        if (m_link.CallSceneEx(kUnitDevice, kPrefixNone, scene, windows, count, contents, 1, 1, wall, 0, 1) !=
            kResultOk) {
            return false;
        }
        // When this reads zero, each record keeps its default contents.
        const bool withContents = m_link.GetFunction256() != 0;
        // The reported count is trusted only up to what the vector holds, and a negative count
        // means no windows. For 27 values with count 20, the limit is 20, so the groups at 0 and 9
        // are read and the one at 18 is not (18 + 9 > 20).
        const std::size_t values = std::min(windows.size(), static_cast<std::size_t>(std::max(count, 0)));
        // at walks the groups of kWindowEntryValues; n counts the windows taken, which indexes
        // their content blocks.
        for (std::size_t at = 0, n = 0; at + kWindowEntryValues <= values; at += kWindowEntryValues, ++n) {
            if (windows[at] != 1) {
                break;
            }
            SaveSceneInfo w;
            w.scene = scene;
            w.windowId = windows[at + 1];
            w.source = windows[at + 2];
            w.level = windows[at + 3];
            w.fifth = windows[at + 4];
            w.left = windows[at + 5];
            w.top = windows[at + 6];
            w.right = windows[at + 7];
            w.bottom = windows[at + 8];
            // Window n's contents start at n times kWindowContentValues, and a block is copied
            // only when it lies wholly inside the reply.
            const std::size_t first = n * kWindowContentValues;
            if (withContents && first + kWindowContentValues <= contents.size()) {
                std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(first), kWindowContentValues,
                            w.contents.begin());
            }
            // Records of later scenes follow those of earlier ones, so each wall's list is in
            // scene order, each record tagged with its scene.
            records.push_back(w);
        }
        // A scene with no windows still succeeds and adds nothing.
        return true;
    }

    // Each wall from a fresh record: a layout the device will not give never stands in another wall's file.
    StepResult Layouts() {
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            if (m_control.Cancelled()) {
                return BackupRunOutcome::Failed();
            }
            tagSpliceModel model;
            // The layout record CmdRCN fills is made from the fresh model, and ApplySpliceLayout
            // copies the reply back into it.
            tagSpliceLayout read = ToSpliceLayout(model);
            if (m_link.CmdRCN(read, wall) != kResultOk) {
                return BackupRunOutcome::Failed();
            }
            ApplySpliceLayout(model, read);
            // A wall in no use has no screens.
            if (model.nHorzScreens < 0 || model.nVertScreens < 0 ||
                model.nHorzScreens > kMaxLayoutScreensPerSide ||
                model.nVertScreens > kMaxLayoutScreensPerSide) {
                // A negative count or one above kMaxLayoutScreensPerSide ends the backup silently;
                // a count of zero passes and gives no screens.
                return BackupRunOutcome::Failed();
            }
            // One record per screen, horizontal times vertical: a 4 by 3 wall gives 12. The range
            // check above bounds the product.
            std::vector<tagScreenInfo> screens(
                static_cast<std::size_t>(model.nHorzScreens * model.nVertScreens));
            for (std::size_t i = 0; i < screens.size(); ++i) {
                // Screen numbers run from 1 in index order and are set before each read.
                screens[i].nScreenNo = static_cast<std::int32_t>(i + 1);
                // A screen that cannot be read would go into the set as zeros and come back so.
                if (m_link.CmdGOPS(kUnitDevice, kPrefixNone, wall, screens[i]) != kResultOk) {
                    return BackupRunOutcome::Failed();
                }
            }
            // The layout file is binary; its bytes are copied into a string for the staging write.
            const std::vector<std::uint8_t> bytes = EncodeLtsFile(model, screens);
            if (StepResult failure =
                    write(LayoutBackupFileName(wall), std::string(bytes.begin(), bytes.end()))) {
                return failure;
            }
        }
        return {};
    }

    // Inputs are read in list order, each with its type and, where it has them, its signal
    // properties. The input file is staged before any output is read. Outputs get only their type.
    // Records keep the port lists' order and addresses, which the restore compares against its own
    // lists.
    StepResult PortInfo() {
        std::vector<tagPortBackupInfo> inputs;
        for (const tagBasePort& port : m_parts.inputs.GetPorts()) {
            if (m_control.Cancelled()) {
                return BackupRunOutcome::Failed();
            }
            tagPortBackupInfo info;
            info.port = port;
            if (StepResult failure = ReadInput(info)) {
                return failure;
            }
            inputs.push_back(info);
        }
        if (StepResult failure = write(kInPortBackupFileName, EncodePortBackupFile(inputs))) {
            return failure;
        }
        std::vector<tagPortBackupInfo> outputs;
        for (const tagBasePort& port : m_parts.outputs.GetPorts()) {
            if (m_control.Cancelled()) {
                return BackupRunOutcome::Failed();
            }
            tagPortBackupInfo info;
            info.port = port;
            int type = 0;
            if (m_link.CmdGCTP(static_cast<std::uint32_t>(port.address), kPrefixOutput, type) != kResultOk) {
                // A failed output type read has its own text, distinct from the input texts.
                return failedWith("strMessBox9");
            }
            info.nPortType = type;
            outputs.push_back(info);
        }
        // The last write's result is the step's result.
        return write(kOutPortBackupFileName, EncodePortBackupFile(outputs));
    }

    // Reads the input's type, then stops unless the type has signal properties. Otherwise it reads
    // brightness and contrast, the sampling rectangle, the phase and the colour space, and each
    // failed read has its own error text.
    StepResult ReadInput(tagPortBackupInfo& info) {
        const auto unit = static_cast<std::uint32_t>(info.port.address);
        int type = 0;
        if (m_link.CmdGCTP(unit, kPrefixInput, type) != kResultOk) {
            return failedWith("strMessBox4");
        }
        info.nPortType = type;
        if (!HasSignalProperties(m_link, unit, type)) {
            // Other types keep the record's default signal fields.
            return {};
        }
        if (m_link.CmdRPM2(unit, kPrefixInput, info.nBrightness, info.nContrast) != kResultOk) {
            return failedWith("strMessBox5");
        }
        info.nBrightness = std::clamp(info.nBrightness, 0, kMaxBrightness);
        info.nContrast = std::clamp(info.nContrast, 0, kMaxBrightness);
        PortRect sampling;
        if (m_link.CmdRPM1(unit, kPrefixInput, sampling) != kResultOk) {
            return failedWith("strMessBox6");
        }
        info.nSampleLeft = sampling.left;
        info.nSampleTop = sampling.top;
        info.nSampleWidth = sampling.width;
        info.nSampleHeight = sampling.height;
        if (m_link.CmdRPHS(unit, kPrefixInput, info.nPhase) != kResultOk) {
            return failedWith("strMessBox7");
        }
        info.nPhase = std::clamp(info.nPhase, 0, kMaxPhase);
        int colorSpace = 0;
        if (m_link.CmdRICS(unit, kPrefixInput, colorSpace) != kResultOk) {
            return failedWith("strMessBox8");
        }
        // The device's colour space is stored as an entry; the restore turns it back with
        // EntryToColorSpace.
        info.nColorSpace = ColorSpaceToEntry(colorSpace);
        return {};
    }

    // Port names go into an ini file inside the staging. StagedFile yields an empty path when no
    // file can be given, which counts as a write failure. Keys are "0", "1", ... in list order
    // under InPortName and OutPortName.
    StepResult PortNames() {
        const std::filesystem::path file = m_staging.StagedFile(kPortNameBackupFileName);
        CIniFile ini;
        if (file.empty() || !ini.Open(file)) {
            return writeFailed();
        }
        m_staging.Add(kPortNameBackupFileName);
        // Stops at the first SetString that fails.
        const auto writeAll = [&ini](const char* section, const std::vector<tagBasePort>& ports) {
            for (std::size_t i = 0; i < ports.size(); ++i) {
                if (!ini.SetString(section, std::to_string(i), ports[i].name)) {
                    return false;
                }
            }
            return true;
        };
        // Short-circuit: the output names are written only after every input name was.
        if (!writeAll("InPortName", m_parts.inputs.GetPorts()) ||
            !writeAll("OutPortName", m_parts.outputs.GetPorts())) {
            return writeFailed();
        }
        return {};
    }

    const SystemParts& m_parts;
    const BackupChoice& m_choice;
    JobControl& m_control;
    CCommunicateManager& m_link;
    const Waits m_waits;
    BackupStaging m_staging;
};

} // namespace

// Types 0, 1 and 2 qualify without asking the device, and type 128 only when its GPM3 mode reads 0
// to 2. The mode starts at -1, so an unset reply does not qualify. Any other type is false, and
// nothing is sent for it.
bool HasSignalProperties(CCommunicateManager& link, std::uint32_t unit, int portType) {
    if (portType == 0 || portType == 1 || portType == 2) {
        return true;
    }
    int mode = -1;
    return portType == kPortTypeDviM && link.CmdGPM3(unit, kPrefixInput, mode) == kResultOk && mode >= 0 &&
           mode <= 2;
}

// Runs on the calling thread; the job's worker calls it through RunSystemBackup.
BackupRunOutcome BackupSystem(const SystemParts& parts, const BackupChoice& choice, JobControl& control) {
    return Backup(parts, choice, control).Run();
}

// The steps run inside a job that then replaces the popup text with success or failure from the
// caller's section and holds it for backupResultPause. The result is returned unchanged.
BackupRunOutcome RunBackupJob(const char* name, const char* section, const char* popupKey,
                              std::function<BackupRunOutcome(JobControl&)> steps) {
    BackgroundJob job(name);
    job.SetPopup(GetLangText(section, popupKey));
    const std::optional<BackupRunOutcome> outcome = job.Run(std::function<BackupRunOutcome(JobControl&)>(
        [section, steps = std::move(steps)](JobControl& control) {
            BackupRunOutcome result = steps(control);
            control.SetProgress(GetLangText(section, result.ok ? "strProcessSuccess" : "strProcessFail"));
            control.Pause(GetWaits().backupResultPause);
            return result;
        }));
    // A job that yields no outcome counts as a silent failure.
    return outcome.value_or(BackupRunOutcome::Failed());
}

// The parts and the choice are copied into the closure, so the Backup's reference to the choice
// points at that copy for the job's whole run.
BackupRunOutcome RunSystemBackup(const SystemParts& parts, const BackupChoice& choice) {
    return RunBackupJob(
        "system backup", kSection, "strProcessBackuping",
        [parts, choice](JobControl& control) { return BackupSystem(parts, choice, control); });
}

} // namespace quorlen
