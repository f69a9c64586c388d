#pragma once
// The wall echo window: a frameless tool window over the canvas holding one tile for every window of the
// wall whose source has a live picture. Each tile (or its sub-pictures, for a split source) draws the
// source's part of the card picture; the tiles scale with the window. Dragged by its background.
//
// Tiles are registered on the GUI thread when the window shows, each once; closing removes them from
// every channel and ends echo (preview mode 4).
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "model/BasePort.h"
#include "widgets/VideoSinkWidget.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CRecordCardCtrl;

// A window of the wall as the echo sees it: its canvas rectangle and its source.
struct EchoWindowSource {
    tagPortRect canvasRect;
    std::int32_t source = 0;
};

class CDlgEchoChild : public CVideoSinkWidget {
    Q_OBJECT
public:
    CDlgEchoChild(QWidget* parent, std::int32_t source, std::int32_t displayCode, int channel,
                  const tagPortRect& reference);

    std::int32_t GetSource() const { return m_source; }
    std::int32_t GetDisplayCode() const { return m_displayCode; }
    int GetChannel() const { return m_channel; }
    const tagPortRect& GetReference() const { return m_reference; }
    const std::vector<CVideoSinkWidget*>& SubPictures() const { return m_subPictures; }
    bool IsAttached() const { return m_attached; }
    void SetAttached(bool attached) { m_attached = attached; }
    // What the channels hold for this tile: its sub-pictures, or the tile itself.
    std::vector<const IVideoSink*> Targets() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int32_t m_source;
    std::int32_t m_displayCode;
    int m_channel;
    tagPortRect m_reference;
    std::vector<CVideoSinkWidget*> m_subPictures;
    bool m_attached = false;
};

class CDlgEchoMainWnd : public QWidget {
    Q_OBJECT
public:
    // `canvasRect`: the echo area on the canvas; `screenTopLeft`: where that lands on the screen.
    // `windows`: the wall's windows in list order, bottom to top.
    CDlgEchoMainWnd(const tagPortRect& canvasRect, const QPoint& screenTopLeft,
                    const std::vector<EchoWindowSource>& windows, CCommunicateManager& link,
                    CInputManager& inputs, CRecordCardCtrl& cards, QWidget* parent = nullptr);
    ~CDlgEchoMainWnd() override;

    const std::vector<CDlgEchoChild*>& GetTiles() const { return m_tiles; }
    QSize GetOpenSize() const { return m_openSize; }
    // Ends echo: preview mode 4, every tile's targets removed from the channels, the window hidden.
    void OnClose();
    // Registers the tiles not registered yet and starts the cards that got one (GUI thread).
    void AttachTiles();
    int GetAttachRuns() const { return m_attachRuns; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeTiles();
    void removeTargets();

    CCommunicateManager& m_link;
    CInputManager& m_inputs;
    CRecordCardCtrl& m_cards;
    std::vector<CDlgEchoChild*> m_tiles;
    QSize m_openSize;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_closed = false;
    int m_attachRuns = 0;
};

} // namespace quorlen
