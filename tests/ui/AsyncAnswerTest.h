#pragma once
// The UI tests of paths that must not wait for the device: the device answers late or not at all, the
// program's GUI thread is Qt's event loop, and the test checks that the loop keeps running meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

#include "DeviceUiTest.h"
#include "link/LinkCalls.h"

namespace quorlen::test {

enum class Answer { Silent, Late };

inline const char* AnswerName(Answer answer) {
    return answer == Answer::Silent ? "silent" : "2 s late";
}

class AsyncAnswerTest : public DeviceUiTest {
protected:
    // The device's own wait for an answer; a late answer comes well within it.
    static constexpr std::chrono::milliseconds kExchangeWait{2500};
    // How late a late answer comes.
    static constexpr std::chrono::milliseconds kLateAnswer{2000};

    // Short waits with the exchange wait above, the device connected, replies through Qt's loop.
    void SetUp() override {
        DeviceUiTest::SetUp();
        Waits w = GetWaits();
        w.exchange = kExchangeWait;
        SetWaits(w);
        UseQtGuiThread();
        // Another control of the window, as a ribbon tab is.
        m_button.setText(QStringLiteral("Other tab"));
        m_button.show();
    }
    void TearDown() override {
        m_button.hide();
        DeviceUiTest::TearDown();
    }

    // Runs `edit` from the event loop, then posts a zero-delay timer: true when the edit and the events it
    // queued returned long before any answer could come (a late answer takes 2 s, a silent device the
    // exchange wait), and the timer, posted while the device has still not answered, then fired long
    // before it too. Neither can happen while the window waits for the device. Both bounds are half the
    // late answer, not a speed figure: a loaded sanitized build may take a few hundred milliseconds for
    // the edit's own work (building a dialog, its layout and paint) or for the next turn of the loop.
    static bool LoopKeepsRunningThrough(const std::function<void()>& edit) {
        bool returnedAtOnce = false;
        bool fired = false;
        QElapsedTimer posted;
        QTimer::singleShot(0, [&] {
            QElapsedTimer editing;
            editing.start();
            edit();
            // Its layout and paint, queued behind it (a popup or an answer it posted still waits).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            returnedAtOnce = editing.elapsed() < kLateAnswer.count() / 2;
            posted.start();
            QTimer::singleShot(0, [&] { fired = posted.elapsed() < kLateAnswer.count() / 2; });
        });
        (void)QTest::qWaitFor(
            [&] { return fired || (posted.isValid() && posted.elapsed() >= kLateAnswer.count() / 2); },
            10000);
        QCoreApplication::processEvents();
        return returnedAtOnce && fired;
    }

    // The other control takes a click while the device has not answered.
    void SecondClickIsTaken() {
        QSignalSpy clicked(&m_button, &QPushButton::clicked);
        QTest::mouseClick(&m_button, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_GT(GetCommunicateManager()->Calls().Outstanding(), 0U);
    }

    // A silent device ended the link; the next case starts on a new one.
    static void Relink(DeviceSimulator& sim) {
        if (!GetCommunicateManager()->IsConnected()) {
            ASSERT_EQ(GetCommunicateManager()->Connect("127.0.0.1", 0), 1);
        }
        sim.ClearRequests();
    }

    static void Fault(DeviceSimulator& sim, Answer answer, const std::string& code) {
        if (answer == Answer::Silent) {
            sim.InjectFault(SimFault::Silence, code);
        } else {
            sim.InjectFault(SimFault::Delay, code, std::to_string(kLateAnswer.count()));
        }
    }

    static bool Settled() { return GetCommunicateManager()->Calls().Outstanding() == 0; }

    // A case of its own: the link up again, no notice shown yet, and `code` answered as `answer` says.
    void Start(DeviceSimulator& sim, Answer answer, const std::string& code) {
        Relink(sim);
        m_notifier->Clear();
        Fault(sim, answer, code);
    }

    QPushButton m_button;
};

} // namespace quorlen::test
