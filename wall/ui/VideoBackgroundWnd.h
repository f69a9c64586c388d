#pragma once
// The live picture of one canvas window: a child of the canvas viewport laid over the window, into which
// a preview card's channel draws (itself for a one-picture source, its two or four sub-pictures for a
// split one). It hands the mouse to the canvas in canvas coordinates, so the live picture is selected,
// moved and resized like the frame, and shows the window's information tooltip.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

#include "widgets/VideoSinkWidget.h"

class QTimer;

namespace quorlen {

class CGridView;

class CVideoBackgroundWnd : public CVideoSinkWidget {
    Q_OBJECT
public:
    static constexpr int kSubPictures = 4;
    static constexpr int kTooltipWidth = 360;
    static constexpr int kTooltipDelayMs = 100;

    CVideoBackgroundWnd(CGridView& view, int windowId, QWidget* parent);
    ~CVideoBackgroundWnd() override;

    int GetWindowId() const { return m_windowId; }
    void SetWindowId(int id) { m_windowId = id; }
    std::int32_t GetSource() const { return m_source; }
    void SetSource(std::int32_t source) { m_source = source; }
    CVideoSinkWidget* SubPicture(int index) const { return m_subs[static_cast<std::size_t>(index)]; }

    // Made once; the text stays as it was then.
    void SetTooltipText(const QString& text);
    bool HasTooltip() const { return !m_tipText.isEmpty(); }
    QString TooltipText() const { return m_tipText; }
    // The tooltip popup once shown; null before.
    QLabel* TooltipPopup() const { return m_tip; }

    // The window waits for the device's answer: the canvas's pending mark, drawn above the picture, which
    // covers the frame's own.
    void SetPending(bool pending);
    bool IsPending() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint toCanvas(const QPointF& local) const;
    void showTooltip();
    void hideTooltip();

    CGridView& m_view;
    int m_windowId = 0;
    std::int32_t m_source = 0;
    std::array<CVideoSinkWidget*, kSubPictures> m_subs{};
    QString m_tipText;
    QPointer<QLabel> m_tip;
    QTimer* m_tipTimer = nullptr;
    QWidget* m_pendingMark = nullptr; // made when first needed
};

} // namespace quorlen
