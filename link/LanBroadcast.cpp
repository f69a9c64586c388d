/*
 * Runs LAN discovery by UDP broadcast: a socket set-up shared by both requests, a broadcast that
 * gathers every answer, a unicast request that keeps only the addressed device's answer, and a
 * device list built from the RNET answers. Each request opens and closes its own LanUdpSocket, so
 * calls share no socket state; the discovery settings are read once per request.
 * FindDevicesByBroadcast drives the other two: one broadcast, then one RDFN unicast for each
 * answer whose named address matches its sender.
 */
#include "link/LanBroadcast.h"

#include "link/LanDiscoverySettings.h"
#include "link/LinkNotice.h"
#include "link/RnetReply.h"
#include "platform/Waits.h"

namespace quorlen {

namespace {

// Passed to ReceiveUdpReply, which allows rounds + 2 receives, so one reply is gathered from at
// most 4 datagrams.
constexpr int kReceiveRounds = 2;
// Far more than one network segment holds devices; a host that keeps sending cannot hold the caller.
constexpr std::size_t kMaxReplies = 1024;

// The socket set-up both requests share; false at the first step that fails.
bool prepare(LanUdpSocket& socket, const LanDiscoverySettings& settings) {
    // With no valid local address the bind gets an empty text, which make_address_v4 rejects, so
    // prepare fails with the bind's own notice.
    const auto local = ResolveLocalIpAddress(settings);
    // The && chain stops at the first false, so the bind is only tried on a socket that opened and
    // took its options.
    return socket.Create() && socket.SetBroadcastOption() &&
           socket.SetReceiveTimeout(GetWaits().udpReceive) &&
           socket.BindUdpToLocalAddress(local.value_or(std::string()), settings.localPort);
}

} // namespace

std::vector<LanUdpSocket::Reply> BroadcastUdpRequest(const std::string& request) {
    const LanDiscoverySettings settings = GetLanDiscoverySettings();
    std::vector<LanUdpSocket::Reply> replies;
    LanUdpSocket socket;
    if (!prepare(socket, settings) ||
        !socket.SendUdp(request, settings.broadcastAddress, settings.devicePort)) {
        // Closed on the failure path too, before the notice is posted.
        socket.CloseUdpSocket();
        PostNotice(Notice{"数据发送失败！"});
        return replies;
    }
    // Each pass waits at most one receive timeout; an empty text (silence, an error or a
    // zero-length datagram) ends the collection.
    while (replies.size() < kMaxReplies) {
        LanUdpSocket::Reply reply = socket.ReceiveUdpReply(kReceiveRounds);
        if (reply.text.empty()) {
            break;
        }
        replies.push_back(std::move(reply));
    }
    socket.CloseUdpSocket();
    return replies;
}

std::string UdpRequest(const std::string& deviceAddress, const std::string& request) {
    const LanDiscoverySettings settings = GetLanDiscoverySettings();
    LanUdpSocket socket;
    // Failure returns an empty text with no notice of its own here; the set-up and send steps
    // still post theirs.
    if (!prepare(socket, settings) || !socket.SendUdp(request, deviceAddress, settings.devicePort)) {
        socket.CloseUdpSocket();
        return {};
    }
    // Only datagrams from the device's address and device port are taken, so a stray answer from
    // another host or port is skipped.
    std::string text =
        socket.ReceiveUdpReply(kReceiveRounds, std::make_pair(deviceAddress, settings.devicePort)).text;
    socket.CloseUdpSocket();
    return text;
}

std::vector<LanBroadcastDevice> FindDevicesByBroadcast() {
    std::vector<LanBroadcastDevice> devices;
    for (const LanUdpSocket::Reply& reply : BroadcastUdpRequest("<RNET>")) {
        const std::vector<std::string> fields = SplitRnetReply(reply.text);
        // An answer with any other field count leaves no row.
        if (fields.size() != kRnetReplyFields) {
            continue;
        }
        LanBroadcastDevice device;
        device.macAddress = FormatRnetMacAddress(fields);
        device.ipAddress = FormatRnetIpAddress(fields);
        device.subnetMask = FormatRnetSubnetMask(fields);
        device.gateway = FormatRnetGateway(fields);
        // A device failing the sender check still gets a row, only without a type.
        if (!device.ipAddress.empty() && device.ipAddress == reply.senderAddress) {
            const auto value = ParseRdfnReply(UdpRequest(device.ipAddress, "<RDFN>"));
            if (!value.empty()) {
                // Only the first parsed value is kept; an empty parse leaves rdfnValue unset.
                device.rdfnValue = value.front();
            }
        }
        devices.push_back(std::move(device));
    }
    return devices;
}

} // namespace quorlen
