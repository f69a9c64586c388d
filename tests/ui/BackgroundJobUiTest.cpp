// Background jobs with the real GUI thread: results by queued call, the Qt busy popup run from the GUI
// thread while the work waits for it to be up, and a quit that overtakes a job the GUI is waiting for.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "WindowScript.h"
#include "platform/BackgroundJob.h"
#include "platform/BusyPopup.h"
#include "platform/HandOffMark.h"
#include "platform/Workers.h"
#include "widgets/EventLoop.h"
#include "widgets/JobLoop.h"
#include "widgets/QtBusyPopup.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

class BackgroundJobUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGuiThread([this](std::function<void()> call) {
            QMetaObject::invokeMethod(&m_receiver, MarkHandOff(std::move(call)), Qt::QueuedConnection);
        });
        m_previousPopup = SetBusyPopup(m_popup);
    }
    void TearDown() override {
        StopAllWorkers();
        EndClosing();
        SetBusyPopup(m_previousPopup);
        SetGuiThread({});
    }

    QObject m_receiver;
    std::shared_ptr<QtBusyPopup> m_popup = std::make_shared<QtBusyPopup>();
    std::shared_ptr<BusyPopup> m_previousPopup;
};

TEST_F(BackgroundJobUiTest, TheGuiKeepsHandlingEventsUntilTheResultIsBack) {
    BackgroundJob job("search");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    std::atomic<bool> release{false};
    QTimer::singleShot(50, [&] { release = true; });
    const std::optional<int> result = RunJobWhileHandlingEvents<int>(job, [&](JobControl&) {
        while (!release) {
            std::this_thread::sleep_for(1ms);
        }
        return 7;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 7);
    EXPECT_GT(ticks, 0) << "the GUI thread handled events while the job ran";
    EXPECT_FALSE(job.Running());
}

// The popup's modal loop runs on the GUI thread that asked for it; the job's close reaches it.
TEST_F(BackgroundJobUiTest, APopupJobRunFromTheGuiThreadReturnsWithItsResult) {
    BackgroundJob job("transfer");
    job.SetPopup("Reading");
    std::atomic<bool> sawPopupUp{false};
    const std::optional<int> result = job.Run<int>([&](JobControl& c) {
        sawPopupUp = GetBusyPopup()->IsBusyDialogVisible();
        c.SetProgress("Done");
        return 3;
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 3);
    EXPECT_TRUE(sawPopupUp);
    EXPECT_FALSE(m_popup->IsBusyDialogVisible());
}

TEST_F(BackgroundJobUiTest, AQuitWhileTheGuiWaitsForAJobEndsTheWaitAndStopsTheJob) {
    BackgroundJob job("stuck");
    bool done = false;
    QTimer::singleShot(20, [] {
        BeginClosing();
        StopAllWorkers();
    });
    const bool finished = RunJobWhileHandlingEvents(job, [&](JobControl& c) {
        while (c.Pause(1h)) {
        }
        done = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(done) << "the work saw the cancel and ended";
    EXPECT_FALSE(job.Running());
}

// A dialog opened from a queued call whose reply was already queued behind it: the dialog's own loop
// gets the reply, as it would any later one (a loop that waited for something else to be posted first
// left the dialog reading the device for good).
TEST_F(BackgroundJobUiTest, AResultQueuedBehindACallThatRunsAModalLoopReachesThatLoop) {
    bool replied = false;
    bool repliedInside = false;
    bool innerRan = false;
    ASSERT_TRUE(PostToGuiThread([&] {
        innerRan = true;
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (replied) {
                loop.quit();
            }
        });
        look.start(5);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(3000);
        loop.exec();
        repliedInside = replied;
    }));
    ASSERT_TRUE(PostToGuiThread([&] { replied = true; }));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return innerRan && replied; }, 10000));
    EXPECT_TRUE(repliedInside);
}

// The program and these tests make their application through one helper: on the loop that passes the test
// above.
TEST(EventLoopTest, TheApplicationRunsOnTheProgramsEventLoop) {
    EXPECT_TRUE(OnTheProgramsEventLoop()) << QAbstractEventDispatcher::instance()->metaObject()->className();
}

} // namespace
} // namespace quorlen
