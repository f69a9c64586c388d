// Qt's own pickers in the interface language: a file picker's sizes and dates read as the interface writes
// them, whatever the desktop's locale.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/QtTranslations.h"

namespace quorlen {
namespace {

struct Shown {
    QString size;
    QString date;
};

// The size and date columns the picker shows for `file` in `folder`.
Shown shownInPicker(const QString& folder, const QString& file) {
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    Shown shown;
    const auto* columns = dialog.proxyModel();
    EXPECT_NE(columns, nullptr);
    if (columns == nullptr) {
        return shown;
    }
    const auto* files = qobject_cast<const QFileSystemModel*>(columns->sourceModel());
    const QModelIndex source = files->index(folder + QLatin1Char('/') + file);
    // The model learns a file's details on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files->size(source) > 0; }, 10000));
    shown.size = columns->mapFromSource(source.siblingAtColumn(1)).data().toString();
    shown.date = columns->mapFromSource(source.siblingAtColumn(3)).data().toString();
    dialog.hide();
    return shown;
}

TEST(QtTranslationsTest, AFilePickerWritesSizesAndDatesInTheInterfacesLocale) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("twelve bytes");
    file.close();
    const QDateTime modified = QFileInfo(file).lastModified();
    const QLocale before;
    {
        QtTranslations translations;
        for (const UiLanguage language :
             {UiLanguage::Default, UiLanguage::TraditionalChinese, UiLanguage::English}) {
            ASSERT_TRUE(translations.Apply(language));
            const QLocale locale = QtTranslations::LocaleOf(language);
            SCOPED_TRACE(locale.name().toStdString());
            EXPECT_EQ(QLocale(), locale);
            const Shown shown = shownInPicker(folder.path(), QStringLiteral("notes.txt"));
            EXPECT_EQ(shown.size, locale.formattedDataSize(12));
            EXPECT_EQ(shown.date, locale.toString(modified, QLocale::ShortFormat));
            if (language != UiLanguage::English) {
                EXPECT_FALSE(shown.size.contains(QStringLiteral("bytes"))) << shown.size.toStdString();
            }
        }
    }
    EXPECT_EQ(QLocale(), before) << "the default goes back with the translations";
}

} // namespace
} // namespace quorlen
