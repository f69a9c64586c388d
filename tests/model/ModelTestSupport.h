#pragma once
// Shared set-up of the model tests: a fresh data home with a device folder, the English language pack,
// short waits, a recording notifier, and the process's link connected to a simulator on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/LogManager.h"
#include "devsim/DeviceSimulator.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "platform/Paths.h"
#include "platform/Waits.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "widgets/NoticePresenter.h"
#include "widgets/UiNotifier.h"

namespace quorlen::test {

// The texts the user interface shows for the notices.
inline std::vector<std::string> NoticeTexts(const std::vector<Notice>& notices) {
    std::vector<std::string> texts;
    for (const Notice& n : notices) {
        texts.push_back(NoticeText(n));
    }
    return texts;
}

class ModelTest : public DataHomeTest {
protected:
    void SetUp() override {
        SetWaits(LoopbackWaits());
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_pack.Use();
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
    }

    void TearDown() override {
        DestroyCommunicateManager();
        SetDeviceFolderName(m_previousFolder);
        m_pack.Restore();
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    // Starts the simulator on loopback and connects the process's link to it.
    void Connect(DeviceSimulator& sim) {
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(sim));
        sim.ClearRequests();
    }

    static std::vector<std::string> Frames(const DeviceSimulator& sim) { return SimFrames(sim); }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    std::shared_ptr<UiNotifier> m_previousNotifier;
    EnglishPack m_pack;
    std::string m_previousFolder;
};

} // namespace quorlen::test
