#pragma once
// Follows one HTTP request as its bytes arrive and tells where it ends, so that a connection can read
// exactly the request and treat anything missing after it as the end of the message: a request whose
// body stops short is then answered with a fault at once instead of waiting out the receive time-out.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorlen {

class HttpRequestLimit {
public:
    // The next bytes received, in order.
    void Consume(std::string_view bytes);
    // How many more bytes belong to the request; nothing while that is unknown (header still arriving,
    // a chunked body, a Content-Length that is no number, a header too long to follow).
    std::optional<std::size_t> Remaining() const;
    // More bytes came than the request holds (the start of another request).
    bool Overran() const { return m_headerDone && !m_unbounded && m_bodyReceived > m_bodyLength; }
    // The header asked for the connection to stay open ("Connection: keep-alive").
    bool KeepAliveAsked() const { return m_keepAlive; }
    // The header asked to be told before the body is sent ("Expect: 100-continue").
    bool ContinueExpected() const { return m_continueExpected; }
    // The blank line after the header has come.
    bool HeaderDone() const { return m_headerDone; }
    // The body's length as the header declares it; nothing while unknown (see Remaining).
    std::optional<std::size_t> DeclaredBodyLength() const;

private:
    void ParseHeader(std::string_view header);

    static constexpr std::size_t kMaxHeader = 65536;
    std::string m_header; // bytes up to the blank line
    bool m_headerDone = false;
    bool m_unbounded = false;
    std::size_t m_bodyLength = 0;
    std::size_t m_bodyReceived = 0;
    bool m_keepAlive = false;
    bool m_continueExpected = false;
};

} // namespace quorlen
