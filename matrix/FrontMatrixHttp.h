#pragma once
// The front matrix's HTTP API: one HTTP/1.0 GET per request on its own connection, XML replies. The host
// comes from the settings and the replies from the network, so both are treated as outside input: every
// exchange has one deadline, replies are bounded, and a failure is an empty result with a diagnostic line,
// never an exception.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlen {

struct FrontMatrixReply {
    bool ok = false;       // status 200 and the body read to the end of the connection
    bool timedOut = false; // the deadline passed before the exchange ended
    bool stopped = false;  // a quit or Stop ended it, or kept it from starting: nothing was sent after
    std::string body;      // empty unless ok
};

class FrontMatrixHttp {
public:
    static constexpr std::uint16_t kDefaultPort = 80;
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
    // Replies nested deeper than this, or whose tags do not pair up, are refused before parsing: the
    // parser recurses per level. The API's replies nest three or four levels.
    static constexpr std::size_t kMaxXmlDepth = 64;

    // Diagnostics ("Invalid response", the status, the reply headers, "Exception: ...") go to `out`.
    explicit FrontMatrixHttp(std::ostream& out);

    // The API's port; only tests use another.
    void SetPort(std::uint16_t port) { m_port = port; }
    std::uint16_t Port() const { return m_port; }
    // Connect to last byte of one exchange; the wait table's value unless set.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // `host` as it goes to name resolution and the Host header (GBK bytes); `path` with its query. The
    // deadline covers the name's resolution too. A quit ends the exchange at once.
    FrontMatrixReply HttpGet(const std::string& host, const std::string& path);

    // From any thread: ends the running exchange at once and keeps later ones from starting until Allow.
    void Stop();
    void Allow();

    // Request paths. User name and password are percent-encoded; token and ids go as received, except
    // the bytes that would break the request line.
    static std::string LoginPath(const std::string& user, const std::string& password);
    static std::string DevicesPath(const std::string& token);
    static std::string ChannelsPath(const std::string& token);
    static std::string ConnectPath(const std::string& token, const std::string& channelId,
                                   const std::string& receiverId);

    // (success text, token text); empty texts for a reply that is not XML or lacks them.
    static std::pair<std::string, std::string> ParseLoginReply(std::string_view body);
    // The texts of the `idName` children of every `itemName` element under `listPath` (dotted path from
    // the root), in document order. Attributes never count.
    static std::vector<std::string> ParseIdList(std::string_view body, const std::string& listPath,
                                                const std::string& itemName, const std::string& idName);

    struct StopState;

private:
    std::ostream& m_out;
    std::shared_ptr<StopState> m_stop;
    std::uint16_t m_port = kDefaultPort;
    std::chrono::milliseconds m_timeout{0}; // 0: the wait table's
};

} // namespace quorlen
