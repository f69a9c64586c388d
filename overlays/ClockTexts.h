#pragma once
// The fixed texts of the clock dialogs. They follow the interface language the login set, not the
// program's language pack: English for English, Chinese for Traditional Chinese; with the default choice
// the language of the desktop session (as the system's locale settings name it) decides, Chinese when
// that language is Chinese, English otherwise.
#include <map>
#include <string>
#include <vector>

#include "shell/UiLanguage.h"

namespace quorlen {

bool ClockTextsInChinese(UiLanguage form);

// Time-zone id 1 to 8 -> name.
std::map<int, std::string> ClockTimeZoneNames(bool chinese);
// Display modes 0 to 3.
std::vector<std::string> ClockDisplayEntries(bool chinese);
// Tab 0 the picture page, tab 1 the text page.
std::vector<std::string> ClockTabCaptions(bool chinese);

// Picture page: background transparency 0 to 1, transparency 0 to 2.
std::vector<std::string> ClockImageBackTransparencyEntries(bool chinese);
std::vector<std::string> ClockImageTransparencyEntries(bool chinese);
// Text page: format 0 to 4, background transparency 0 to 1, text transparency 0 to 2.
std::vector<std::string> ClockTextFormatEntries(bool chinese);
std::vector<std::string> ClockTextBackTransparencyEntries(bool chinese);
std::vector<std::string> ClockTextTransparencyEntries(bool chinese);

// The success notice of the save buttons and position sets; it follows the program's own variant.
std::string ClockSetSuccessText();

} // namespace quorlen
