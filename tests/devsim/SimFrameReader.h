#pragma once
// Splits the byte stream the device receives into request frames: text frames "<…>" (with counted data
// ',"N"' + N bytes that may hold any byte) and binary frames "<" 0xC3 … whose length sits in bytes 7
// and 8. Bytes outside a frame are skipped; those of a piece that held no frame are kept for the caller
// (the program's raw sends, which the device answers without framing).
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

class SimFrameReader {
public:
    // Adds received bytes; returns the frames they completed, in order.
    std::vector<std::string> Feed(std::string_view bytes);
    // The bytes outside frames of the last Feed when it completed no frame and began none.
    std::string TakeUnframed();

private:
    bool TextFrameEnds();

    std::string m_frame;
    std::string m_unframed;
    bool m_inFrame = false;
    std::size_t m_countedEnd = 0;
};

} // namespace quorlen
