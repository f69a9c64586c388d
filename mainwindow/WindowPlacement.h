#pragma once
// Where the main window reopens: the place the operator left it, unless the screens have changed so that
// it would open out of reach.
#include <QList>
#include <QRect>
#include <QSize>

namespace quorlen {

// `saved` is the window's last normal geometry, `screens` the screens' available areas, the first being
// the primary screen. The saved place is kept when at least half its width and half its height lie on
// one screen; otherwise the window is centred on the primary screen, shrunk to fit it but never below
// `minimum`.
QRect PlaceRestoredWindow(const QRect& saved, const QList<QRect>& screens, const QSize& minimum);

} // namespace quorlen
