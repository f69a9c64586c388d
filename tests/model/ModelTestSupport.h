#pragma once
// Shared set-up of the model tests: a fresh data home with a device folder, the English language pack,
// short waits, a recording notifier, and the process's link connected to a simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/base/DeviceFolder.h"
#include "app/base/LangText.h"
#include "app/base/LogManager.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "platform/Paths.h"
#include "platform/UiNotifier.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"

namespace quorlen::test {

class ModelTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w;
        w.exchange = std::chrono::milliseconds(300);
        w.connectWindow = std::chrono::milliseconds(2000);
        w.connectIo = std::chrono::milliseconds(100);
        w.greetingPause = std::chrono::milliseconds(0);
        SetWaits(w);
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_previousPack = GetLanguageFilePath();
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
    }

    void TearDown() override {
        DestroyCommunicateManager();
        SetDeviceFolderName(m_previousFolder);
        SetLanguageFilePath(m_previousPack);
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    // Starts the simulator on loopback and connects the process's link to it.
    void Connect(DeviceSimulator& sim) {
        sim.SetGreeting("");
        ASSERT_TRUE(sim.StartNetwork("127.0.0.1", 0));
        GetCommunicateManager()->SetDevicePort(sim.Port());
        ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
        sim.ClearRequests();
    }

    static std::vector<std::string> Frames(const DeviceSimulator& sim) {
        std::vector<std::string> frames;
        for (const SimRequest& r : sim.Requests()) {
            frames.push_back(r.bytes);
        }
        return frames;
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    std::shared_ptr<UiNotifier> m_previousNotifier;
    std::filesystem::path m_previousPack;
    std::string m_previousFolder;
};

} // namespace quorlen::test
