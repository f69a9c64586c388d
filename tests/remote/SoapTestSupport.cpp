/*
 * Test helpers for the SOAP service: raw loopback TCP clients with send and receive time-outs,
 * builders for SOAP 1.1 and 1.2 POST requests, string searches that pull element text and fault
 * codes out of responses, and a fixture that puts a device simulator behind the communication
 * manager and starts the server on a free port. LoopbackClient keeps bytes read past one response
 * in m_pending, so ReadResponse, ReadHeader and ReadToEnd can follow one another on one
 * connection, each starting from those leftovers. HttpExchange opens a new client for each call
 * and reads until the server closes. SetUp connects the link to the simulator before the server
 * starts, and TearDown stops the server before renewing the link.
 */
#include "SoapTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "link/CommunicateManager.h"
#include "remote/WallInputSource.h"
#include "support/context/TestContext.h"

namespace quorlen::test {

int ConnectLoopback(std::uint16_t port, const char* from, int guardSeconds) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // One guard bounds both directions; a receive that runs out makes recv fail, and receiveMore
    // takes that as the end of the connection.
    timeval guard{guardSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof(guard));
    if (from != nullptr) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
            (ntohl(source.sin_addr.s_addr) >> 24) != 127 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof(source)) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A failed connect leaves m_fd at -1, which IsConnected reports and the destructor skips.
LoopbackClient::LoopbackClient(std::uint16_t port, const char* from)
    : m_fd(ConnectLoopback(port, from, 30)) {}

LoopbackClient::~LoopbackClient() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool LoopbackClient::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; a
        // partial send loops on what remains.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool LoopbackClient::receiveMore(std::string& received) {
    char buffer[4096];
    while (true) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
        // An interrupted receive is retried rather than taken as the end.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Only an orderly close (0) or a reset counts as the peer closing; a receive time-out
            // leaves m_peerClosed false.
            m_peerClosed = n == 0 || errno == ECONNRESET;
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
}

bool LoopbackClient::ClosedByServerNow() const {
    // Leftover bytes still wait to be read, so the connection does not count as closed yet.
    if (!m_pending.empty()) {
        return false;
    }
    char byte = 0;
    // Peeks without consuming or blocking: 0 is an orderly close, an error other than would-block
    // or interrupt is a reset, and would-block means open with nothing to read.
    const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

std::string LoopbackClient::ReadResponse() {
    std::string received = std::move(m_pending);
    m_pending.clear();
    std::size_t total = std::string::npos;
    // total stays npos until the blank line is seen; then it is the header length plus 4 plus
    // Content-Length, so a blank line at 60 and a length of 100 give 164.
    while (total == std::string::npos || received.size() < total) {
        if (total == std::string::npos) {
            if (const std::size_t end = received.find("\r\n\r\n"); end != std::string::npos) {
                const std::string headers = received.substr(0, end);
                const std::size_t at = headers.find("Content-Length: ");
                if (at == std::string::npos) {
                    return {};
                }
                // The header match is exact and case-sensitive; stoul reads the digits and stops
                // at the following "\r".
                total = end + 4 + std::stoul(headers.substr(at + 16));
                continue;
            }
        }
        if (!receiveMore(received)) {
            return {};
        }
    }
    // Bytes past total, such as the start of a next response, are kept for the next read.
    m_pending = received.substr(total);
    received.resize(total);
    return received;
}

std::string LoopbackClient::ReadHeader() {
    std::string received = std::move(m_pending);
    m_pending.clear();
    std::size_t end = std::string::npos;
    while ((end = received.find("\r\n\r\n")) == std::string::npos) {
        if (!receiveMore(received)) {
            return {};
        }
    }
    m_pending = received.substr(end + 4);
    received.resize(end + 4);
    return received;
}

std::string LoopbackClient::ReadToEnd() {
    std::string received = std::move(m_pending);
    m_pending.clear();
    // Ends on close, reset or time-out alike; PeerClosed tells them apart.
    while (receiveMore(received)) {
    }
    return received;
}

HttpResponse ParseHttpResponse(const std::string& raw) {
    HttpResponse response;
    const std::size_t end = raw.find("\r\n\r\n");
    // With no blank line, npos makes the headers the whole text and leaves the body empty.
    response.headers = raw.substr(0, end);
    if (end != std::string::npos) {
        response.body = raw.substr(end + 4);
    }
    if (raw.compare(0, 5, "HTTP/") == 0) {
        const std::size_t space = raw.find(' ');
        if (space != std::string::npos) {
            // atoi reads the digits after the first space, so "HTTP/1.1 503 ..." gives 503; text
            // not starting "HTTP/", or the empty result of a failed exchange, keeps status 0.
            response.status = std::atoi(raw.c_str() + space + 1);
        }
    }
    return response;
}

HttpResponse HttpExchange(std::uint16_t port, const std::string& request, const char* from) {
    LoopbackClient client(port, from);
    if (!client.IsConnected() || !client.Send(request)) {
        return {};
    }
    return ParseHttpResponse(client.ReadToEnd());
}

HttpResponse HttpGet(std::uint16_t port, const std::string& target) {
    return HttpExchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

std::string SoapPostRequest(const std::string& envelope, bool soap12, const std::string& extraHeaders) {
    const std::string type = soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
    // extraHeaders must end with its own CRLF, since it sits just before the blank line.
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(envelope.size()) + "\r\n" + extraHeaders + "\r\n" +
           envelope;
}

std::string Envelope(const std::string& body, bool soap12) {
    const std::string env =
        soap12 ? "http://www.w3.org/2003/05/soap-envelope" : "http://schemas.xmlsoap.org/soap/envelope/";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env +
           "\" xmlns:ns=\"" + kServiceNamespace + "\"><SOAP-ENV:Body>" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

HttpResponse CallService(std::uint16_t port, const std::string& body, bool soap12) {
    return HttpExchange(port, SoapPostRequest(Envelope(body, soap12), soap12));
}

std::optional<std::string> ElementText(const std::string& xml, const std::string& name) {
    // Each match of name is checked in turn; matches inside longer names or in closing tags are
    // skipped by searching again one character on.
    for (std::size_t at = xml.find(name); at != std::string::npos; at = xml.find(name, at + 1)) {
        // "<name>" or "<prefix:name>", with or without attributes.
        const bool startsTag = at > 0 && (xml[at - 1] == '<' || xml[at - 1] == ':');
        const char after = at + name.size() < xml.size() ? xml[at + name.size()] : '\0';
        if (!startsTag || (after != '>' && after != ' ' && after != '/')) {
            continue;
        }
        const std::size_t open = xml.rfind('<', at);
        if (open == std::string::npos || xml[open + 1] == '/') {
            continue;
        }
        const std::size_t close = xml.find('>', at);
        if (close == std::string::npos) {
            return std::nullopt;
        }
        // A self-closing element such as "<result/>" has empty text.
        if (xml[close - 1] == '/') {
            return std::string();
        }
        const std::size_t endTag = xml.find("</", close);
        // The text runs to the next "</" anywhere, so nested child tags are returned raw; with no
        // "</" it runs to the end.
        return xml.substr(close + 1, endTag - close - 1);
    }
    return std::nullopt;
}

std::string FaultCode(const std::string& xml) {
    // Without "Fault>" under any prefix the response is no fault and the code is empty.
    if (xml.find("Fault>") == std::string::npos) {
        return {};
    }
    if (const auto code = ElementText(xml, "faultcode")) {
        return *code; // SOAP 1.1
    }
    // A fault with neither code element gives "?".
    return ElementText(xml, "Value").value_or("?"); // SOAP 1.2
}

std::filesystem::path ExecutableFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

SoapServerOptions SoapServiceTest::TestOptions() {
    SoapServerOptions options;
    options.host = "127.0.0.1";
    options.descriptionFolder = ExecutableFolder();
    return options;
}

void SoapServiceTest::SetUp() {
    LinkTest::SetUp();
    m_sim.SetGreeting("");
    ASSERT_TRUE(m_sim.StartNetwork("127.0.0.1", 0));
    CCommunicateManager* link = GetCommunicateManager();
    link->SetDevicePort(m_sim.Port());
    // ClearRequests runs after the link connects, so Frames() starts empty for each test.
    ASSERT_EQ(link->Connect("127.0.0.1", 0), 1);
    m_sim.ClearRequests();
    RestartServer(TestOptions());
}

void SoapServiceTest::TearDown() {
    StopSoapServer();
    // Default options are restored so the next test's server does not inherit this one's.
    SetSoapServerOptions(SoapServerOptions{});
    SetWallInputSource(nullptr);
    test::Renew(test::Context().Model().link);
    LinkTest::TearDown();
}

void SoapServiceTest::RestartServer(const SoapServerOptions& options) {
    StopSoapServer();
    SetSoapServerOptions(options);
    // Port 0 lets the system pick a free port, which SoapServerPort reads back.
    ASSERT_TRUE(StartSoapServer(test::Context().Model(), 0));
    m_port = SoapServerPort();
    ASSERT_NE(m_port, 0);
}

std::vector<std::string> SoapServiceTest::Frames() const {
    std::vector<std::string> frames;
    for (const SimRequest& r : m_sim.Requests()) {
        frames.push_back(r.bytes);
    }
    return frames;
}

} // namespace quorlen::test
