// UI tests drive real widgets on the offscreen platform; one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "shell/LinkNoticePresenter.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // As the program does at start: the link's notices reach the operator through the notifier.
    quorlen::InstallLinkNoticePresenter();
    return RUN_ALL_TESTS();
}
