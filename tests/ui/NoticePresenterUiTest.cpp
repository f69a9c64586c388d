// The program's presenter: a worker's notices reach the GUI thread without holding the worker, one box at
// a time and in the order they were posted; a notice posted on the GUI thread is shown at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Notice.h"
#include "widgets/NoticePresenter.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

// Records the boxes and, while the first one is open, lets the GUI thread's event loop run as a modal
// box does.
class ModalNotifier : public UiNotifier {
public:
    int Present(const Notice& notice) override {
        ++m_depth;
        m_deepest = std::max(m_deepest, m_depth);
        texts.push_back(NoticeText(notice));
        if (texts.size() == 1) {
            QApplication::processEvents();
        }
        --m_depth;
        return kIdOk;
    }

    std::vector<std::string> texts;
    int Deepest() const { return m_deepest; }

private:
    int m_depth = 0;
    int m_deepest = 0;
};

TEST(NoticePresenterUi, WorkerNoticesComeOneBoxAtATimeInOrder) {
    auto notifier = std::make_shared<ModalNotifier>();
    const auto previous = SetUiNotifier(notifier);
    {
        QObject gui;
        NoticePresenter presenter([&gui](std::function<void()> call) {
            QMetaObject::invokeMethod(&gui, std::move(call), Qt::QueuedConnection);
        });
        std::thread worker([] {
            for (const char* text : {"first", "second", "third"}) {
                PostNotice(Notice{text});
            }
        });
        worker.join();
        EXPECT_TRUE(notifier->texts.empty()) << "the worker went on without waiting for a box";
        for (int i = 0; i < 100 && notifier->texts.size() < 3; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(notifier->texts, (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_EQ(notifier->Deepest(), 1) << "no box opened over another";

        PostNotice(Notice{"on the GUI thread"});
        EXPECT_EQ(notifier->texts.back(), "on the GUI thread");
    }
    SetUiNotifier(previous);
}

} // namespace
} // namespace quorlen
