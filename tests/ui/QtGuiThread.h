#pragma once
// The test thread as the program's GUI thread: the replies of the link's calls come through Qt's event
// loop as in the program, and an exchange started on it stops the test (link/GuiThreadExchange.cpp).
// A fixture installs it in SetUp and removes it in TearDown; a test declares one for its own scope.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "platform/BackgroundJob.h"
#include "platform/HandOffMark.h"

namespace quorlen::test {

// Every reply of the link's calls has come (or was dropped).
inline bool LinkCallsSettled() {
    return GetCommunicateManager()->Calls().Outstanding() == 0;
}

// Processes events until the link's calls have answered; false when they did not within the guard.
inline bool WaitForLinkCalls(int guardMs = 10000) {
    return QTest::qWaitFor(LinkCallsSettled, guardMs);
}

class QtGuiThread {
public:
    QtGuiThread() = default;
    ~QtGuiThread() { Remove(); }
    QtGuiThread(const QtGuiThread&) = delete;
    QtGuiThread& operator=(const QtGuiThread&) = delete;

    void Install() {
        SetGuiThread([](std::function<void()> call) {
            QMetaObject::invokeMethod(qApp, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
        m_installed = true;
    }
    // Once every reply is in: a reply must not reach the next test.
    void Remove() {
        if (!m_installed) {
            return;
        }
        EXPECT_TRUE(WaitForLinkCalls()) << "a reply of the link's calls is still out";
        SetGuiThread({});
        m_installed = false;
    }

private:
    bool m_installed = false;
};

} // namespace quorlen::test
