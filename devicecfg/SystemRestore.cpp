/*
 * Restores a backup set: reads and checks every chosen file against the current port lists first,
 * then writes wall layouts, stored scenes and port settings to the device, and port names to the
 * lists and the port-name ini. A Restore object serves one run. Run calls Read before any write,
 * so a damaged or mismatching set stops with nothing changed. It then runs Layouts, Scenes and
 * PortInfo with a cancel check before each, then PortNames. A failure after the first write leaves
 * the earlier writes in place. On success the wall layouts and windows are read back from the
 * device, and the switch page is refreshed.
 */
#include "devicecfg/SystemRestore.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "devicecfg/BackupSet.h"
#include "devicecfg/RestoreViewTarget.h"
#include "link/CommunicateManager.h"
#include "link/InputPortValues.h"
#include "link/LinkStatus.h"
#include "model/ColorSpace.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/OutputManager.h"
#include "model/SpliceModel.h"
#include "model/SpliceModelRecord.h"
#include "platform/BackgroundJob.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "shell/AppContext.h"

namespace quorlen {

namespace fs = std::filesystem;

namespace {

// Language-pack section of every restore text, including the popup texts passed to RunBackupJob.
constexpr char kSection[] = "RestoreDlg";
// The device stores scenes 1 to 128; scene 0 of a set is the wall's windows at backup time, which no
// stored scene can take.
constexpr int kFirstScene = 1;
// Inclusive, so scenes 1 to 128 are considered per wall and a set's scene-0 records are never
// sent.
constexpr int kLastScene = 128;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

// Every restore error box uses the caption strMessBox2 of the restore section.
BackupRunOutcome failedWith(const std::string& message) {
    return BackupRunOutcome::FailedWith(message, text("strMessBox2"));
}

BackupRunOutcome damaged(const fs::path& file) {
    // The message is the damaged text, a space and the path. For a file missing from the set,
    // file() gives an empty path, so the message ends in the space.
    return failedWith(text("strMessBoxDamaged") + " " + file.string());
}

// The names of a section's keys "0", "1", ... up to the first empty or missing one.
std::vector<std::string> namesOf(const CIniSnapshot& ini, const char* section) {
    // The next key is always the count so far, so keys must run without a gap: keys "0", "1" and
    // "3" yield two names. An empty value stops the list just like a missing key.
    std::vector<std::string> names;
    for (;;) {
        std::string name = ini.GetString(section, std::to_string(names.size()), "");
        if (name.empty()) {
            return names;
        }
        names.push_back(std::move(name));
    }
}

bool endsWith(const std::string& text, const std::string& tail) {
    // An empty tail always matches; "ab" ends with "b" but "b" does not end with "ab".
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Everything the chosen groups will write, read and checked before the first write.
struct RestoreSet {
    // Indexed by wall number, like the scenes below.
    std::array<LtsFileOutcome, kBackupWallCount> layouts;
    std::array<std::vector<SaveSceneInfo>, kBackupWallCount> scenes;
    // In the set's order, which Read has checked against the current port lists.
    std::vector<tagPortBackupInfo> inputs;
    std::vector<tagPortBackupInfo> outputs;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
};

// Stored records stand for the same ports in the same order: as many, with the same addresses.
bool samePorts(const std::vector<tagPortBackupInfo>& records, const std::vector<tagBasePort>& ports) {
    // Two inputs stored against three on the device fail here, before the addresses are compared.
    if (records.size() != ports.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (records[i].port.address != ports[i].address) {
            return false;
        }
    }
    return true;
}

// Single-use, holding references to the parts, the choice, the control and the view, which must
// outlive Run.
class Restore {
public:
    Restore(const SystemParts& parts, const RestoreChoice& choice, JobControl& control,
            RestoreViewTarget& view)
        : m_parts(parts), m_choice(choice), m_control(control), m_view(view), m_link(parts.link) {}

    BackupRunOutcome Run() {
        RestoreSet set;
        if (StepResult failure = Read(set)) {
            return *failure;
        }
        if (m_choice.deviceParameters) {
            for (auto step : {&Restore::Layouts, &Restore::Scenes, &Restore::PortInfo}) {
                // Checked before each device step; a cancel after PortInfo no longer stops
                // PortNames.
                if (m_control.Cancelled()) {
                    return BackupRunOutcome::Failed();
                }
                if (StepResult failure = (this->*step)(set)) {
                    return *failure;
                }
            }
        }
        if (m_choice.userParameters) {
            if (StepResult failure = PortNames(set)) {
                return *failure;
            }
        }
        // The device's own view of what it now holds.
        m_parts.runner.LoadWallLayouts();
        // Runs after the layouts are loaded, so the windows are read against the device's current
        // walls.
        ReadBackWindows();
        m_view.RefreshSwitchPage();
        return BackupRunOutcome::Succeeded();
    }

private:
    using StepResult = std::optional<BackupRunOutcome>; // nothing when the step succeeded

    // The walls' windows as the device now reports them; a failed read leaves the rest as they are.
    void ReadBackWindows() {
        // Adapts the runner's WallViewTarget to the restore's view, forwarding only the window
        // replacement.
        class Into : public WallViewTarget {
        public:
            explicit Into(RestoreViewTarget& view) : m_view(view) {}
            void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override {
                m_view.ReplaceWallWindows(values, wall);
            }

        private:
            RestoreViewTarget& m_view;
        };
        Into into(m_view);
        ReadAllWallWindowsIntoView(into);
    }

    fs::path file(const std::string& name) const {
        // An empty path when the set has no such file; the loaders and the damaged text receive it
        // as it is.
        return BackupSetFile(m_choice.folder, name).value_or(fs::path());
    }

    // Loads every file the chosen groups need, and checks them, before anything is written. Per
    // wall it loads the layout, then the scenes; then the input and output port files, then the
    // port lists, then the names. The first problem returns its outcome.
    StepResult Read(RestoreSet& set) const {
        if (m_choice.deviceParameters) {
            for (int wall = 0; wall < kBackupWallCount; ++wall) {
                const fs::path layout = file(LayoutBackupFileName(wall));
                // Stored before the check; a damaged layout ends the run, so the stored value is
                // never used.
                set.layouts[static_cast<std::size_t>(wall)] = LoadLayoutBackupFile(layout);
                if (!set.layouts[static_cast<std::size_t>(wall)].ok) {
                    return damaged(layout);
                }
                const fs::path scenes = file(SceneBackupFileName(wall));
                BackupFileRead<SaveSceneInfo> read = LoadSceneBackupFile(scenes);
                if (!read.ok) {
                    return damaged(scenes);
                }
                set.scenes[static_cast<std::size_t>(wall)] = std::move(read.records);
            }
            // Each pair names a file and points at the vector it fills, so one loop loads both
            // port files.
            for (auto [name, records] : {std::pair{kInPortBackupFileName, &set.inputs},
                                         std::pair{kOutPortBackupFileName, &set.outputs}}) {
                const fs::path ports = file(name);
                BackupFileRead<tagPortBackupInfo> read = LoadPortBackupFile(ports);
                if (!read.ok) {
                    return damaged(ports);
                }
                *records = std::move(read.records);
            }
            // The set must hold the current ports in the same order; otherwise nothing is restored
            // and strMessBox4 is shown.
            if (!samePorts(set.inputs, m_parts.inputs.GetPorts()) ||
                !samePorts(set.outputs, m_parts.outputs.GetPorts())) {
                return failedWith(text("strMessBox4"));
            }
        }
        if (m_choice.userParameters) {
            const fs::path names = file(kPortNameBackupFileName);
            std::error_code ec;
            CIniFile ini;
            // Opening a missing file would make one.
            if (!fs::is_regular_file(names, ec) || !ini.Open(names)) {
                return damaged(names);
            }
            // Both name lists are read from this one snapshot.
            const CIniSnapshot snapshot = ini.Snapshot();
            set.inputNames = namesOf(snapshot, "InPortName");
            // Eight inputs with seven stored names gives strMessBox11; outputs have their own
            // text, strMessBox12.
            if (set.inputNames.size() != static_cast<std::size_t>(m_parts.inputs.GetPortCount())) {
                return failedWith(text("strMessBox11"));
            }
            set.outputNames = namesOf(snapshot, "OutPortName");
            if (set.outputNames.size() != static_cast<std::size_t>(m_parts.outputs.GetPortCount())) {
                return failedWith(text("strMessBox12"));
            }
        }
        return {};
    }

    // Screen writes are checked as well: a refused screen leaves the wall unlike its backup.
    StepResult Layouts(const RestoreSet& set) {
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            const LtsFileOutcome& layout = set.layouts[static_cast<std::size_t>(wall)];
            // Each wall's layout is written before its screens; any refusal ends the run silently.
            if (m_link.CmdWCN(ToSpliceLayout(layout.model), 1, wall) != kResultOk) {
                return BackupRunOutcome::Failed();
            }
            // Screens are sent in stored order, each as a copy.
            for (tagScreenInfo screen : layout.screens) {
                if (m_link.CmdSOPS(kUnitDevice, kPrefixNone, wall, screen) != kResultOk) {
                    return BackupRunOutcome::Failed();
                }
            }
        }
        return {};
    }

    // Walls are taken one at a time. For each scene 1 to 128, that scene's windows are picked from
    // the wall's records and sent in one request. A scene with no windows sends nothing. The
    // records are scanned once per scene.
    StepResult Scenes(const RestoreSet& set) {
        // The wall scene store, as the loads reach it.
        const std::shared_ptr<WallSceneTarget> store = m_parts.runner.Targets().WallScenes();
        for (int wall = 0; wall < kBackupWallCount; ++wall) {
            // Cleared before the wall's first send, even when the set holds no scenes for the
            // wall.
            store->ClearScenes(wall);
            const std::vector<SaveSceneInfo>& records = set.scenes[static_cast<std::size_t>(wall)];
            for (int scene = kFirstScene; scene <= kLastScene; ++scene) {
                std::vector<SaveSceneInfo> windows;
                for (const SaveSceneInfo& w : records) {
                    if (w.scene == scene) {
                        windows.push_back(w);
                    }
                }
                if (windows.empty()) {
                    continue;
                }
                // Cancel is checked only before a scene that will be sent.
                if (m_control.Cancelled() ||
                    m_link.SaveSceneLayout(kUnitDevice, kPrefixNone, wall, windows) != kResultOk) {
                    return BackupRunOutcome::Failed();
                }
            }
        }
        return {};
    }

    // Stored records are matched to the current ports by position; Read has made the counts and
    // addresses equal, so indexing the current lists is in range. Each port's type on the device
    // must equal the stored type, or strMessBox9 (inputs) or strMessBox10 (outputs) ends the run.
    // The panes refresh only when every port passed.
    StepResult PortInfo(const RestoreSet& set) {
        CInputManager* inputs = &m_parts.inputs;
        const std::vector<tagBasePort> inputPorts = inputs->GetPorts();
        for (std::size_t i = 0; i < set.inputs.size(); ++i) {
            const tagPortBackupInfo& record = set.inputs[i];
            const auto unit = static_cast<std::uint32_t>(inputPorts[i].address);
            int type = 0;
            // Only the input loop checks for a cancel.
            if (m_control.Cancelled()) {
                return BackupRunOutcome::Failed();
            }
            if (m_link.CmdGCTP(unit, kPrefixInput, type) != kResultOk || type != record.nPortType) {
                return failedWith(text("strMessBox9"));
            }
            // The list entry is replaced before the signal writes, so a refused write leaves the
            // list already changed.
            inputs->SetPort(record.port, static_cast<int>(i));
            // The device is asked with the stored type, which the check above has shown equals its
            // current one.
            if (HasSignalProperties(m_link, unit, record.nPortType) && !WriteSignalProperties(unit, record)) {
                return BackupRunOutcome::Failed();
            }
        }
        COutputManager* outputs = &m_parts.outputs;
        const std::vector<tagBasePort> outputPorts = outputs->GetPorts();
        for (std::size_t j = 0; j < set.outputs.size(); ++j) {
            const tagPortBackupInfo& record = set.outputs[j];
            int type = 0;
            if (m_link.CmdGCTP(static_cast<std::uint32_t>(outputPorts[j].address), kPrefixOutput, type) !=
                    kResultOk ||
                type != record.nPortType) {
                return failedWith(text("strMessBox10"));
            }
            outputs->SetPort(record.port, static_cast<int>(j));
        }
        m_view.RefreshPortPanes();
        return {};
    }

    // A refused write would leave the input unlike its backup while the restore reported success.
    bool WriteSignalProperties(std::uint32_t unit, const tagPortBackupInfo& record) {
        const PortRect sampling{record.nSampleLeft, record.nSampleTop, record.nSampleWidth,
                                record.nSampleHeight};
        int phase = record.nPhase;
        // Short-circuit order: brightness and contrast, sampling, phase, then colour space. The
        // first refusal stops the rest.
        return m_link.CmdWPM2(unit, kPrefixInput, record.nBrightness, record.nContrast) == kResultOk &&
               m_link.CmdWPM1(unit, kPrefixInput, sampling) == kResultOk &&
               m_link.CmdWPHS(unit, kPrefixInput, phase) == kResultOk &&
               m_link.CmdWICS(unit, kPrefixInput, EntryToColorSpace(record.nColorSpace)) == kResultOk;
    }

    // Names change in the port lists and in the device folder's "PortName.ini", never on the device.
    StepResult PortNames(const RestoreSet& set) {
        // Parent folders are made before opening, and failing either gives the port-names error
        // box.
        const fs::path path = CInputManager::PortNameFile();
        CIniFile ini;
        if (!CreateParentFolders(path) || !ini.Open(path)) {
            return failedWith(text("strMessBoxPortNames"));
        }
        CInputManager* inputs = &m_parts.inputs;
        bool ok = true;
        // The loop stops once a write fails, but that port's list name has already been set.
        for (std::size_t i = 0; i < set.inputNames.size() && ok; ++i) {
            const int index = static_cast<int>(i);
            const std::string& name = set.inputNames[i];
            inputs->SetPortName(index, name);
            // A name the operator gave already ends with the port's place; a second one would stay.
            const std::string place = inputs->GetPlaceSuffix(index);
            const std::string key = std::to_string(i);
            // With a place suffix of "-1", the name "A" is stored as "A-1", and "A-1" stays "A-1".
            // The port's display type is written alongside under PortType.
            ok = ini.SetString("InPortName", key, endsWith(name, place) ? name : name + place) &&
                 ini.SetString("PortType", key,
                               CInputManager::FormatStoredType(inputs->GetDisplayType(index)));
        }
        COutputManager* outputs = &m_parts.outputs;
        // Output names run only when every input write succeeded, and they get no place suffix.
        for (std::size_t j = 0; j < set.outputNames.size() && ok; ++j) {
            outputs->SetPortName(static_cast<int>(j), set.outputNames[j]);
            ok = ini.SetString("OutPortName", std::to_string(j), set.outputNames[j]);
        }
        // Refreshed even after a failed ini write, so the panes show the names already set.
        m_view.RefreshPortPanes();
        return ok ? StepResult() : failedWith(text("strMessBoxPortNames"));
    }

    const SystemParts& m_parts;
    const RestoreChoice& m_choice;
    JobControl& m_control;
    RestoreViewTarget& m_view;
    CCommunicateManager& m_link;
};

} // namespace

// The parts refer into the context's model, so the context must outlive any use of them.
SystemParts SystemPartsOf(AppContext& context) {
    ModelParts& model = context.Model();
    return {*model.link, *model.inputs, *model.outputs, *model.runner};
}

// Runs on the calling thread; the view receives its calls on that thread.
BackupRunOutcome RestoreSystem(const SystemParts& parts, const RestoreChoice& choice, JobControl& control,
                               RestoreViewTarget& view) {
    return Restore(parts, choice, control, view).Run();
}

// The shared pointer, the parts and the choice are captured by value, so the view stays alive for
// the job's whole run.
BackupRunOutcome RunSystemRestore(const SystemParts& parts, const RestoreChoice& choice,
                                  std::shared_ptr<RestoreViewTarget> view) {
    return RunBackupJob(
        "system restore", kSection, "strProcessRestoring",
        [parts, choice, view](JobControl& control) { return RestoreSystem(parts, choice, control, *view); });
}

} // namespace quorlen
