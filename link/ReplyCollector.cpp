/*
 * Builds one reply frame from successive reads by frame kind: a raw reply is the first read of two
 * or more bytes, a text frame runs from a "<" to a ">" that closes a frame holding the required
 * code, and a binary frame ends where its stored length matches its header. Every stored byte
 * passes Store, which turns to Overflow at the capacity.
 */
#include "link/ReplyCollector.h"

namespace quorlen {

namespace {
constexpr unsigned char kBinaryMark = 0xC3;
}

FrameKind FrameKindOf(std::string_view request) {
    if (request.empty() || request[0] != '<') {
        return FrameKind::Raw;
    }
    if (request.size() >= 2 && static_cast<unsigned char>(request[1]) == kBinaryMark) {
        return FrameKind::Binary;
    }
    return FrameKind::Text;
}

ReplyCollector::ReplyCollector(Options options) : m_options(std::move(options)) {}

ReplyCollector::State ReplyCollector::Feed(std::string_view chunk) {
    if (m_state != State::Collecting) {
        return m_state;
    }
    if (m_options.kind == FrameKind::Raw) {
        // A read of fewer than two bytes is passed over and collecting goes on.
        if (chunk.size() >= 2) {
            if (chunk.size() > m_options.capacity) {
                m_state = State::Overflow;
            } else {
                m_frame.assign(chunk);
                m_state = State::Complete;
            }
        }
        return m_state;
    }
    for (char c : chunk) {
        if (m_options.kind == FrameKind::Text) {
            FeedText(c);
        } else {
            FeedBinary(c);
        }
        if (m_state != State::Collecting) {
            break;
        }
    }
    return m_state;
}

bool ReplyCollector::Store(char c) {
    if (m_frame.size() >= m_options.capacity) {
        m_state = State::Overflow;
        return false;
    }
    m_frame.push_back(c);
    return true;
}

// True when the stored text from its last "," reads ',"N"' with the quote just stored.
bool ReplyCollector::ClosesCountedHeader() const {
    const std::size_t k = m_frame.size();
    // A quote right after a comma opens the header rather than closing it; at least one digit, and
    // only digits, must sit between the quotes.
    if (k < 4 || m_frame[k - 2] == ',') {
        return false;
    }
    const std::size_t comma = m_frame.rfind(',');
    if (comma == std::string::npos || comma + 3 >= k || m_frame[comma + 1] != '"') {
        return false;
    }
    for (std::size_t i = comma + 2; i + 1 < k; ++i) {
        if (m_frame[i] < '0' || m_frame[i] > '9') {
            return false;
        }
    }
    return true;
}

void ReplyCollector::FeedText(char c) {
    if (!m_inFrame) {
        if (c != '<') {
            return;
        }
        m_inFrame = true;
    }
    if (!Store(c)) {
        return;
    }
    const std::size_t k = m_frame.size();
    // Bytes within the announced count are stored untested, so a ">" or a quote among them neither
    // closes the frame nor starts a header.
    if (k <= m_countedEnd) {
        return;
    }
    if (m_options.countedData && c == '"' && ClosesCountedHeader()) {
        const std::size_t comma = m_frame.rfind(',');
        const std::string digits = m_frame.substr(comma + 2, k - comma - 3);
        std::size_t n = 0;
        for (char d : digits) {
            n = n * 10 + static_cast<std::size_t>(d - '0');
            if (n > m_options.capacity) {
                break; // cannot fit anyway; the capacity check ends the exchange
            }
        }
        // Example: when the quote closing ',"5"' is stored as byte 20, bytes 21 to 25 are data and
        // byte 26 is tested again.
        m_countedEnd = k + n;
        return;
    }
    if (c != '>') {
        return;
    }
    if (m_options.requiredCode.empty() || m_frame.find(m_options.requiredCode) != std::string::npos) {
        m_state = State::Complete;
        return;
    }
    // A frame that answers something else: forget it and wait for the next "<".
    m_frame.clear();
    m_inFrame = false;
    m_countedEnd = 0;
}

void ReplyCollector::FeedBinary(char c) {
    if (!Store(c)) {
        return;
    }
    const std::size_t k = m_frame.size();
    // A frame whose first two bytes are not "<" and 0xC3 is dropped, and storing starts over with
    // the next byte.
    if (k == 2 && !(m_frame[0] == '<' && static_cast<unsigned char>(m_frame[1]) == kBinaryMark)) {
        m_frame.clear();
        return;
    }
    if (k < 11 || c != '>') {
        return;
    }
    const std::size_t b7 = static_cast<unsigned char>(m_frame[7]);
    const std::size_t b8 = static_cast<unsigned char>(m_frame[8]);
    // Data length is byte 7 plus the low four bits of byte 8 times 256, with 11 bytes of framing:
    // 0x10 and 0x01 give 283; a ">" inside the data does not end the frame.
    if (k == b7 + 256 * (b8 & 0x0F) + 11) {
        m_state = State::Complete;
    }
}

} // namespace quorlen
