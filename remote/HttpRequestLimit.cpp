/*
 * Follows a request in two phases. Until the blank line, Consume looks for the header's end,
 * gathering bytes only when the header comes in pieces, and ParseHeader then reads the fields
 * once. After that, bytes only add to the body count. m_unbounded, once set, stops all counting
 * and makes every length answer unknown.
 */
#include "remote/HttpRequestLimit.h"

#include <algorithm>
#include <charconv>

namespace quorlen {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// HTTP field names and these values are ASCII, compared without regard to case.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Also strips a trailing '\r', since lines are split at '\n' alone and CRLF lines keep it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

void HttpRequestLimit::Consume(std::string_view bytes) {
    if (m_unbounded) {
        return;
    }
    if (m_headerDone) {
        m_bodyReceived += bytes.size();
        return;
    }
    // A header that comes whole in one piece, as most do, is read where it is; one that comes in pieces
    // is gathered, and the blank line may then straddle two of them.
    std::string_view text = bytes;
    std::size_t searchFrom = 0;
    if (!m_header.empty()) {
        // Starts three bytes back so that an ending split across two pieces is still found: with
        // 100 bytes gathered, the search starts at 97.
        searchFrom = m_header.size() > 3 ? m_header.size() - 3 : 0;
        m_header.append(bytes);
        text = m_header;
    }
    // Either line ending is accepted.
    std::size_t end = text.find("\r\n\r\n", searchFrom);
    std::size_t endLength = 4;
    const std::size_t bare = text.find("\n\n", searchFrom);
    if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end)) {
        end = bare;
        endLength = 2;
    }
    if (end == std::string_view::npos) {
        // Only the first piece is copied here; a later one was already appended above.
        if (m_header.empty()) {
            m_header.assign(bytes);
        }
        if (m_header.size() > kMaxHeader) {
            m_unbounded = true;
        }
        return;
    }
    m_headerDone = true;
    // Bytes after the blank line are already body: with 120 bytes of text, the end at 100 and a
    // length of 4, 16 body bytes are counted.
    m_bodyReceived = text.size() - (end + endLength);
    ParseHeader(text.substr(0, end));
    m_header.clear();
}

void HttpRequestLimit::ParseHeader(std::string_view header) {
    bool haveLength = false;
    // With no '\n' at all, lineStart is npos and no field is read.
    std::size_t lineStart = header.find('\n'); // the request line has no fields
    while (lineStart != std::string_view::npos) {
        const std::size_t lineEnd = header.find('\n', lineStart + 1);
        // On the last line lineEnd is npos, so the length wraps and substr takes the rest of the
        // header.
        const std::string_view line = header.substr(lineStart + 1, lineEnd - lineStart - 1);
        lineStart = lineEnd;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (sameName(name, "Connection")) {
            m_keepAlive = sameName(value, "keep-alive");
        }
        if (sameName(name, "Expect")) {
            m_continueExpected = sameName(value, "100-continue");
        }
        if (sameName(name, "Transfer-Encoding") && !sameName(value, "identity")) {
            m_unbounded = true; // the runtime reads chunked bodies itself
            return;
        }
        if (sameName(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // A second Content-Length with a different value makes the length unknown.
            if (error != std::errc() || end != value.data() + value.size() ||
                (haveLength && length != m_bodyLength)) {
                m_unbounded = true;
                return;
            }
            haveLength = true;
            m_bodyLength = length;
        }
    }
}

std::optional<std::size_t> HttpRequestLimit::DeclaredBodyLength() const {
    if (m_unbounded || !m_headerDone) {
        return std::nullopt;
    }
    return m_bodyLength;
}

std::optional<std::size_t> HttpRequestLimit::Remaining() const {
    if (m_unbounded || !m_headerDone) {
        return std::nullopt;
    }
    // Clamps to 0 when more bytes came than declared; Overran reports that case.
    return m_bodyReceived >= m_bodyLength ? 0 : m_bodyLength - m_bodyReceived;
}

} // namespace quorlen
