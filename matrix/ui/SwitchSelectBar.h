#pragma once
// The switch page's crosspoint grid: a row per visible matrix input, column 0 for every output and a
// column per visible output. A click switches the row's input to the column's output (off again when the
// output already shows it) or, in column 0, to every output; crosspoints the device forbids are dark
// and refuse the click silently.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

#include "link/LinkCalls.h"
#include "matrix/SwitchMetrics.h"
#include "matrix/SwitchPageLoads.h"

namespace quorlen {

class ModelParts;

class CSwitchSelectBar : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The hovered column and row changed (-1 none): the head bar and the source bar follow.
        std::function<void(int column)> hoverColumn;
        std::function<void(int row)> hoverRow;
        // Column 0 switched an input to every output: the head bar repaints its columns.
        std::function<void()> allOutputsSwitched;
    };

    // The grid of `parts`' matrix lists; it switches through their link.
    explicit CSwitchSelectBar(ModelParts& parts, QWidget* parent = nullptr);

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void SetMetrics(const tagSwitchMetrics& metrics);

    std::pair<int, int> HitTest(int x, int y) const;
    std::pair<int, int> GetHover() const { return m_hover; }
    // Stores the hovered cell and repaints when it changed; the bars call it with a column or a row.
    void SetHover(int column, int row);

    void SetBlockedCrosspoints(BlockedCrosspoints blocked);
    const BlockedCrosspoints& GetBlockedCrosspoints() const { return m_blocked; }

    // The click on crosspoint (column, row), as a press of the mouse there does it. The switch goes on the
    // link's calls; the grid shows the routing once the device answered.
    void ClickCrosspoint(int column, int row);

    // The dot square of a cell, in the grid's coordinates.
    QRect DotRect(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void checkLeft();
    void switched(const LinkReply<bool>& reply);

    ModelParts& m_parts;
    Hooks m_hooks;
    tagSwitchMetrics m_metrics;
    std::pair<int, int> m_hover{-1, -1};
    BlockedCrosspoints m_blocked;
    QTimer m_leaveTimer;
    LinkCallReceiver m_calls; // last: no reply reaches a grid being destroyed
};

} // namespace quorlen
