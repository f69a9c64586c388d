#include "mainwindow/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorlen {

namespace {

// What Qt's catalogues lack: the kinds a file dialog's type column shows.
class MissingQtTexts : public QTranslator {
public:
    explicit MissingQtTexts(bool traditional) : m_traditional(traditional) {}

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct Text {
            const char* english;
            const char* simplified;
            const char* traditional;
        };
        static constexpr Text kTexts[] = {
            {"Drive", "驱动器", "磁碟機"},
            {"Folder", "文件夹", "資料夾"},
            {"Unknown", "未知", "未知"},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        for (const Text& t : kTexts) {
            if (qstrcmp(sourceText, t.english) == 0) {
                return QString::fromUtf8(m_traditional ? t.traditional : t.simplified);
            }
        }
        return {};
    }

private:
    bool m_traditional;
};

} // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    removeInstalled();
}

QString QtTranslations::CatalogueName(UiLanguage language) {
    switch (language) {
    case UiLanguage::English:
        return {};
    case UiLanguage::TraditionalChinese:
        return QStringLiteral("qtbase_zh_TW");
    default:
        return QStringLiteral("qtbase_zh_CN");
    }
}

bool QtTranslations::Apply(UiLanguage language) {
    removeInstalled();
    const QString name = CatalogueName(language);
    if (name.isEmpty()) {
        return true;
    }
    m_missing = std::make_unique<MissingQtTexts>(language == UiLanguage::TraditionalChinese);
    QCoreApplication::installTranslator(m_missing.get());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    m_installed = std::move(translator);
    return true;
}

void QtTranslations::removeInstalled() {
    for (std::unique_ptr<QTranslator>* t : {&m_installed, &m_missing}) {
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    }
}

} // namespace quorlen
