#pragma once
// Collects the bytes of one reply frame from successive reads and tells when the frame is complete.
//
// The request decides the kind: "<" followed by 0xC3 expects a binary frame, any other "<" a text frame,
// anything else a raw reply (the first read of two or more bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlen {

enum class FrameKind { Text, Binary, Raw };

FrameKind FrameKindOf(std::string_view request);

class ReplyCollector {
public:
    struct Options {
        FrameKind kind = FrameKind::Text;
        // Bytes that may be stored (the reply buffer less its terminating zero).
        std::size_t capacity = 2047;
        // ',"N"' announces N bytes of data that are stored without any test (network link only).
        bool countedData = true;
        // When set, a text frame is complete only at a ">" that closes a frame containing this code;
        // a closed frame without it (a late reply to an earlier request, noise) is dropped.
        std::string requiredCode;
    };

    enum class State { Collecting, Complete, Overflow };

    explicit ReplyCollector(Options options);

    // Adds the bytes of one read. Bytes after the end of a completed frame are ignored.
    State Feed(std::string_view chunk);
    State GetState() const { return m_state; }
    // The frame so far (the complete frame once State is Complete).
    const std::string& Frame() const { return m_frame; }

private:
    void FeedText(char c);
    void FeedBinary(char c);
    bool Store(char c);
    bool ClosesCountedHeader() const;

    Options m_options;
    State m_state = State::Collecting;
    std::string m_frame;
    bool m_inFrame = false;       // a text frame's "<" was seen
    std::size_t m_countedEnd = 0; // stored bytes up to here belong to counted data
};

} // namespace quorlen
