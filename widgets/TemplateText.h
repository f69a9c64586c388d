#pragma once
// Fixed window texts that the language packs do not carry: one per user-interface variant.
#include <QString>

#include "shell/UiLanguage.h"

namespace quorlen {

inline QString TemplateText(const char* english, const char* simplified, const char* traditional) {
    switch (GetUiLanguage()) {
    case UiLanguage::English:
        return QString::fromUtf8(english);
    case UiLanguage::TraditionalChinese:
        return QString::fromUtf8(traditional);
    default:
        return QString::fromUtf8(simplified);
    }
}

} // namespace quorlen
