#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <memory>

#include "app/ui/QtUiNotifier.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorlen Controller"));
    auto notifier = std::make_shared<quorlen::QtUiNotifier>();
    quorlen::SetUiNotifier(notifier);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorlen Controller"));
    window.setCentralWidget(new QLabel(QStringLiteral("Quorlen Controller")));
    window.resize(1024, 768);
    notifier->SetOwner(&window);
    window.show();
    const int rc = app.exec();
    quorlen::SetUiNotifier(nullptr);
    return rc;
}
