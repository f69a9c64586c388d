#pragma once
// Qt's own texts (its boxes' buttons, its file, folder, font and colour pickers) in the interface
// language, and its locale too: the pickers' sizes, dates and file kinds read as the interface does, not
// as the desktop's language would have them. What this object installed stays in the application while it
// lives.
#include <QLocale>
#include <QString>
#include <memory>

#include "shell/UiLanguage.h"

class QObject;
class QTranslator;

namespace quorlen {

class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Replaces what was installed before with Qt's catalogue for `language` (none for English) and makes
    // its locale the default. False when the catalogue cannot be loaded: Qt's texts then stay English.
    bool Apply(UiLanguage language);

    // The name of Qt's catalogue for `language`; empty for English, whose texts Qt carries itself.
    static QString CatalogueName(UiLanguage language);
    // The locale of `language`.
    static QLocale LocaleOf(UiLanguage language);

private:
    void removeInstalled();

    std::unique_ptr<QTranslator> m_installed; // Qt's catalogue
    std::unique_ptr<QTranslator> m_missing;   // the few texts it lacks
    const QLocale m_previousLocale;           // the default before, put back at the end
    std::unique_ptr<QObject> m_fileDialogs;   // gives each file picker the interface's locale
};

} // namespace quorlen
