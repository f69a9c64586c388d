#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "NestedLoops.h"
#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {
namespace {

using test::InModalLoop;
using test::RunInMainLoop;

TEST(DeleteWhenUnwoundTest, AnObjectRetiredInsideADialogOutlivesTheHandlerThatOpenedIt) {
    QPointer<QWidget> widget = new QWidget;
    bool aliveAfterDialog = false;
    bool aliveAfterDialogLoop = false;
    RunInMainLoop(
        [&] {
            InModalLoop([&] {
                DeleteWhenUnwound(widget);
                aliveAfterDialogLoop = true;
            });
            // The handler that opened the dialog goes on with the widget.
            aliveAfterDialog = !widget.isNull();
        },
        [&] { return widget.isNull(); });
    EXPECT_TRUE(aliveAfterDialogLoop);
    EXPECT_TRUE(aliveAfterDialog);
    EXPECT_TRUE(widget.isNull()) << "deleted once the main loop was idle again";
}

TEST(DeleteWhenUnwoundTest, WithoutAnInnerLoopItIsAnOrdinaryDeferredDeletion) {
    QPointer<QObject> object = new QObject;
    bool aliveInHandler = false;
    RunInMainLoop(
        [&] {
            DeleteWhenUnwound(object);
            aliveInHandler = !object.isNull();
        },
        [&] { return object.isNull(); });
    EXPECT_TRUE(aliveInHandler);
    EXPECT_TRUE(object.isNull());
    DeleteWhenUnwound(nullptr); // nothing to do
}

TEST(DeleteWhenUnwoundTest, AParentDeletedFirstTakesTheRetiredChildAlong) {
    auto* parent = new QWidget;
    QPointer<QWidget> child = new QWidget(parent);
    bool idleAfter = false;
    RunInMainLoop(
        [&] {
            InModalLoop([&] {
                DeleteWhenUnwound(child);
                delete parent;
            });
            // The main loop goes idle with nothing left to delete.
            QTimer::singleShot(0, [&] { idleAfter = true; });
        },
        [&] { return idleAfter; });
    EXPECT_TRUE(child.isNull());
}

TEST(DeleteWhenUnwoundTest, AnObjectOfAnotherThreadIsLeftToItsOwnLoop) {
    QThread worker;
    worker.start();
    QPointer<QObject> object = new QObject;
    object->moveToThread(&worker);
    RunInMainLoop([&] { InModalLoop([&] { DeleteWhenUnwound(object); }); }, [&] { return object.isNull(); });
    EXPECT_TRUE(object.isNull());
    worker.quit();
    worker.wait();
}

} // namespace
} // namespace quorlen
