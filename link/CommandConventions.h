#pragma once
// What the command methods share: turning a sender's status into the result a caller sees, and the
// texts of wall-bound ids and of sources.
#include <cstdint>
#include <string>

#include "link/LinkStatus.h"

namespace quorlen {

// Q: 0 for any reply that is not a failure (the caller then fills its outputs), −1 otherwise.
inline int ResultQ(int status) {
    return IsFailureStatus(status) ? kResultFailed : kResultOk;
}
// S: 0 only for "RTOK".
inline int ResultS(int status) {
    return IsAccepted(status) ? kResultOk : kResultFailed;
}
// S2: as S, but a refusal ("RTNS") is told apart.
inline int ResultS2(int status) {
    return IsRefused(status) ? kStatusRefused : ResultS(status);
}
// F: −1 for a failure, 0 for acceptance and data replies alike.
inline int ResultF(int status) {
    return IsFailureStatus(status) ? kResultFailed : kResultOk;
}
// V: a reply value, −1 for a failure.
inline int ResultV(int status, std::int32_t value) {
    return IsFailureStatus(status) ? kResultFailed : value;
}
// R: the status unchanged.
inline int ResultR(int status) {
    return status;
}

// Wall index of the matrix, whose scenes carry the letter N.
constexpr int kMatrixWall = 20;

// The letter of a wall: 'A' to 'F' for walls 0 to 5, 'N' for the matrix; 0 for any other index.
char WallLetter(int wallIndex);
// "%d%c" of an id and its wall ("5A", "7N"); empty for an index without a letter.
std::string FormatWallId(int id, int wallIndex);
// A source in a text argument: "%d", or "%d.%d" when the address has a sub-port code.
std::string FormatSourceText(std::uint32_t address);

} // namespace quorlen
