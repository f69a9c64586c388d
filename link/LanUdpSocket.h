#pragma once
// The datagram socket of LAN discovery by broadcast: one request out, the answers collected. Each step
// that fails tells the operator in its own words, as the connection dialog expects.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quorlen {

class LanUdpSocket {
public:
    struct Reply {
        std::string text;
        std::string senderAddress; // dotted IPv4 address of the datagram's sender
        std::uint16_t senderPort = 0;
    };

    LanUdpSocket();
    ~LanUdpSocket();
    LanUdpSocket(const LanUdpSocket&) = delete;
    LanUdpSocket& operator=(const LanUdpSocket&) = delete;

    // A new UDP socket; false (and nothing shown) when none could be made.
    bool Create();
    bool SetBroadcastOption();
    // Each later receive waits this long for a datagram.
    bool SetReceiveTimeout(std::chrono::milliseconds timeout);
    // Binds to `localAddress`:`port`; "绑定失败!" on failure.
    bool BindUdpToLocalAddress(const std::string& localAddress, std::uint16_t port);
    // The whole text to `address`:`port`; "Send udp fail!" when nothing was sent.
    bool SendUdp(const std::string& text, const std::string& address, std::uint16_t port);
    // Collects datagrams into one text of at most 3000 bytes, at most 2048 per receive, until a receive
    // brings nothing, 2048 bytes or more are in, or a ">" is among the first 2048; at most rounds + 2
    // receives. With `onlyFrom`, datagrams of any other sender are dropped unread. The sender is the one of
    // the last datagram taken.
    Reply ReceiveUdpReply(int rounds, std::optional<std::pair<std::string, std::uint16_t>> onlyFrom = {});
    void CloseUdpSocket();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorlen
