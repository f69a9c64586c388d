#include <QApplication>

#include "mainwindow/QtAppHost.h"
#include "shell/SarnovaApp.h"
#include "widgets/EventLoop.h"

// The application object is declared first so that it outlives the host and the app, which are
// destroyed before it.
int main(int argc, char** argv) {
    const std::unique_ptr<QApplication> application = quorlen::MakeApplication(argc, argv);
    quorlen::QtAppHost host;
    quorlen::CSarnovaApp app(host);
    return app.Run();
}
