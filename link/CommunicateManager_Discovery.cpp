// LAN discovery, method A: the sweep of the local network, then a probe of every host that answered.
#include "link/CommunicateManager.h"
#include "link/LanDiscoverySettings.h"
#include "link/LanSweep.h"
#include "link/LinkNotice.h"
#include "platform/TimeScope.h"

namespace quorlen {

namespace {

// The QZKT value that marks a device this program serves; Connect checks the same number.
constexpr int kModelAnswer = 1408;

bool greets(const std::string& greeting, const std::optional<std::string>& secondBanner) {
    if (greeting.find("QZKT1408") != std::string::npos) {
        return true;
    }
    // An empty second banner is skipped, since find would match it in any greeting.
    return secondBanner && !secondBanner->empty() && greeting.find(*secondBanner) != std::string::npos;
}

} // namespace

void CCommunicateManager::DiscoverDevices(std::span<tagLanDevice> devices, int& count) {
    const LanDiscoverySettings settings = GetLanDiscoverySettings();
    const auto local = ResolveLocalIpAddress(settings);
    if (!local) {
        PostNotice(Notice::FromPack("CommunicateManager", "MessBox1",
                                    "Error! Failed in reading device IP address！", MsgIcon::Warning));
        return;
    }
    LanSweep sweep(*local, settings.devicePort, m_time.CurrentWaits().connectWindow);
    sweep.Run();
    const std::vector<tagLanDevice> hosts = sweep.Hosts();

    // Reset only once a local address is known, so a failed lookup leaves the caller's count as it
    // was.
    count = 0;
    ExchangeHold hold(*this);
    // Probing sets the link state to fake a network link for the senders, so the real state is
    // saved here and restored after the loop.
    const int linkState = m_linkState;
    for (const tagLanDevice& host : hosts) {
        // Once the array is full, the remaining hosts are not probed.
        if (static_cast<std::size_t>(count) >= devices.size()) {
            break;
        }
        m_probeSocket.SetHost(host.address);
        m_probeSocket.SetPort(settings.devicePort);
        std::string greeting;
        if (m_probeSocket.Probe(greeting)) {
            // The senders refuse to work without a link.
            m_linkState = kLinkNetwork;
            if (greets(greeting, settings.secondBanner) &&
                CmdQZKTOnSocket(kUnitDevice, kPrefixNone, m_probeSocket) == kModelAnswer) {
                // −1 is the failed query; no device this program serves has that value.
                const int value = CmdRDFNOnSocket(kUnitDevice, kPrefixNone, m_probeSocket);
                if (value != -1) {
                    tagLanDevice& found = devices[static_cast<std::size_t>(count++)];
                    found = host;
                    // The device type is the top byte of the RDFN value; 0x05000012 gives 5.
                    found.deviceType =
                        static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 24) & 0xFF);
                }
            }
        }
        // Each host's socket is closed and the faked state cleared before the next host, whether
        // or not it answered.
        m_probeSocket.Close();
        m_linkState = kLinkNone;
    }
    m_linkState = linkState;
}

} // namespace quorlen
