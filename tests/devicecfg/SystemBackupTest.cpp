// The system backup and restore against a whole simulated chassis: the set's bytes, a round trip that
// puts a changed device back as it was, and the failures that must leave the device and the folder alone.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "BackupTestSupport.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/RestoreViewTarget.h"
#include "devicecfg/SystemBackup.h"
#include "devicecfg/SystemRestore.h"
#include "devsim/SimChassisFile.h"
#include "model/ColorSpace.h"
#include "model/SpliceModelRecord.h"
#include "platform/BackgroundJob.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/context/TestContext.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;

// The text the operator is shown after the run; empty when nothing is shown.
std::string MessageOf(const BackupRunOutcome& outcome) {
    return outcome.notice ? NoticeText(*outcome.notice) : std::string();
}

// Reads four bytes at the offset as a little-endian signed 32-bit value. The caller must keep at +
// 4 within the string. Example: FE FF FF FF gives 0xFFFFFFFF, which is -2.
std::int32_t intAt(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t b = 0; b < 4; ++b) {
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + b])) << (8 * b);
    }
    return static_cast<std::int32_t>(v);
}

// Looks up the backup dialog's own texts in the language pack.
std::string backupText(const char* key) {
    return GetLangText("BackupAndRestoreDlg", key);
}
// Looks up the restore dialog's own texts in the language pack.
std::string restoreText(const char* key) {
    return GetLangText("RestoreDlg", key);
}

// Builds a window whose level equals its id, with the fifth field set to 7. It is 100 wide (right
// = left + 99), spans 10 to 109 vertically, and its contents default to all zero.
SimWindow window(int id, const std::string& source, int left, std::array<int, 5> contents = {}) {
    SimWindow w;
    w.id = id;
    w.source = source;
    w.level = id;
    w.fifth = 7;
    w.left = left;
    w.top = 10;
    w.right = left + 99;
    w.bottom = 109;
    w.contents = contents;
    return w;
}

// What a restore shows in the window it was handed.
struct RecordingRestoreView : RestoreViewTarget {
    void RefreshPortPanes() override { ++portPaneRefreshes; }
    void ReplaceWallWindows(std::span<const std::int32_t> values, int wall) override {
        windows.emplace_back(wall, values.size() / 9);
    }
    void RefreshSwitchPage() override { ++switchPageRefreshes; }

    int portPaneRefreshes = 0;
    std::vector<std::pair<int, std::size_t>> windows; // wall, window count
    int switchPageRefreshes = 0;
};

class SystemBackupTest : public test::BackupTest {
protected:
    // Runs a backup into Folder() with a JobControl that is never cancelled. By default both the
    // device part and the user part are included.
    BackupRunOutcome Backup(bool device = true, bool user = true) {
        JobControl control;
        return BackupSystem(SystemPartsOf(test::Context()), {device, user, Folder()}, control);
    }
    // The view is reset first, so its counts reflect only this restore.
    BackupRunOutcome Restore(bool device = true, bool user = true) {
        JobControl control;
        m_restoreView = RecordingRestoreView{};
        return RestoreSystem(SystemPartsOf(test::Context()), {device, user, Folder()}, control,
                             m_restoreView);
    }

    RecordingRestoreView m_restoreView;

    // What a restore must give back: the walls' layouts and screens, the stored scenes, the inputs.
    struct DeviceState {
        SimWallState walls;
        std::map<std::pair<char, int>, std::vector<SimWindow>> scenes;
        std::map<std::string, SimInputPort> inputs;
    };
    // Scans scene numbers 1 to 128 on walls 'A' to 'F' and keeps only those that exist. The
    // current windows, stored as scene 0 in a backup, are not part of the snapshot.
    DeviceState Snapshot() {
        DeviceState s;
        s.walls = Chassis().Walls().Get();
        for (char wall = 'A'; wall <= 'F'; ++wall) {
            for (int n = 1; n <= 128; ++n) {
                if (const auto scene = Chassis().Scenes().Scene(wall, n)) {
                    s.scenes[{wall, n}] = scene->windows;
                }
            }
        }
        s.inputs = Chassis().Inputs().Get().ports;
        return s;
    }
    // Compares layouts and scenes exactly. For screens it compares only output and rectangle, and
    // for inputs only brightness and contrast, sampling, phase and colour space.
    void ExpectSameDevice(const DeviceState& before) {
        const DeviceState now = Snapshot();
        EXPECT_EQ(now.walls.layouts, before.walls.layouts);
        ASSERT_EQ(now.walls.screens.size(), before.walls.screens.size());
        for (const auto& [id, screen] : before.walls.screens) {
            const SimScreen& got = now.walls.screens.at(id);
            EXPECT_EQ(std::tie(got.output, got.left, got.top, got.right, got.bottom),
                      std::tie(screen.output, screen.left, screen.top, screen.right, screen.bottom))
                << "wall " << id.first << " screen " << id.second;
        }
        EXPECT_EQ(now.scenes, before.scenes);
        for (const auto& [prefix, port] : before.inputs) {
            const SimInputPort& got = now.inputs.at(prefix);
            EXPECT_EQ(got.brightnessContrast, port.brightnessContrast) << prefix;
            EXPECT_EQ(got.sampling, port.sampling) << prefix;
            EXPECT_EQ(got.phase, port.phase) << prefix;
            EXPECT_EQ(got.colorSpace, port.colorSpace) << prefix;
        }
    }

    // Window contents exist only on devices that list scenes in chunks.
    void StoreScenes(bool withContents = true) {
        SimSceneState& scenes = Chassis().Scenes();
        const std::array<int, 5> three = withContents ? std::array{1, 2, 3, 4, 5} : std::array<int, 5>{};
        const std::array<int, 5> seven = withContents ? std::array{9, 8, 7, 6, 5} : std::array<int, 5>{};
        scenes.SetScene('B', 3, SimScene{{window(1, "3", 0, three), window(2, "5", 200)}, "Three"});
        scenes.SetScene('B', 7, SimScene{{window(1, "2", 300, seven)}, "Seven"});
        scenes.SetScene('B', 128, SimScene{{window(4, "1", 400)}, "Last"});
        scenes.SetScene('A', 1, SimScene{{window(1, "1", 0)}, "One"});
        Chassis().Windows().SetWindows('B', {window(5, "6", 500)});
    }
};

// Wall B's file holds its current windows as scene 0 first, then the stored scenes in ascending
// order, for 5 records in all. The offsets checked are: scene 0, id 4, source 8, level 12, fifth
// 16, left 20, bottom 32 and first content 36.
TEST_F(SystemBackupTest, SceneFilesHoldEveryWindowOfTheCurrentAndStoredScenesInIdOrder) {
    StoreScenes();
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        Chassis().Scenes().SetChunked(chunked);
        // Cleared so WriteFrames below sees only this backup's requests.
        Sim().ClearRequests();
        ASSERT_TRUE(Backup().ok);

        const std::string wallB = test::ReadBytes(FileOf("BackupScene1.lts"));
        ASSERT_EQ(wallB.size(), 5 * kSceneBackupRecordSize);
        struct Expected {
            int scene, windowId, source, left, firstContent;
        };
        const Expected expected[] = {
            {0, 5, 6, 500, 0}, {3, 1, 3, 0, 1}, {3, 2, 5, 200, 0}, {7, 1, 2, 300, 9}, {128, 4, 1, 400, 0}};
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const std::size_t at = i * kSceneBackupRecordSize;
            const Expected& e = expected[i];
            EXPECT_EQ(intAt(wallB, at), e.scene) << i;
            EXPECT_EQ(intAt(wallB, at + 4), e.windowId) << i;
            EXPECT_EQ(intAt(wallB, at + 8), e.source) << i;
            EXPECT_EQ(intAt(wallB, at + 12), e.windowId) << i; // the level
            EXPECT_EQ(intAt(wallB, at + 16), 7) << i;
            EXPECT_EQ(intAt(wallB, at + 20), e.left) << i;
            EXPECT_EQ(intAt(wallB, at + 32), 109) << i;
            // Contents come only from devices that list scenes in chunks.
            EXPECT_EQ(intAt(wallB, at + 36), chunked ? e.firstContent : 0) << i;
        }
        // Wall A: its current windows and the one window of scene 1.
        EXPECT_EQ(test::ReadBytes(FileOf("BackupScene0.lts")).size(),
                  (Chassis().Windows().Windows('A').size() + 1) * kSceneBackupRecordSize);
        // Wall F has no windows and no scenes, yet its file is still created, with zero bytes.
        EXPECT_TRUE(fs::exists(FileOf("BackupScene5.lts")));
        EXPECT_EQ(test::ReadBytes(FileOf("BackupScene5.lts")).size(), 0u);
        // The device is only read: nothing is recalled or written.
        EXPECT_TRUE(WriteFrames().empty());
        EXPECT_TRUE(Chassis().Scenes().Recalls().empty());
    }
}

// Values outside the device's ranges are stored clamped: brightness 130 becomes 100 and phase -1
// becomes 0. Colour space 240 is stored as list entry 1.
TEST_F(SystemBackupTest, LayoutAndPortFilesHoldTheDevicesRecords) {
    const int vga = InputOfType(2);
    const int hdmi = InputOfType(6);
    ASSERT_GE(vga, 0);
    ASSERT_GE(hdmi, 0);
    const std::string vgaPrefix = test::BackupTest::PrefixOf(GetInputManager()->GetPortAddress(vga));
    Chassis().Inputs().Edit([&](SimInputState& s) {
        SimInputPort& p = s.ports[vgaPrefix];
        p.brightnessContrast = {130, 40}; // stored within 0 to 100
        p.sampling = {3, 4, 1020, 760};
        p.phase = -1; // stored within 0 to 32
        p.colorSpace = 240;
    });
    Chassis().Walls().Edit([](SimWallState& s) {
        // A layout of 3 rows and 2 columns gives 6 screens, so the layout file is a 120-byte
        // header plus 6 screens of 28 bytes, 288 bytes in all.
        s.layouts[1][13] = 3; // rows
        s.layouts[1][14] = 2; // columns
        s.screens[{1, 6}] = SimScreen{12, 1920, 2160, 3839, 3239, 0, {}};
    });

    ASSERT_TRUE(Backup().ok);

    const LtsFileOutcome layout = LoadLtsFile(FileOf("BackupSpliceModel1.lts"));
    ASSERT_TRUE(layout.ok) << layout.error;
    EXPECT_EQ(fs::file_size(FileOf("BackupSpliceModel1.lts")), 120u + 6 * 28);
    EXPECT_EQ(layout.model.nHorzScreens, 2);
    EXPECT_EQ(layout.model.nVertScreens, 3);
    // The sixth screen sits at index 5, with its id 6 first.
    EXPECT_EQ(layout.screens[5], (tagScreenInfo{6, 12, 1920, 2160, 3839, 3239, 0}));

    const std::string in = test::ReadBytes(FileOf(kInPortBackupFileName));
    ASSERT_EQ(in.size(), kPortBackupRecordSize * static_cast<std::size_t>(GetInputManager()->GetPortCount()));
    const std::string vgaRecord =
        in.substr(static_cast<std::size_t>(vga) * kPortBackupRecordSize, kPortBackupRecordSize);
    // The fields from offset 1048 are: brightness, contrast, phase, the four sampling values, the
    // colour entry and, at 1080, the port type 2.
    const std::vector<std::int32_t> vgaFields = {100, 40, 0, 3, 4, 1020, 760, 1, 2};
    for (std::size_t n = 0; n < vgaFields.size(); ++n) {
        EXPECT_EQ(intAt(vgaRecord, 1048 + 4 * n), vgaFields[n]) << n;
    }
    const BasePortRecord port = EncodeBasePort(GetInputManager()->GetPort(vga));
    // Each record begins with the encoded base port, byte for byte.
    EXPECT_EQ(vgaRecord.compare(0, port.size(), std::string(port.begin(), port.end())), 0);
    // A digital input keeps only its type after the port record.
    const std::string hdmiRecord =
        in.substr(static_cast<std::size_t>(hdmi) * kPortBackupRecordSize, kPortBackupRecordSize);
    // Bytes 1045 to 1079 stay zero for an input that has no analogue settings, and the type
    // follows at 1080.
    EXPECT_EQ(hdmiRecord.substr(1045, 35), std::string(35, '\0'));
    EXPECT_EQ(intAt(hdmiRecord, 1080), 6);

    const std::string out = test::ReadBytes(FileOf(kOutPortBackupFileName));
    ASSERT_EQ(out.size(),
              kPortBackupRecordSize * static_cast<std::size_t>(GetOutputManager()->GetPortCount()));
    // The first output record's type equals the type of the simulator's port "1Y".
    EXPECT_EQ(intAt(out, 1080), Chassis().Inputs().Get().ports.at("1Y").type);

    CIniFile names;
    ASSERT_TRUE(names.Open(FileOf(kPortNameBackupFileName)));
    // The name file keeps inputs and outputs in separate sections, keyed by port index.
    EXPECT_EQ(names.GetString("InPortName", "0", "?"), GetInputManager()->GetPortName(0).value());
    EXPECT_EQ(names.GetString("OutPortName", "1", "?"), GetOutputManager()->GetPortName(1).value());
}

// Runs both with and without chunked scene listing. It backs up, then changes layouts, a screen,
// two scenes, the input settings and a port name, and adds a local scene. The restore must undo
// every one of these changes.
TEST_F(SystemBackupTest, ARestorePutsAChangedDeviceBackAsTheBackupFoundIt) {
    const int vga = InputOfType(2);
    ASSERT_GE(vga, 0);
    const std::string vgaPrefix = test::BackupTest::PrefixOf(GetInputManager()->GetPortAddress(vga));
    Chassis().Inputs().Edit([&](SimInputState& s) {
        s.ports[vgaPrefix].brightnessContrast = {60, 70};
        s.ports[vgaPrefix].sampling = {5, 6, 1000, 700};
        s.ports[vgaPrefix].phase = 20;
        s.ports[vgaPrefix].colorSpace = 18;
    });
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked);
        Chassis().Scenes().SetChunked(chunked);
        // Contents are stored only on chunked devices, so the scenes are built to match what that
        // kind of device can give back.
        StoreScenes(chunked);
        GetInputManager()->SetPortName(0, "Camera(Port1)");
        GetOutputManager()->SetPortName(1, "Left panel");
        ASSERT_TRUE(Backup().ok);
        const DeviceState before = Snapshot();

        Chassis().Walls().Edit([](SimWallState& s) {
            s.layouts[0][13] = 1;
            s.layouts[3][19] = 2;
            s.screens[{0, 2}].left = 77;
        });
        Chassis().Scenes().SetScene('B', 3, SimScene{{window(9, "1", 1)}, "Three"});
        Chassis().Scenes().Edit('B', 7, [](SimScene& s) { s.windows[0].contents = {}; });
        Chassis().Inputs().Edit([&](SimInputState& s) {
            s.ports[vgaPrefix].brightnessContrast = {1, 2};
            s.ports[vgaPrefix].phase = 3;
            s.ports[vgaPrefix].colorSpace = 0;
        });
        GetInputManager()->SetPortName(0, "Renamed");
        GetBaseSceneManager()->AddScene(MakeStoredScene(3, 1, "local"));

        const BackupRunOutcome outcome = Restore();
        ASSERT_TRUE(outcome.ok) << MessageOf(outcome);

        ExpectSameDevice(before);
        EXPECT_EQ(GetInputManager()->GetPortName(0), "Camera(Port1)");
        EXPECT_EQ(GetOutputManager()->GetPortName(1), "Left panel");
        // The name keeps one place suffix; a default name gets its place.
        const CSysConfManager portNames(CInputManager::PortNameFile());
        EXPECT_EQ(portNames.GetInPortName(0), "Camera(Port1)");
        EXPECT_EQ(portNames.GetInPortName(1),
                  GetInputManager()->GetPortName(1).value() + GetInputManager()->GetPlaceSuffix(1));
        EXPECT_EQ(portNames.GetPortType(0),
                  CInputManager::FormatStoredType(GetInputManager()->GetDisplayType(0)));
        EXPECT_EQ(portNames.GetOutPortName(1), "Left panel");
        // The scene added locally after the backup is gone once the restore is done.
        EXPECT_TRUE(GetBaseSceneManager()->CopyScenes(1).empty());
        // Scene 0 was the windows shown then; it is not stored as a scene.
        EXPECT_FALSE(Chassis().Scenes().Scene('B', 0).has_value());
        // The loads' wall view reads the layouts back; the window the restore was handed gets the port
        // panes after the port records and again after the names, every wall's windows, then the page.
        EXPECT_EQ(m_view->Get().layouts[1].nHorzScreens, before.walls.layouts[1][14]);
        // The port panes are refreshed twice and each of the six walls' windows once, in wall
        // order 0 to 5, then the switch page once.
        EXPECT_EQ(m_restoreView.portPaneRefreshes, 2);
        ASSERT_EQ(m_restoreView.windows.size(), 6u);
        for (int wall = 0; wall < 6; ++wall) {
            EXPECT_EQ(m_restoreView.windows[static_cast<std::size_t>(wall)].first, wall);
        }
        EXPECT_EQ(m_restoreView.switchPageRefreshes, 1);
    }
}

// Each case damages a fresh copy of a good set. Layout, scene and port files with the wrong size
// or missing name the damaged file. An extra or reordered 1084-byte input record, or an empty port
// name, gives its own text.
TEST_F(SystemBackupTest, ADamagedOrForeignSetChangesNothing) {
    StoreScenes();
    ASSERT_TRUE(Backup().ok);
    const auto folder = FolderContents();
    const std::string portNameFile = test::ReadBytes(CInputManager::PortNameFile());
    const std::string firstName = GetInputManager()->GetPortName(0).value();
    const std::string in = test::ReadBytes(FileOf(kInPortBackupFileName));
    const std::string layout = test::ReadBytes(FileOf("BackupSpliceModel2.lts"));

    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string message;
    };
    const std::string damaged = restoreText("strMessBoxDamaged") + " ";
    // Opened on the set's name file, so the two name cases can blank one entry.
    CIniFile names;
    ASSERT_TRUE(names.Open(FileOf(kPortNameBackupFileName)));
    const Case cases[] = {
        {"short layout", [&] { test::WriteBytes(FileOf("BackupSpliceModel2.lts"), layout.substr(1)); },
         damaged + FileOf("BackupSpliceModel2.lts").string()},
        {"long layout", [&] { test::WriteBytes(FileOf("BackupSpliceModel2.lts"), layout + "x"); },
         damaged + FileOf("BackupSpliceModel2.lts").string()},
        {"missing layout", [&] { fs::remove(FileOf("BackupSpliceModel5.lts")); },
         damaged + FileOf("BackupSpliceModel5.lts").string()},
        {"torn scene file", [&] { test::WriteBytes(FileOf("BackupScene4.lts"), std::string(100, '\1')); },
         damaged + FileOf("BackupScene4.lts").string()},
        {"torn port file", [&] { test::WriteBytes(FileOf(kInPortBackupFileName), in.substr(10)); },
         damaged + FileOf(kInPortBackupFileName).string()},
        {"one input more", [&] { test::WriteBytes(FileOf(kInPortBackupFileName), in + in.substr(0, 1084)); },
         restoreText("strMessBox4")},
        {"ports in another order",
         [&] { test::WriteBytes(FileOf(kInPortBackupFileName), in.substr(1084) + in.substr(0, 1084)); },
         restoreText("strMessBox4")},
        {"an input name missing", [&] { names.SetString("InPortName", "2", ""); },
         restoreText("strMessBox11")},
        {"an output name missing", [&] { names.SetString("OutPortName", "0", ""); },
         restoreText("strMessBox12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes back the whole good set before each case, so damage from an earlier case never
        // adds up.
        for (const auto& [name, bytes] : folder) {
            test::WriteBytes(FileOf(name), bytes);
        }
        c.damage();
        Sim().ClearRequests();
        const BackupRunOutcome outcome = Restore();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(MessageOf(outcome), c.message);
        ASSERT_TRUE(outcome.notice);
        EXPECT_EQ(outcome.notice->icon, MsgIcon::Error);
        // The set is checked before anything is sent. A refused set leaves the device, the local
        // name file, the names in memory and the view untouched.
        EXPECT_TRUE(Sim().Requests().empty());
        EXPECT_EQ(test::ReadBytes(CInputManager::PortNameFile()), portNameFile);
        EXPECT_EQ(GetInputManager()->GetPortName(0), firstName);
        EXPECT_EQ(m_restoreView.portPaneRefreshes, 0);
        EXPECT_TRUE(m_restoreView.windows.empty());
        EXPECT_EQ(m_restoreView.switchPageRefreshes, 0);
    }
}

// The folder holds an older file, "older set", in place of one scene file. A backup that fails at
// any request must leave the folder exactly as it was, whether it shows a message or fails
// silently.
TEST_F(SystemBackupTest, AFailedBackupLeavesTheFolderAsItWas) {
    ASSERT_TRUE(Backup().ok);
    test::WriteBytes(FileOf("BackupScene0.lts"), "older set");
    const auto folder = FolderContents();
    const int vga = InputOfType(2);
    ASSERT_GE(vga, 0);

    struct Case {
        const char* code;
        int nth;
        std::string message;
    };
    const Case cases[] = {
        {"CALL", 200, ""}, // a scene of the second wall
        {"RCN3", 1, ""},   // a wall whose layout the device will not give
        {"GOPS", 3, ""},   // a screen that cannot be read
        {"GCTP", 2, backupText("strMessBox4")},
        {"RPM2", 1, backupText("strMessBox5")},
        {"RPM1", 1, backupText("strMessBox6")},
        {"RPHS", 1, backupText("strMessBox7")},
        {"RICS", 1, backupText("strMessBox8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Makes the nth request with this code fail, counted from the start of the backup.
        Chassis().FailNth(c.code, c.nth);
        const BackupRunOutcome outcome = Backup();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(MessageOf(outcome), c.message);
        EXPECT_EQ(FolderContents(), folder);
    }
    // A wall whose layout the device marks invalid is not stored as another wall's or the default.
    Chassis().Walls().Edit([](SimWallState& s) { s.layouts[4][0] = 0; });
    EXPECT_FALSE(Backup().ok);
    EXPECT_EQ(FolderContents(), folder);
    Chassis().Walls().Edit([](SimWallState& s) { s.layouts[4][0] = 1; });
    // An output type that cannot be read: the error names the outputs.
    const int inputs = GetInputManager()->GetPortCount();
    // The input types are read first, so failing request inputs + 1 hits the first output type and
    // gives the outputs' message.
    Chassis().FailNth("GCTP", inputs + 1);
    EXPECT_EQ(MessageOf(Backup()), backupText("strMessBox9"));
    EXPECT_EQ(FolderContents(), folder);
}

// A user-only backup sends no request and writes the name file alone. The older scene file stays
// as it was, and no port file is written.
TEST_F(SystemBackupTest, UserParametersAloneTouchOnlyTheNamesOnBothSides) {
    test::WriteBytes(FileOf("BackupScene0.lts"), "older set");
    GetOutputManager()->SetPortName(0, "Front");
    ASSERT_TRUE(Backup(false, true).ok);
    EXPECT_TRUE(Sim().Requests().empty());
    EXPECT_EQ(test::ReadBytes(FileOf("BackupScene0.lts")), "older set");
    ASSERT_TRUE(fs::exists(FileOf(kPortNameBackupFileName)));
    EXPECT_FALSE(fs::exists(FileOf(kInPortBackupFileName)));

    GetOutputManager()->SetPortName(0, "Back");
    // Restoring the user part alone brings back the output name with no write to the device. The
    // walls are still read back, shown by the RCN1 frames.
    ASSERT_TRUE(Restore(false, true).ok);
    EXPECT_EQ(GetOutputManager()->GetPortName(0), "Front");
    // Nothing is written to the device, but the walls are read back as after every restore.
    EXPECT_TRUE(WriteFrames().empty());
    EXPECT_FALSE(test::SimFrames(Sim(), "RCN1").empty());
}

TEST_F(SystemBackupTest, ARefusedWriteOrAnotherCardTypeEndsTheRestore) {
    ASSERT_TRUE(Backup().ok);
    const int vga = InputOfType(2);
    ASSERT_GE(vga, 0);
    struct Case {
        const char* code;
        std::string message;
    };
    // A refusal of the first wall write, screen write, port write or colour-space write ends the
    // restore without a message.
    const Case cases[] = {{"WCN1", ""}, {"SOPS", ""}, {"WPM2", ""}, {"WICS", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Chassis().FailNth(c.code, 1);
        const BackupRunOutcome outcome = Restore();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(MessageOf(outcome), c.message);
    }
    // The card in the third input's place has changed: the inputs before it are restored, no later one.
    Chassis().Inputs().Edit(
        [&](SimInputState& s) { s.ports[PrefixOf(GetInputManager()->GetPortAddress(2))].type = 99; });
    Sim().ClearRequests();
    const BackupRunOutcome outcome = Restore();
    EXPECT_EQ(MessageOf(outcome), restoreText("strMessBox9"));
    EXPECT_EQ(test::SimFrames(Sim(), "GCTP").size(), 3u);
    EXPECT_TRUE(test::SimFrames(Sim(), "SOPS").size() > 0);
}

// The chassis the program's demo runs against.
class DemoChassisBackupTest : public SystemBackupTest {
protected:
    // Replaces the fixture's chassis with one described by the demo file next to the module. A
    // load error is reported with its text.
    DemoChassisBackupTest() {
        const SimChassisFileResult file = LoadChassisFile(ModuleDirectory() / "chassis" / "wall-demo.json");
        EXPECT_TRUE(file.error.empty()) << file.error;
        m_chassis = std::make_unique<SimChassis>(file.description);
    }
};

TEST_F(DemoChassisBackupTest, TheDemoDeviceIsBackedUpAndRestored) {
    ASSERT_TRUE(Backup().ok);
    // Walls 3 to 6 are in no use: their files hold the layout record alone.
    EXPECT_EQ(fs::file_size(FileOf("BackupSpliceModel2.lts")), kSpliceModelRecordSize);
    const DeviceState before = Snapshot();
    EXPECT_FALSE(before.scenes.empty());
    Chassis().Scenes().SetScene('A', 2, SimScene{});
    Chassis().Walls().Edit([](SimWallState& s) { s.layouts[1][14] = 1; });
    const BackupRunOutcome outcome = Restore();
    ASSERT_TRUE(outcome.ok) << MessageOf(outcome);
    ExpectSameDevice(before);
}

// Every field is little-endian. -2 becomes FE FF FF FF and 0x01020304 becomes 04 03 02 01. The
// last content 0x7fffffff takes bytes 52 to 55, low byte FF first and 7F last, so contents start
// at 36.
TEST(BackupSetTest, RecordsAreLittleEndianFieldByField) {
    SaveSceneInfo w;
    w.scene = 3;
    w.windowId = -2;
    w.source = 0x01020304;
    w.bottom = 1079;
    w.contents = {1, 2, 3, 4, 0x7fffffff};
    const SceneBackupRecord record = EncodeSceneBackupRecord(w);
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ((std::array<std::uint8_t, 4>{record[4], record[5], record[6], record[7]}),
              (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((std::array<std::uint8_t, 4>{record[8], record[9], record[10], record[11]}),
              (std::array<std::uint8_t, 4>{4, 3, 2, 1}));
    EXPECT_EQ(record[52], 0xFF);
    EXPECT_EQ(record[55], 0x7F);
    const SaveSceneInfo back = DecodeSceneBackupRecord(record);
    EXPECT_EQ(std::tie(back.scene, back.windowId, back.source, back.bottom, back.contents),
              std::tie(w.scene, w.windowId, w.source, w.bottom, w.contents));

    tagPortBackupInfo info;
    info.port.key = 4;
    info.port.name = "Caméra";
    info.nBrightness = 55;
    info.nPortType = 128;
    const PortBackupRecord port = EncodePortBackupRecord(info);
    // In the port record, byte 1045 is zero after the name, brightness is at 1048 and the type is
    // at 1080. Decoding gives back an equal record.
    EXPECT_EQ(port[1045], 0);
    EXPECT_EQ(port[1048], 55);
    EXPECT_EQ(port[1080], 128);
    EXPECT_EQ(DecodePortBackupRecord(port), info);
}

TEST(BackupSetTest, ColourSpacesAreStoredAsTheirListEntry) {
    // Device colour-space values and list entries map to each other both ways, so 240 ↔ 1 and 0 ↔
    // 6.
    const std::pair<int, int> table[] = {{255, 0}, {240, 1}, {2, 2}, {3, 3},
                                         {18, 4},  {19, 5},  {0, 6}, {7, 7}};
    for (const auto& [device, entry] : table) {
        EXPECT_EQ(ColorSpaceToEntry(device), entry) << device;
        EXPECT_EQ(EntryToColorSpace(entry), device) << entry;
    }
    // No entry chosen: -1 goes out as it is.
    EXPECT_EQ(EntryToColorSpace(-1), -1);
}

// Only a plain file name is joined to the folder. Empty names, "." and "..", names with a
// separator and absolute paths give no path.
TEST(BackupSetTest, OnlyPlainFileNamesArePlacedInTheFolder) {
    EXPECT_EQ(BackupSetFile("/sets", "BackupScene0.lts"), fs::path("/sets/BackupScene0.lts"));
    for (const char* name : {"", ".", "..", "../x.lts", "a/b.lts", "/etc/passwd"}) {
        EXPECT_FALSE(BackupSetFile("/sets", name).has_value()) << name;
    }
}

} // namespace
} // namespace quorlen
