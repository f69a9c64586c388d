/*
 * Cuts the received byte stream into request frames, keeping a partial frame in m_frame across
 * calls so a frame may arrive in any number of pieces. Feed ends binary frames by the length in
 * their header and text frames at '>', as TextFrameEnds decides while skipping counted data.
 */
#include "SimFrameReader.h"

#include <algorithm>
#include <utility>

namespace quorlen {

namespace {
constexpr unsigned char kBinaryMark = 0xC3;
constexpr std::size_t kMaxFrame = 1 << 20; // a runaway frame is dropped rather than grown forever
} // namespace

std::vector<std::string> SimFrameReader::Feed(std::string_view bytes) {
    std::vector<std::string> frames;
    m_unframed.clear();
    std::string outside;
    for (char c : bytes) {
        if (!m_inFrame) {
            if (c != '<') {
                outside.push_back(c);
            }
            if (c == '<') {
                m_inFrame = true;
                m_frame.assign(1, c);
                m_countedEnd = 0;
            }
            continue;
        }
        m_frame.push_back(c);
        const bool binary = m_frame.size() >= 2 && static_cast<unsigned char>(m_frame[1]) == kBinaryMark;
        bool done = false;
        if (binary) {
            if (m_frame.size() >= 11) {
                // The total length is byte 7, plus the low four bits of byte 8 times 256, plus 11.
                // For example, byte 7 = 5 and byte 8 = 0 give a 16-byte frame.
                const std::size_t want = static_cast<unsigned char>(m_frame[7]) +
                                         256 * (static_cast<unsigned char>(m_frame[8]) & 0x0F) + 11;
                done = m_frame.size() >= want;
            }
        } else {
            done = TextFrameEnds();
        }
        if (done) {
            frames.push_back(std::move(m_frame));
            m_frame.clear();
            m_inFrame = false;
        } else if (m_frame.size() > kMaxFrame) {
            m_frame.clear();
            m_inFrame = false;
        }
    }
    if (frames.empty() && !m_inFrame) {
        m_unframed = std::move(outside);
    }
    return frames;
}

std::string SimFrameReader::TakeUnframed() {
    return std::exchange(m_unframed, {});
}

bool SimFrameReader::TextFrameEnds() {
    const std::size_t k = m_frame.size();
    if (k <= m_countedEnd) {
        return false;
    }
    const char c = m_frame.back();
    // A '"' that does not follow a comma closes a count. In <WEDI,"3" the count 3 is read at size
    // 9, so sizes 10 to 12 are data and a '>' at size 13 ends the frame.
    if (c == '"' && k >= 4 && m_frame[k - 2] != ',') {
        const std::size_t comma = m_frame.rfind(',');
        if (comma != std::string::npos && comma + 3 < k && m_frame[comma + 1] == '"') {
            std::size_t n = 0;
            bool digits = true;
            for (std::size_t i = comma + 2; i + 1 < k; ++i) {
                if (m_frame[i] < '0' || m_frame[i] > '9') {
                    digits = false;
                    break;
                }
                n = std::min(n * 10 + static_cast<std::size_t>(m_frame[i] - '0'), kMaxFrame);
            }
            if (digits) {
                m_countedEnd = k + n;
                return false;
            }
        }
    }
    return c == '>';
}

} // namespace quorlen
