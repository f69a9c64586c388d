#pragma once
// Qt's own texts (its boxes' buttons, its file, folder, font and colour pickers) in the interface
// language. What this object installed stays in the application while it lives.
#include <QString>
#include <memory>

#include "shell/UiLanguage.h"

class QTranslator;

namespace quorlen {

class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Replaces what was installed before with Qt's catalogue for `language` (none for English). False
    // when the catalogue cannot be loaded: Qt's texts then stay English.
    bool Apply(UiLanguage language);

    // The name of Qt's catalogue for `language`; empty for English, whose texts Qt carries itself.
    static QString CatalogueName(UiLanguage language);

private:
    void removeInstalled();

    std::unique_ptr<QTranslator> m_installed; // Qt's catalogue
    std::unique_ptr<QTranslator> m_missing;   // the few texts it lacks
};

} // namespace quorlen
