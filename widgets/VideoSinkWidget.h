#pragma once
// A small widget that shows the newest picture of one crop of a video channel, scaled to its area. The
// decode thread hands it the pixels (copied under the widget's own lock) and asks for at most one
// repaint at a time; painting happens on the GUI thread.
#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>

#include "shell/VideoChannel.h"

namespace quorlen {

class CVideoSinkWidget : public QWidget, public IVideoSink {
    Q_OBJECT
public:
    explicit CVideoSinkWidget(QWidget* parent = nullptr);
    // Leaves every channel before anything of it goes away.
    ~CVideoSinkWidget() override;

    void Present(const std::uint8_t* bgra, int width, int height) override;

    // A copy of the newest picture; null before the first.
    QImage Picture() const;
    int Pictures() const { return m_pictures.load(); }
    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex m_mutex;
    QImage m_picture;
    std::atomic<bool> m_repaintPosted{false};
    std::atomic<int> m_pictures{0};
    int m_paints = 0;
};

} // namespace quorlen
