/*
 * Rectangle arithmetic for the wall echo: it maps wall pixels onto the zoomed canvas, rescales
 * tiles from fixed reference rectangles and splits a tile into sub-pictures.
 */
#include "video/EchoGeometry.h"

#include "shell/RecordCardCtrl.h"

namespace quorlen {

tagPortRect EchoWindowRect(const tagPortRect& canvas, double zoom, int x, int y, int width, int height) {
    tagPortRect r;
    r.left = static_cast<int>(canvas.left + x * zoom);
    r.top = static_cast<int>(canvas.top + y * zoom);
    // Right adds the zoomed size to the already truncated left: a left of 60 plus a width of 101
    // at zoom 0.5 gives 110.
    r.right = static_cast<int>(r.left + width * zoom);
    r.bottom = static_cast<int>(r.top + height * zoom);
    return r;
}

tagPortRect ScaleEchoTile(const tagPortRect& reference, int openWidth, int openHeight, int width,
                          int height) {
    // A zero or negative open size would divide by zero, so the reference is returned unscaled.
    if (openWidth <= 0 || openHeight <= 0) {
        return reference;
    }
    const float sx = static_cast<float>(width) / static_cast<float>(openWidth);
    const float sy = static_cast<float>(height) / static_cast<float>(openHeight);
    return {static_cast<int>(static_cast<float>(reference.left) * sx),
            static_cast<int>(static_cast<float>(reference.top) * sy),
            static_cast<int>(static_cast<float>(reference.right) * sx),
            static_cast<int>(static_cast<float>(reference.bottom) * sy)};
}

std::vector<tagPortRect> EchoSubPictures(int displayCode, int width, int height) {
    std::vector<tagPortRect> parts;
    if (displayCode == kPreviewHalves) {
        parts.push_back({0, 0, width / 2, height});
        parts.push_back({width / 2, 0, width, height});
    } else if (displayCode == kPreviewQuadrants) {
        int left = 0;
        for (int i = 0; i < 4; ++i) {
            // Each strip is width/4 wide, so for a width of 10 the strips end at 2, 4, 6 and 8.
            parts.push_back({left, 0, left + width / 4, height});
            left += width / 4;
        }
    }
    return parts;
}

} // namespace quorlen
