#pragma once
// The remote control service on loopback for the tests: the device simulator behind the process-wide
// communication manager, the server on a free port, and a tiny HTTP client for hand-made requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/DeviceSimulator.h"
#include "link/LinkTestSupport.h"
#include "remote/SoapServer.h"

namespace quorlen::test {

constexpr const char* kServiceNamespace = "urn:quorlen-controller:remote";

// Another loopback address the tests' clients may come from, for the service's bounds per address.
constexpr const char* kOtherLoopback = "127.0.0.2";

// A TCP connection to 127.0.0.1 from `from` (a loopback address; none: 127.0.0.1) whose sends and receives
// give up after `guardSeconds`; -1 when it cannot be made.
int ConnectLoopback(std::uint16_t port, const char* from, int guardSeconds);

// One TCP connection to 127.0.0.1, from `from` (a loopback address) or else from 127.0.0.1.
class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port, const char* from = nullptr);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool IsConnected() const { return m_fd >= 0; }
    bool Send(std::string_view bytes);
    // Everything until the server closes the connection (30 s at most between bytes).
    std::string ReadToEnd();
    // One response read by its Content-Length, leaving the connection open; empty when the connection
    // ended first or the response has no length.
    std::string ReadResponse();
    // Everything up to and with the next blank line (an interim answer's header), leaving the rest; empty
    // when the connection ended first.
    std::string ReadHeader();
    // True once ReadToEnd saw the server close or reset the connection, not the wait run out.
    bool PeerClosed() const { return m_peerClosed; }
    // True when, without waiting, nothing is left to read and the server has closed or reset the connection.
    bool ClosedByServerNow() const;

private:
    // Appends what one receive brings; false once the connection ended (closed, reset or timed out).
    bool receiveMore(std::string& received);

    int m_fd = -1;
    bool m_peerClosed = false;
    std::string m_pending; // bytes read past the last response
};

struct HttpResponse {
    int status = 0;
    std::string headers; // status line and header lines
    std::string body;
};
HttpResponse ParseHttpResponse(const std::string& raw);

// The whole exchange of one request on a new connection, from `from` as LoopbackClient.
HttpResponse HttpExchange(std::uint16_t port, const std::string& request, const char* from = nullptr);
HttpResponse HttpGet(std::uint16_t port, const std::string& target);
// A POST of `envelope` as SOAP 1.1 (text/xml) or 1.2 (application/soap+xml).
std::string SoapPostRequest(const std::string& envelope, bool soap12 = false,
                            const std::string& extraHeaders = {});
// An envelope whose body holds `body`, with the prefix "ns" bound to the service's namespace.
std::string Envelope(const std::string& body, bool soap12 = false);
HttpResponse CallService(std::uint16_t port, const std::string& body, bool soap12 = false);

// The text of the first element named `name` (any prefix), or nothing.
std::optional<std::string> ElementText(const std::string& xml, const std::string& name);
// The fault code of a SOAP fault, empty when the response is none.
std::string FaultCode(const std::string& xml);

std::filesystem::path ExecutableFolder();

class SoapServiceTest : public LinkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options for a restart; the fixture's own are loopback only with the built "ns.wsdl".
    static SoapServerOptions TestOptions();
    void RestartServer(const SoapServerOptions& options);
    // The frames the device received since the test began.
    std::vector<std::string> Frames() const;

    DeviceSimulator m_sim;
    std::uint16_t m_port = 0;
};

} // namespace quorlen::test
