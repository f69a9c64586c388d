// Preview card settings against the simulated device: what a Setup sends for each change, the refusal in
// preview mode, a refused write sent again, and the pages shown per card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SysConfManager.h"
#include "devsim/SimPreview.h"
#include "model/ModelTestSupport.h"
#include "video/RecordSettings.h"

namespace quorlen {
namespace {

using Sends = std::vector<std::string>;

class RecordSettingsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        InstallPreviewHandlers(m_sim, m_preview);
        m_preview.Edit([](SimPreviewData& d) {
            d.cards.resize(2);
            d.cards[1].rows = 4;
            d.cards[1].columns = 4;
            d.cards[1].network[5] = 0xAB;
        });
        Connect(m_sim);
        ASSERT_EQ(m_ctrl.LoadCards(*GetCommunicateManager()), 1);
        m_sim.ClearRequests();
    }
    Sends Sent() {
        Sends f = test::ModelTest::Frames(m_sim);
        m_sim.ClearRequests();
        return f;
    }

    SimPreview m_preview;
    DeviceSimulator m_sim;
    CRecordCardCtrl m_ctrl;
};

TEST_F(RecordSettingsTest, EachChangeSendsItsOwnCommandAndTheLayoutIsAlwaysSent) {
    CRecordSettings settings(m_ctrl);
    const RecordCardPage shown = settings.ShowCard(0);

    RecordSetupResult r = settings.Setup(*GetCommunicateManager(), 0, shown);
    EXPECT_EQ(r.outcome, RecordSetupOutcome::Updated);
    EXPECT_TRUE(r.closePreviews);
    EXPECT_EQ(Sent(), Sends{"<SMNP,1,2,2>"});

    RecordCardPage page = shown;
    page.bitRateIndex = 2;
    EXPECT_EQ(settings.Setup(*GetCommunicateManager(), 0, page).outcome, RecordSetupOutcome::Updated);
    EXPECT_EQ(Sent(), (Sends{"<1R,SMNT,2,3>", "<SMNP,1,2,2>"}));
    EXPECT_EQ(m_ctrl.GetCards()[0].bitRate, 3);

    page.resolutionIndex = 1;
    page.layoutIndex = 3;
    page.ip = {127, 0, 0, 9};
    page.mac = "0a-1B-2c";
    EXPECT_EQ(settings.Setup(*GetCommunicateManager(), 0, page).outcome, RecordSetupOutcome::Updated);
    EXPECT_EQ(Sent(), (Sends{"<1R,WNET,10,27,44,0,0,0,127,0,0,9,255,255,255,0,127,0,0,1>",
                             "<1R,SMNT,4,30,2560,1440>", "<SMNP,1,4,8>"}));
    EXPECT_EQ(m_ctrl.GetCards()[0].width, 2560);
    EXPECT_EQ(m_ctrl.StreamUrl(0), "rtsp://127.0.0.9:554/main");
}

TEST_F(RecordSettingsTest, NothingIsSentWhileTheCardsPreview) {
    CRecordSettings settings(m_ctrl);
    RecordCardPage page = settings.ShowCard(0);
    page.bitRateIndex = 0;
    for (int mode : {kPreviewSignals, kPreviewWallEcho}) {
        m_ctrl.SetPreviewMode(mode);
        const RecordSetupResult r = settings.Setup(*GetCommunicateManager(), 0, page);
        EXPECT_EQ(r.outcome, RecordSetupOutcome::InPreviewMode);
        EXPECT_FALSE(r.closePreviews);
        EXPECT_TRUE(Sent().empty());
    }
    m_ctrl.SetPreviewMode(kPreviewSingleSignal);
    EXPECT_EQ(settings.Setup(*GetCommunicateManager(), 0, page).outcome, RecordSetupOutcome::Updated);
}

TEST_F(RecordSettingsTest, ARefusedWriteIsSentAgainByTheNextSetup) {
    CRecordSettings settings(m_ctrl);
    RecordCardPage page = settings.ShowCard(1);
    page.bitRateIndex = 0;
    m_sim.InjectFault(SimFault::Refuse, "SMNT");
    RecordSetupResult r = settings.Setup(*GetCommunicateManager(), 1, page);
    EXPECT_EQ(r.outcome, RecordSetupOutcome::Failed);
    EXPECT_EQ(r.failures, std::vector<std::string>{"Set SMNT Fail!"});
    EXPECT_EQ(m_ctrl.GetCards()[1].bitRate, 2); // the card's value stays
    EXPECT_EQ(Sent(), (Sends{"<2R,SMNT,2,1>", "<SMNP,2,4,4>"}));

    r = settings.Setup(*GetCommunicateManager(), 1, page);
    EXPECT_EQ(r.outcome, RecordSetupOutcome::Updated);
    EXPECT_EQ(Sent(), (Sends{"<2R,SMNT,2,1>", "<SMNP,2,4,4>"}));
    settings.Setup(*GetCommunicateManager(), 1, page);
    EXPECT_EQ(Sent(), Sends{"<SMNP,2,4,4>"});
}

TEST_F(RecordSettingsTest, EachCardShowsItsOwnValuesAndImageQuality) {
    CSysConfManager().SetInt("RecordQuality", "1", 4);
    CRecordSettings settings(m_ctrl);
    const RecordCardPage first = settings.ShowCard(0);
    const RecordCardPage second = settings.ShowCard(1);
    EXPECT_EQ(first.layoutIndex, 0);  // 2 x 2: "4"
    EXPECT_EQ(second.layoutIndex, 2); // 4 x 4: "16"
    EXPECT_EQ(first.qualityIndex, 0);
    EXPECT_EQ(second.qualityIndex, 2);
    EXPECT_EQ(m_ctrl.GetCards()[1].imageQuality, 4);
    EXPECT_EQ(second.mac, "00-11-22-33-44-AB");
    EXPECT_EQ(second.ip, (std::array<std::int32_t, 4>{127, 0, 0, 2}));
    EXPECT_EQ(first.bitRateIndex, 1);

    RecordCardPage page = first;
    page.qualityIndex = 1;
    settings.Setup(*GetCommunicateManager(), 0, page);
    EXPECT_EQ(CSysConfManager().GetInt("RecordQuality", "0", 0), 2);
}

TEST(RecordSettingsMapping, MacTextsAndListIndexes) {
    const std::vector<std::pair<std::string, std::array<std::int32_t, 6>>> macs = {
        {"00-11-22-33-44-55", {0, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"a-b", {0xA, 0xB, 0, 0, 0, 0}},
        {"1-2-3-4-5-6-7-8", {1, 2, 3, 4, 5, 6}},
        {"", {}},
        {"zz-FF", {0, 0xFF, 0, 0, 0, 0}},
    };
    for (const auto& [text, mac] : macs) {
        EXPECT_EQ(CRecordSettings::ParseMac(text), mac) << text;
    }
    EXPECT_EQ(CRecordSettings::LayoutIndex(8, 8), 4);
    EXPECT_EQ(CRecordSettings::LayoutIndex(3, 3), 0);
    EXPECT_EQ(CRecordSettings::LayoutIndex(8, 2), 2);
    EXPECT_EQ(CRecordSettings::ResolutionIndex(2560, 1440, 30), 1);
    EXPECT_EQ(CRecordSettings::ResolutionIndex(1280, 720, 60), 0);
    EXPECT_EQ(CRecordSettings::EncodingIndex(1), 0);
    EXPECT_EQ(CRecordSettings::EncodingIndex(2), 1);
}

} // namespace
} // namespace quorlen
