/*
 * Base fixture for the link tests. SetUp starts from the loopback waits with a 300 ms save wait, a
 * 1 ms raw retry pause and quick serial polling, installs a recording notifier and points the log
 * at the disconnected-link path. TearDown puts the earlier notifier back and returns to the
 * default waits. CommonLog flushes that log and reads the file.
 */
#pragma once
// Shared set-up of the link tests: a fresh data home, short waits, a recording notifier and the common
// communication log.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "SimLinkSupport.h"
#include "base/LogManager.h"
#include "platform/Waits.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace quorlen::test {

class LinkTest : public DataHomeTest {
protected:
    void SetUp() override {
        Waits w = LoopbackWaits();
        w.saveExchange = std::chrono::milliseconds(300);
        w.rawRetryPause = std::chrono::milliseconds(1);
        w.serialPoll = std::chrono::milliseconds(2);
        w.serialPollCount = 150;
        w.serialWritePause = std::chrono::milliseconds(0);
        SetWaits(w);
        // The earlier notifier is kept so TearDown can put it back; until then every user message
        // lands in m_notifier, where tests count it.
        m_previousNotifier = SetUiNotifier(m_notifier);
        GetLogManager()->SetPath(CLogManager::DisconnectedPath());
    }

    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        SetWaits(Waits{});
    }

    std::string CommonLog() const {
        // Flushed first so lines the logger still holds in memory are in the file before it is
        // read.
        CLogManager::Flush();
        return ReadBytes(CLogManager::DisconnectedPath());
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

} // namespace quorlen::test
