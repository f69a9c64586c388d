/*
 * Turns port codes into the texts and choices of the timing dialogs: 3D mode names, the 3D modes a
 * port offers, the rotation angles with their captions, and whether a signal type takes a timing.
 * kAngles and kRotationKeys share one index, which keeps index, angle and caption in step.
 */
#include "devicecfg/PortConfig.h"

#include <array>

#include "base/LangText.h"

namespace quorlen {

std::string Mode3DText(std::int32_t mode) {
    switch (mode) {
    case 0:
        return GetLangText("InputConfigDlg", "str2Dmode");
    case 1:
        return GetLangText("InputConfigDlg", "str3Dmode1");
    case 2:
        return GetLangText("InputConfigDlg", "str3Dmode2");
    case 3:
        return "Frame Packing";
    case 4:
        return "Frame Packing 转上下模式";
    // Code 5 shows as the unknown text followed by "1" and 7 as "3"; -2 keeps "-2".
    default:
        // Negative codes are not the device's; shown as unknown with their own number.
        return GetLangText("InputConfigDlg", "strUnmode") + std::to_string(mode >= 5 ? mode - 4 : mode);
    }
}

std::vector<Mode3DChoice> Mode3DChoices(const std::optional<std::vector<std::int32_t>>& offered) {
    std::vector<Mode3DChoice> choices;
    if (!offered) {
        for (std::int32_t mode = 0; mode <= 3; ++mode) {
            choices.push_back({mode, Mode3DText(mode)});
        }
        return choices;
    }
    // Starts at 1 to skip the count: {2, 0, 3} gives modes 0 and 3, and an empty answer gives no
    // choices at all.
    for (std::size_t i = 1; i < offered->size(); ++i) {
        choices.push_back({(*offered)[i], Mode3DText((*offered)[i])});
    }
    return choices;
}

namespace {
constexpr std::array<int, kRotationCount> kAngles{0, 90, 180, 270};
constexpr std::array<const char*, kRotationCount> kRotationKeys{"strNormal", "strLeftRotate", "strFlip",
                                                                "strRightRotate"};
} // namespace

int RotationAngle(int index) {
    // An index outside 0 to 3 gives angle 0.
    return index >= 0 && index < kRotationCount ? kAngles[static_cast<std::size_t>(index)] : 0;
}

int RotationIndex(int angle) {
    for (int i = 0; i < kRotationCount; ++i) {
        if (kAngles[static_cast<std::size_t>(i)] == angle) {
            return i;
        }
    }
    return -1;
}

std::string RotationText(int angle) {
    const int index = RotationIndex(angle);
    if (index < 0) {
        // An angle outside the table, e.g. 45, is shown as "45".
        return std::to_string(angle);
    }
    return GetLangText("OutputConfigDlg", kRotationKeys[static_cast<std::size_t>(index)]);
}

std::string RotationUnsupportedText() {
    return GetLangText("OutputConfigDlg", "strNoSupport");
}

bool TakesInputTiming(int signalType) {
    // Signal types 0, 1, 3 and 10 take no timing; every other value does.
    return signalType != 0 && signalType != 1 && signalType != 3 && signalType != 10;
}

} // namespace quorlen
