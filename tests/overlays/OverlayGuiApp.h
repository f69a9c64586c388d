#pragma once
// Drawing text needs a GUI application; the overlay tests make one, offscreen, on first use.
#include <QGuiApplication>
#include <memory>

#include "widgets/EventLoop.h"

namespace quorlen::test {

inline void EnsureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "test_overlays";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = MakeGuiApplication(argc, argv);
}

} // namespace quorlen::test
