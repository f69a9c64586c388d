#pragma once
// A simulated chassis with one card of every class for the card-information and IP card tests: the
// process's link connected to it on loopback, the card inventory read, the English pack and a fresh data
// home with the device folder "1-2-3-4".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DeviceFolder.h"
#include "base/LogManager.h"
#include "devsim/SimChassis.h"
#include "link/CommunicateManager.h"
#include "link/SimLinkSupport.h"
#include "model/CtrlCard.h"
#include "platform/Waits.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/UiNotifier.h"

namespace quorlen::test {

// Slots: 1 system, 2 input card 1, 3 input card 2 (an IP card), 4 output card 1 (initial state 0x0102),
// 5 output card 2, 6 a 3D sync card, 7 an auxiliary (audio) card, 8 a card of unknown type.
inline SimChassisDescription CardChassis() {
    SimChassisDescription d;
    d.cardRows = 1;
    d.cardColumns = 10;
    d.cards[1] = {kSimCardSystem, 0x301};
    d.cards[2] = {kSimCardInput, 1};
    d.cards[3] = {kSimCardInput, 2, kSimIpCardId};
    d.cards[4] = {kSimCardOutput, 1, std::nullopt, 0x0102};
    d.cards[5] = {kSimCardOutput, 2};
    d.cards[6] = {kSimCardSync, 0x601};
    d.cards[7] = {kSimCardAuxiliary, 0x401};
    d.cards[8] = {255, 9};
    return d;
}

class CardChassisTest : public DataHomeTest {
protected:
    void SetUp() override {
        SetWaits(LoopbackWaits());
        m_previousNotifier = SetUiNotifier(m_notifier);
        m_pack.Use();
        m_previousFolder = GetDeviceFolderName();
        SetDeviceFolderName("1-2-3-4");
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
        ASSERT_NO_FATAL_FAILURE(ConnectLinkTo(m_chassis.Sim()));
        ASSERT_EQ(m_cards.Refresh(test::Context().Link()), 1);
        m_chassis.Sim().ClearRequests();
    }

    void TearDown() override {
        test::Renew(test::Context().Model().link);
        SetDeviceFolderName(m_previousFolder);
        m_pack.Restore();
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    std::vector<std::string> Frames() { return SimFrames(m_chassis.Sim()); }
    void EditBoard(const std::string& prefix, const std::function<void(SimBoard&)>& edit) {
        m_chassis.Identity().Edit([&](SimIdentity& d) { edit(d.boards[prefix]); });
    }

    SimChassis m_chassis{CardChassis()};
    CCtrlCard m_cards;
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    std::shared_ptr<UiNotifier> m_previousNotifier;
    EnglishPack m_pack;
    std::string m_previousFolder;
};

} // namespace quorlen::test
