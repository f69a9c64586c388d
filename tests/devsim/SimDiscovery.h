#pragma once
// The far end of a discovery broadcast, on loopback: it listens for datagrams on one address and answers
// "<RNET>" with every answer it holds, each from the loopback address the answer names, so one listener
// stands for a whole network segment.
//
//   SimDiscovery segment;
//   segment.Start("127.0.0.9", port);
//   segment.AddAnswer("<RNET,0,17,34,51,68,85,127,0,0,2,255,0,0,0,127,0,0,1>", "127.0.0.2");
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorlen {

class SimDiscovery {
public:
    struct Datagram {
        std::string text;
        std::string senderAddress;
        std::uint16_t senderPort = 0;
    };

    SimDiscovery();
    ~SimDiscovery();
    SimDiscovery(const SimDiscovery&) = delete;
    SimDiscovery& operator=(const SimDiscovery&) = delete;

    // Loopback addresses only. False when refused or the port cannot be bound.
    bool Start(const std::string& address, std::uint16_t port);
    void Stop();

    // Sent from `fromAddress` (any port), or from the listening socket when empty.
    void AddAnswer(const std::string& text, const std::string& fromAddress = {});
    // Every datagram received, in order.
    std::vector<Datagram> Received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorlen
