#include "widgets/EventLoop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstring>

namespace quorlen {

namespace {

// Read when the application object is made.
void chooseEventLoop() {
    qputenv("QT_NO_GLIB", "1");
}

} // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    chooseEventLoop();
    return std::make_unique<QApplication>(argc, argv);
}

std::unique_ptr<QGuiApplication> MakeGuiApplication(int& argc, char** argv) {
    chooseEventLoop();
    return std::make_unique<QGuiApplication>(argc, argv);
}

bool OnTheProgramsEventLoop() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Qt names its glib dispatchers after glib (QEventDispatcherGlib, QPAEventDispatcherGlib).
    return dispatcher != nullptr && std::strstr(dispatcher->metaObject()->className(), "Glib") == nullptr;
}

} // namespace quorlen
