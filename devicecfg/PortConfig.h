#pragma once
// What the port timing dialogs show beside the timing: the texts of the 3D modes an input offers, the
// rotation of an output, and which inputs take a timing at all.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlen {

// ---- 3D modes of an input ----

struct Mode3DChoice {
    std::int32_t value = 0;
    std::string text;
    bool operator==(const Mode3DChoice&) const = default;
};

// 0 to 2 from the language pack, 3 and 4 as the device names them, 5 and above "UnKownmode" followed by
// the value less 4.
std::string Mode3DText(std::int32_t mode);
// The modes a port offers: its G3DM answer from the second value on (the first is their count), or
// modes 0 to 3 when the port did not answer.
std::vector<Mode3DChoice> Mode3DChoices(const std::optional<std::vector<std::int32_t>>& offered);

// ---- Rotation of an output ----

// An output supports rotation when its rotation capability is this.
inline constexpr int kRotationSupported = 3;
inline constexpr int kRotationCount = 4;
// 0, 90, 180, 270 for the indexes 0 to 3.
int RotationAngle(int index);
// The index of an angle, -1 for any other.
int RotationIndex(int angle);
// "normal", "rotate left", "flip", "rotate right"; any other angle as its number of degrees.
std::string RotationText(int angle);
std::string RotationUnsupportedText();

// ---- Inputs ----

// CVBS, YPbPr, SDI and IP inputs take no timing and are not listed.
bool TakesInputTiming(int signalType);

// The signal type of an SDI output: it takes only the built-in output timings.
inline constexpr int kSdiSignalType = 3;

} // namespace quorlen
