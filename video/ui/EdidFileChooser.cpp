/*
 * Converts pipe-separated file filters to Qt name filters and runs a non-native open-file dialog
 * for a CInputManager file request. InstallEdidFileChooser hands CInputManager a chooser that
 * always runs that dialog on the GUI thread. Called on the GUI thread, the chooser asks directly.
 * From another thread, it posts the dialog to the application object and blocks until
 * HandOffAndWait returns. A missing application, a cancelled dialog or an empty selection all give
 * no path.
 */
#include "video/ui/EdidFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include "platform/HandOff.h"
#include "platform/HandOffMark.h"

namespace quorlen {

QString ToQtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Pairs are read two at a time, and an odd trailing part is ignored: "a|*.a|" splits into "a",
    // "*.a" and "", so only the first pair is used.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString caption = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // A caption without patterns could match nothing.
        if (patterns.isEmpty()) {
            continue;
        }
        // Qt separates patterns with spaces, so "*.bmp;*.png" becomes "*.bmp *.png".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A caption that already contains '(' is taken as it stands; otherwise "dat File" with
        // "*.dat" becomes "dat File (*.dat)".
        filters << (caption.contains(QLatin1Char('('))
                        ? caption
                        : caption + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    // ";;" is the separator between filters in a Qt name filter string.
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> ChooseFileToOpen(const CInputManager::FileDialogRequest& request,
                                                      QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("openFileDlg"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The same dialog on every desktop, and one the tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ToQtFileFilter(request.filter));
    QString suffix = QString::fromStdString(request.defaultExtension);
    // QFileDialog takes the default suffix without its dot, so ".dat" becomes "dat".
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QString::fromStdString(request.defaultName));
    // exec blocks until the dialog closes; only an accepted dialog with at least one selected file
    // yields a path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void InstallEdidFileChooser(QWidget* parent) {
    CInputManager::SetEdidFileChooser(
        [parent = QPointer<QWidget>(parent)](const CInputManager::FileDialogRequest& request) {
            std::optional<std::filesystem::path> chosen;
            auto ask = [&] { chosen = ChooseFileToOpen(request, parent); };
            QCoreApplication* app = QCoreApplication::instance();
            // Without an application object no dialog can run, so the request gets no path.
            if (!app) {
                return chosen;
            }
            // A dialog lives on the GUI thread only.
            if (QThread::currentThread() == app->thread()) {
                ask();
            } else {
                // A quit ends the wait with nothing chosen.
                const auto post = [app](std::function<void()> call) {
                    QMetaObject::invokeMethod(app, MarkHandOff(std::move(call)), Qt::QueuedConnection);
                };
                using Chosen = std::optional<std::filesystem::path>;
                // request and parent are copied into the handed-off call, which runs on the GUI
                // thread while this thread waits; an empty outer result becomes no choice.
                chosen = HandOffAndWait<Chosen>(post, [request, parent] {
                             return ChooseFileToOpen(request, parent);
                         }).value_or(std::nullopt);
            }
            return chosen;
        });
}

} // namespace quorlen
