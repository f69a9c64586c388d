/*
 * Keeps a saved window geometry when at least half of it still shows on one screen; otherwise it
 * re-centres the window on the first screen.
 */
#include "mainwindow/WindowPlacement.h"

namespace quorlen {

namespace {

bool reachable(const QRect& window, const QRect& screen) {
    const QRect shown = window.intersected(screen);
    return !shown.isEmpty() && shown.width() * 2 >= window.width() && shown.height() * 2 >= window.height();
}

} // namespace

QRect PlaceRestoredWindow(const QRect& saved, const QList<QRect>& screens, const QSize& minimum) {
    if (saved.isEmpty() || screens.isEmpty()) {
        return saved;
    }
    for (const QRect& screen : screens) {
        if (reachable(saved, screen)) {
            return saved;
        }
    }
    const QRect& primary = screens.front();
    // Saved 3000×500 on a 1920×1080 primary screen with a minimum of 800×600: bounded to 1920×500,
    // then expanded to 1920×600.
    QRect placed(QPoint(), saved.size().boundedTo(primary.size()).expandedTo(minimum));
    placed.moveCenter(primary.center());
    return placed;
}

} // namespace quorlen
