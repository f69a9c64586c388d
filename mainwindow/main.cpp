#include <QApplication>

#include "mainwindow/QtAppHost.h"
#include "shell/SarnovaApp.h"

int main(int argc, char** argv) {
    quorlen::QtAppHost::ChooseEventLoop();
    QApplication application(argc, argv);
    quorlen::QtAppHost host;
    quorlen::CSarnovaApp app(host);
    return app.Run();
}
