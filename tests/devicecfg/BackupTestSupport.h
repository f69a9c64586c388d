#pragma once
// A whole simulated chassis with its wall ports loaded into the port lists, a folder for backup sets,
// and the backup's pauses at zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devicecfg/BackupSet.h"
#include "model/InputManager.h"
#include "model/LoadTestSupport.h"
#include "model/OutputManager.h"
#include "platform/ContextPart.h"
#include "scenes/BaseSceneManager.h"
#include "scenes/WallSceneTarget.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"

namespace quorlen::test {

inline SimChassisConfig BackupChassis() {
    SimChassisConfig c;
    c.inputSlots = 8;
    c.outputSlots = 8;
    return c;
}

class BackupTest : public LoadTest {
protected:
    BackupTest() : LoadTest(BackupChassis()) {}

    void SetUp() override {
        LoadTest::SetUp();
        // The wall scene store where a restore reaches it, as the program installs it.
        Targets().SetWallScenes(std::make_shared<WallSceneStoreTarget>(m_wallStore));
        Waits w = GetWaits();
        w.backupScenePause = w.backupResultPause = std::chrono::milliseconds(0);
        SetWaits(w);
        ASSERT_EQ(GetInputManager()->LoadFromDevice(Targets()), 1);
        ASSERT_GT(GetInputManager()->GetPortCount(), 0);
        ASSERT_GT(GetOutputManager()->GetPortCount(), 0);
        std::filesystem::create_directories(Folder());
        Sim().ClearRequests();
    }
    void TearDown() override {
        m_wallStore->Release();
        LoadTest::TearDown();
    }

    std::filesystem::path Folder() const { return m_home.Root() / "sets"; }
    std::filesystem::path FileOf(const std::string& name) const { return Folder() / name; }

    // Every file of the folder with its bytes, to tell whether anything changed.
    std::vector<std::pair<std::string, std::string>> FolderContents() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The position in the wall input list of the first input of that type on the device.
    int InputOfType(int type) {
        const std::vector<tagBasePort> ports = GetInputManager()->GetPorts();
        const SimInputState state = Chassis().Inputs().Get();
        for (std::size_t i = 0; i < ports.size(); ++i) {
            const auto it = state.ports.find(PrefixOf(ports[i].address));
            if (it != state.ports.end() && it->second.type == type) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static std::string PrefixOf(std::int32_t address) {
        const int port = address & 0xFFFF;
        const int sub = (address >> 16) & 0xFF;
        return sub ? std::to_string(port) + "." + std::to_string(sub) + "X" : std::to_string(port) + "X";
    }

    // Frames whose code writes something to the device.
    std::vector<std::string> WriteFrames() const {
        std::vector<std::string> writes;
        for (const SimRequest& r : m_chassis->Sim().Requests()) {
            for (const char* code : {"WCN", "SOPS", "SAVE", "SWNN", "SWNM", "SWCT", "WPM", "WPHS", "WICS"}) {
                if (r.code.rfind(code, 0) == 0) {
                    writes.push_back(r.bytes);
                }
            }
        }
        return writes;
    }

    // The program's wall scene store, which the composition root keeps and the getter reads; made by the
    // test's first use of it, in the test's data home.
    std::shared_ptr<ContextPart<CBaseSceneManager>> m_wallStore =
        std::make_shared<ContextPart<CBaseSceneManager>>(MadeOnFirstRead{});
    ContextBinding<ContextPart<CBaseSceneManager>>::Scope m_wallStoreScope{*m_wallStore};
};

} // namespace quorlen::test
