/*
 * Keeps the chosen interface variant in one atomic that any thread can read, maps language-list
 * names to variants, and picks one of three fixed texts by that variant.
 */
#include "shell/UiLanguage.h"

#include <algorithm>
#include <atomic>

namespace quorlen {

namespace {

std::atomic<UiLanguage> g_uiLanguage{UiLanguage::Default};

} // namespace

std::optional<UiLanguage> UiLanguageForName(const std::string& languageName) {
    std::string lower = languageName;
    // Only ASCII A-Z are lowered. The bytes of multibyte UTF-8 names pass unchanged, so the
    // Chinese names are compared byte for byte. Using unsigned char keeps high bytes from turning
    // negative.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "英文" || lower == "english") {
        return UiLanguage::English;
    }
    // Only the traditional spelling; the default list's "繁体" leaves the choice unchanged.
    if (lower == "繁體") {
        return UiLanguage::TraditionalChinese;
    }
    return std::nullopt;
}

UiLanguage GetUiLanguage() {
    return g_uiLanguage.load();
}

void SetUiLanguage(UiLanguage language) {
    g_uiLanguage.store(language);
}

std::string TemplateString(const char* english, const char* simplified, const char* traditional) {
    switch (g_uiLanguage.load()) {
    case UiLanguage::English:
        return english;
    case UiLanguage::TraditionalChinese:
        return traditional;
    // Default, and any value not listed, gives the simplified text.
    default:
        return simplified;
    }
}

} // namespace quorlen
