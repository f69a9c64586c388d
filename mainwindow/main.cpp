#include <QApplication>

#include "mainwindow/QtAppHost.h"
#include "shell/SarnovaApp.h"
#include "widgets/EventLoop.h"

int main(int argc, char** argv) {
    quorlen::ChooseEventLoop();
    QApplication application(argc, argv);
    quorlen::QtAppHost host;
    quorlen::CSarnovaApp app(host);
    return app.Run();
}
