#pragma once
// The eight rotate/flip codes of the image buttons: codes 0-3 turn the picture by 0, 90, 180 or 270
// degrees clockwise; codes 4-7 do the same and then mirror it left to right.
namespace quorlen {

struct RotateFlip {
    int degrees = 0;    // clockwise, applied first
    bool flipX = false; // then mirror left to right
};

// Codes outside 0-7 leave the picture as it is.
constexpr RotateFlip RotateFlipFromCode(int code) {
    if (code < 0 || code > 7) {
        return {};
    }
    return {90 * (code % 4), code >= 4};
}

} // namespace quorlen
