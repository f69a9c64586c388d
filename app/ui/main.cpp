/*
 * Creates the Qt application, then the host and app that run on it, and returns Run's result as
 * the process exit code.
 */
#include <QApplication>

#include "app/SarnovaApp.h"
#include "app/ui/QtAppHost.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quorlen::QtAppHost host;
    quorlen::CSarnovaApp app(host);
    return app.Run();
}
