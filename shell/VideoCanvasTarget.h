#pragma once
// What the preview-card controller asks of the wall canvas: a repaint once card streams start, so the
// windows over them show their live pictures. The window hands it over when it registers the preview-card
// commands.
namespace quorlen {

class VideoCanvasTarget {
public:
    virtual ~VideoCanvasTarget() = default;
    // Any thread: the receiver hands the repaint to its own thread.
    virtual void InvalidateCanvas() = 0;
};

} // namespace quorlen
