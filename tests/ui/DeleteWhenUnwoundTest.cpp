/*
 * Tests DeleteWhenUnwound, which retires an object for deletion later. Inside a nested modal loop
 * the object survives until the handler that opened that loop has returned and the main loop runs
 * again. Without an inner loop it behaves as a plain deferred deletion. A parent deleted first
 * takes the retired child with it, and an object living on another thread is deleted by that
 * thread's own loop. Each test passes RunInMainLoop a body and a stop condition, and uses
 * InModalLoop to nest a loop inside the body.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractEventDispatcher>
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
    // What the loop did meanwhile, told when the widget outlives the run (seen once, under load, in a
    // shuffled order).
    int blocksAtOuterLevel = 0;
    int deepestLevel = 0;
    // Only diagnostics for the failure message: each time the dispatcher is about to block, count
    // the waits at loop level 1 or below and keep the deepest level reached.
    const QMetaObject::Connection watch =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            const int level = QThread::currentThread()->loopLevel();
            blocksAtOuterLevel += level <= 1 ? 1 : 0;
            deepestLevel = std::max(deepestLevel, level);
        });
    RunInMainLoop(
        [&] {
            InModalLoop([&] {
                // Retired while the inner loop runs; the flag set right after shows the call
                // returned at once without deleting.
                DeleteWhenUnwound(widget);
                aliveAfterDialogLoop = true;
            });
            // The handler that opened the dialog goes on with the widget.
            aliveAfterDialog = !widget.isNull();
        },
        [&] { return widget.isNull(); });
    // Disconnected before the checks, so the lambda holding these locals by reference cannot fire
    // once they are out of scope.
    QObject::disconnect(watch);
    EXPECT_TRUE(aliveAfterDialogLoop);
    EXPECT_TRUE(aliveAfterDialog);
    EXPECT_TRUE(widget.isNull()) << "deleted once the main loop was idle again; the loop waited "
                                 << blocksAtOuterLevel << " times at the outer level, deepest level "
                                 << deepestLevel << ", level now " << QThread::currentThread()->loopLevel();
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
    // A null pointer is accepted and ignored.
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
                // Deleting the parent also destroys the retired child before its own deletion is
                // due; the QPointer turns null.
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
    // The object now belongs to the worker thread, so its deletion must be served by the worker's
    // loop; the worker is started before and quit and joined after.
    object->moveToThread(&worker);
    RunInMainLoop([&] { InModalLoop([&] { DeleteWhenUnwound(object); }); }, [&] { return object.isNull(); });
    EXPECT_TRUE(object.isNull());
    worker.quit();
    worker.wait();
}

} // namespace
} // namespace quorlen
