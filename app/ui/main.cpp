#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <memory>

#include "app/AppSession.h"
#include "app/ui/QtUiNotifier.h"
#include "platform/CrashHandler.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // SIGINT/SIGTERM ask for an orderly quit; fatal signals leave a crash report.
    quorlen::InstallCrashHandler(
        [] { QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection); });
    QApplication::setApplicationDisplayName(QStringLiteral("Quorlen Controller"));
    auto notifier = std::make_shared<quorlen::QtUiNotifier>();
    quorlen::SetUiNotifier(notifier);

    quorlen::PrepareLanguage();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorlen Controller"));
    window.setCentralWidget(new QLabel(QStringLiteral("Quorlen Controller")));
    window.resize(1024, 768);
    notifier->SetOwner(&window);
    window.show();
    const int rc = app.exec();

    quorlen::SaveSessionAtExit();
    quorlen::SetUiNotifier(nullptr);
    return rc;
}
