#pragma once
// The test thread as the GUI thread of the window's device commands: they go out through the link's calls
// and their answers come back to the test thread when it runs them, as they come to the program's window.
// An exchange started on the test thread meanwhile stops the test, as it would stop the program.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "support/GuiQueue.h"

namespace quorlen::test {

class WindowCallsThread {
public:
    // Once the link is connected (connecting exchanges on the calling thread).
    void Install() { m_gui.emplace(); }
    // Runs the answers that came until every call of the link's has answered; false when they did not
    // within the guard.
    bool Settle() {
        return !m_gui || m_gui->RunUntil([] { return GetCommunicateManager()->Calls().Outstanding() == 0; },
                                         std::chrono::seconds(10));
    }
    // Before the link goes: no answer may reach the next test.
    void Remove() {
        EXPECT_TRUE(Settle()) << "a reply of the link's calls is still out";
        m_gui.reset();
    }

private:
    std::optional<GuiQueue> m_gui;
};

} // namespace quorlen::test
