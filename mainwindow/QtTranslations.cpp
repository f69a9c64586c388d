/*
 * Puts Qt's own texts and its locale in the interface language. Apply first removes what an
 * earlier call installed and sets the default locale. It then installs a small translator for the
 * file-kind words Qt's catalogues lack and, over it, Qt's catalogue from its translations folder.
 * The destructor removes both and restores the earlier default locale. Apart from that, an
 * application-wide event filter gives each Qt file dialog a proxy model that writes sizes and
 * dates in that default locale.
 */
#include "mainwindow/QtTranslations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorlen {

namespace {

// What Qt's catalogues lack: the kinds a file dialog's type column shows.
class MissingQtTexts : public QTranslator {
public:
    explicit MissingQtTexts(bool traditional) : m_traditional(traditional) {}

    // A QTranslator with no file loaded reports itself empty; this one carries its texts in code,
    // so it says it is not.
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
        // Only the file icon provider's context is answered. An empty string for anything else
        // lets Qt try the next translator and, failing that, use the English source.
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

// Qt's file model writes sizes and dates in the desktop's locale (QLocale::system), whatever the
// program's: these two columns follow the default locale, which the interface language sets.
class LocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        // In QFileSystemModel column 1 is the size and column 3 the modification date. QLocale()
        // is the default locale, which Apply sets. Folders get no size at all.
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

class FileDialogLocale : public QObject {
public:
    FileDialogLocale() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish reaches a widget before it is first shown, so the proxy is in place before the
        // dialog lists any file. A dialog that already has a proxy model keeps it, and returning
        // false lets every event go on as usual.
        if (event->type() == QEvent::Polish) {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog != nullptr && dialog->proxyModel() == nullptr) {
                dialog->setProxyModel(new LocaleFileColumns(dialog));
            }
        }
        return false;
    }
};

} // namespace

QtTranslations::QtTranslations() : m_fileDialogs(std::make_unique<FileDialogLocale>()) {}

QtTranslations::~QtTranslations() {
    // Translators come out before the locale goes back; m_previousLocale holds the default as it
    // was when this object was constructed.
    removeInstalled();
    QLocale::setDefault(m_previousLocale);
}

QLocale QtTranslations::LocaleOf(UiLanguage language) {
    switch (language) {
    case UiLanguage::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case UiLanguage::TraditionalChinese:
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    default:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    }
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
    // A second Apply replaces rather than stacks. For example, English after Traditional Chinese
    // removes both translators, sets the US English locale and returns true without loading
    // anything.
    removeInstalled();
    QLocale::setDefault(LocaleOf(language));
    const QString name = CatalogueName(language);
    if (name.isEmpty()) {
        return true;
    }
    // Qt searches the most recently installed translator first. This one is installed before the
    // catalogue, so it only answers what the catalogue leaves untranslated. It stays installed
    // even when the catalogue then fails to load.
    m_missing = std::make_unique<MissingQtTexts>(language == UiLanguage::TraditionalChinese);
    QCoreApplication::installTranslator(m_missing.get());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // The member takes the translator only after a successful load; on failure the local one is
    // destroyed without ever having been installed.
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
