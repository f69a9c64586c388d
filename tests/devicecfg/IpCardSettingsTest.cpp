// The IP card list and the writing of the ticked cards' settings, against a simulated chassis whose second
// input card is an IP card.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "CardTestSupport.h"
#include "devicecfg/IpCardSettings.h"
#include "model/InputManager.h"

namespace quorlen {
namespace {

using Network = std::array<std::int32_t, 18>;

// Fixture whose input list holds only two ports, at addresses 1 ("Desk") and 5 ("Lobby"). Which
// port name a card row takes depends on these.
class IpCardSettingsTest : public test::CardChassisTest {
protected:
    void SetUp() override {
        CardChassisTest::SetUp();
        // Clearing first keeps ports from elsewhere out of the name lookup.
        m_inputs.RemoveAllPorts();
        for (std::int32_t address : {1, 5}) {
            tagBasePort port;
            port.key = address;
            port.address = address;
            m_inputs.SetPortName(m_inputs.AddPort(port), address == 5 ? "Lobby" : "Desk");
        }
    }

    // Network array the simulated 2P board holds, in the same 18-value order as the WNET frame.
    Network BoardNetwork() { return *m_chassis.Identity().Get().boards.at("2P").network; }

    CInputManager m_inputs;
};

// ReadIpCards sends RDID to every input card but RNET only to 2P, the card answering the IP card
// id, and lists it as card 2 named "Lobby".
TEST_F(IpCardSettingsTest, OnlyCardsAnsweringTheIpCardIdAreListedWithTheirFirstPortsName) {
    const std::vector<IpCardRow> rows = ReadIpCards(*GetCommunicateManager(), m_cards, m_inputs);
    EXPECT_EQ(rows, (std::vector<IpCardRow>{
                        {2, "Lobby", {"127.0.0.23", "255.0.0.0", "127.0.0.1", "00-11-22-33-44-03"}}}));
    EXPECT_EQ(Frames(), (std::vector<std::string>{"<1P,RDID>", "<2P,RDID>", "<2P,RNET>"}));

    // A card whose settings cannot be read is still listed, with zeros.
    m_chassis.Sim().InjectFault(SimFault::Refuse, "RNET");
    const std::vector<IpCardRow> again = ReadIpCards(*GetCommunicateManager(), m_cards, m_inputs);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].network, (NetworkInputs{"0.0.0.0", "0.0.0.0", "0.0.0.0", "00-00-00-00-00-00"}));
}

// ApplyIpCard sends one WNET frame to the card's prefix: MAC bytes first, hex groups 0a to 0e
// becoming 10 to 14, then the IP address, mask and gateway.
TEST_F(IpCardSettingsTest, ValidSettingsGoToTheCardAlone) {
    const Network device = m_chassis.Identity().Get().network;
    EXPECT_EQ(ApplyIpCard(*GetCommunicateManager(), 2,
                          {"127.0.0.40", "255.255.0.0", "127.0.0.254", "0a-0b-0c-0d-0e"}),
              IpCardApply::Applied);
    EXPECT_EQ(Frames(),
              (std::vector<std::string>{"<2P,WNET,10,11,12,13,14,0,127,0,0,40,255,255,0,0,127,0,0,254>"}));
    EXPECT_EQ(BoardNetwork(),
              (Network{10, 11, 12, 13, 14, 0, 127, 0, 0, 40, 255, 255, 0, 0, 127, 0, 0, 254}));
    // Only the card's settings change; the device's own network record stays as it was.
    EXPECT_EQ(m_chassis.Identity().Get().network, device);
}

// Each case breaks one field. ApplyIpCard then returns Invalid before sending, so no frame at all
// leaves for any case.
TEST_F(IpCardSettingsTest, TextsThatAreNoAddressSendNothing) {
    const NetworkInputs good{"127.0.0.40", "255.255.0.0", "127.0.0.254", "00-11-22-33-44-55"};
    const struct {
        const char* what;
        NetworkInputs texts;
    } cases[] = {
        {"three groups", {"127.0.0", good.subnetMask, good.gateway, good.macAddress}},
        {"five groups", {"127.0.0.4.0", good.subnetMask, good.gateway, good.macAddress}},
        {"group too long", {"127.0.0.0040", good.subnetMask, good.gateway, good.macAddress}},
        {"octet above 255", {good.ipAddress, "255.256.0.0", good.gateway, good.macAddress}},
        {"empty gateway", {good.ipAddress, good.subnetMask, "", good.macAddress}},
        {"seven MAC groups", {good.ipAddress, good.subnetMask, good.gateway, "00-11-22-33-44-55-66"}},
        {"MAC byte above FF", {good.ipAddress, good.subnetMask, good.gateway, "00-11-22-33-44-100"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyIpCard(*GetCommunicateManager(), 2, c.texts), IpCardApply::Invalid) << c.what;
    }
    EXPECT_TRUE(Frames().empty());
}

// ApplyIpCards returns one result per entry, in order. The refused first WNET does not stop the
// second, both frames are sent, and the card ends with last IP octet 41 at index 9.
TEST_F(IpCardSettingsTest, ARefusingCardFailsWithoutHoldingUpTheOthers) {
    m_chassis.Sim().InjectFault(SimFault::Refuse, "WNET");
    const NetworkInputs texts{"127.0.0.41", "255.0.0.0", "127.0.0.1", "00-11-22-33-44-66"};
    EXPECT_EQ(ApplyIpCards(*GetCommunicateManager(), {{2, texts}, {2, texts}}),
              (std::vector<IpCardApply>{IpCardApply::Failed, IpCardApply::Applied}));
    EXPECT_EQ(test::SimFrames(m_chassis.Sim(), "WNET").size(), 2u);
    EXPECT_EQ(BoardNetwork()[9], 41);
    // No entries give no results.
    EXPECT_TRUE(ApplyIpCards(*GetCommunicateManager(), {}).empty());
}

} // namespace
} // namespace quorlen
