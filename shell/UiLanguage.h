#pragma once
// Which variant of the built-in window texts and layouts later windows use. The language packs give the
// texts; this choice covers what the packs do not (for instance fixed-language layouts).
#include <optional>
#include <string>

namespace quorlen {

enum class UiLanguage {
    Default,           // the program's own (Simplified Chinese) variant
    English,           // United States English
    TraditionalChinese // Chinese (Taiwan)
};

// The variant a language-list entry asks for: "英文" or "english" (any case) give English, "繁體" gives
// Traditional Chinese; any other name asks for no change.
std::optional<UiLanguage> UiLanguageForName(const std::string& languageName);

UiLanguage GetUiLanguage();
void SetUiLanguage(UiLanguage language);

// A fixed text that the language packs do not carry, in the form of the current variant (UTF-8).
std::string TemplateString(const char* english, const char* simplified, const char* traditional);

} // namespace quorlen
