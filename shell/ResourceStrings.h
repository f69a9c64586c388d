#pragma once
// The few texts the program carries in its own string table rather than in the language packs: they
// follow the user-interface variant chosen at login (see UiLanguage), not the pack.
#include <string>

#include "shell/UiLanguage.h"

namespace quorlen {

constexpr int kIdsOverTemperature = 133;      // first over-temperature warning
constexpr int kIdsOverTemperatureClear = 134; // second one: what the operator must do
constexpr int kIdsNoDeviceLinked = 101;       // a device setting asked for without a link
constexpr int kIdsAppName = 0xE000;           // the application's name
constexpr int kIdsScreenNoOutput = 135;       // a screen's second line without an output
constexpr int kIdsScreenOutputPort = 136;     // a screen's second line, before the output's name

// The text of `id` in the current user-interface variant (or in `variant`); the English text where that
// variant has none, empty for an unknown id.
std::string GetResourceString(int id);
std::string GetResourceString(int id, UiLanguage variant);

} // namespace quorlen
