/*
 * Checks that QtUiNotifier::Present shows a message box and returns the id of the pressed button,
 * both when asked from a worker thread and from the GUI thread. answerNextBox polls every 5 ms for
 * a visible QMessageBox, records its text and clicks the chosen button.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "widgets/QtUiNotifier.h"

namespace quorlen {
namespace {

// Presses `button` on the first message box that appears.
void answerNextBox(QMessageBox::StandardButton button, QString* seenText) {
    // The timer is heap-allocated because it must outlive this call; it deletes itself with
    // deleteLater after answering once.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, seenText] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *seenText = box->text();
                box->button(button)->click();
                timer->stop();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(5);
}

TEST(QtUiNotifier, WorkerThreadBoxRunsOnGuiThreadAndReturnsAnswer) {
    QtUiNotifier notifier;
    QString seen;
    answerNextBox(QMessageBox::No, &seen);
    // Polled by this thread while the worker writes it.
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = notifier.Present(Notice("Overwrite?", {}, MsgIcon::Question).Asking(MsgButtons::YesNo));
    });
    // The GUI thread must keep handling events so the worker's box can appear and be answered; the
    // loop ends once the worker has stored a nonzero id.
    while (answer.load() == 0) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(answer.load(), kIdNo);
    EXPECT_EQ(seen, QStringLiteral("Overwrite?"));
}

TEST(QtUiNotifier, GuiThreadBoxAnswersDirectly) {
    QtUiNotifier notifier;
    QString seen;
    answerNextBox(QMessageBox::Ok, &seen);
    // On the GUI thread the box runs directly, and the polling timer answers it from inside the
    // box's own loop.
    EXPECT_EQ(notifier.Present(Notice("\xE5\xA4\xB1\xE8\xB4\xA5", {}, MsgIcon::Error)), kIdOk);
    EXPECT_EQ(seen, QString::fromUtf8("\xE5\xA4\xB1\xE8\xB4\xA5"));
}

} // namespace
} // namespace quorlen
