#pragma once
// The geometry of the wall echo: where the echo window lies over the canvas, how its tiles follow its
// size, and how a split source's sub-pictures share a tile.
#include <vector>

#include "model/BasePort.h"

namespace quorlen {

// The echo area (x, y, w, h in wall pixels) mapped onto the canvas whose rectangle is `canvas` at `zoom`:
// left and top from the canvas corner, right and bottom from them, each truncated toward zero.
tagPortRect EchoWindowRect(const tagPortRect& canvas, double zoom, int x, int y, int width, int height);

// A tile's rectangle for the echo window's client size, from its reference rectangle and the client size
// the window opened with; the reference never changes, so shrinking back restores it.
tagPortRect ScaleEchoTile(const tagPortRect& reference, int openWidth, int openHeight, int width, int height);

// Sub-pictures of a tile `width` wide and `height` high: two halves for 0x12, four strips for 0x14,
// none for a whole picture. Left, top, right, bottom in the tile's own coordinates.
std::vector<tagPortRect> EchoSubPictures(int displayCode, int width, int height);

} // namespace quorlen
