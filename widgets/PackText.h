#pragma once
// Window texts from the language pack, as Qt text: the one helper every dialog uses.
#include <QString>

#include <string>

#include "base/LangText.h"

namespace quorlen {

// The pack's text under [section] key; `fallback` when the pack has none.
inline QString PackText(const char* section, const char* key, const char* fallback = nullptr) {
    const std::string text = GetLangText(section, key);
    return text.empty() && fallback != nullptr ? QString::fromUtf8(fallback) : QString::fromStdString(text);
}

// One section's texts: `const PackSection lang{"LoginDlg"};` and then `lang("strUser")`.
class PackSection {
public:
    constexpr explicit PackSection(const char* section) : m_section(section) {}
    QString operator()(const char* key, const char* fallback = nullptr) const {
        return PackText(m_section, key, fallback);
    }

private:
    const char* m_section;
};

} // namespace quorlen
