#pragma once
// The switch page's left column: one cell per visible matrix input row, with the input's number, name,
// type badge and audio mark, its help window, in-place rename and context menu.
#include <QWidget>
#include <functional>

#include "matrix/SwitchMetrics.h"

namespace quorlen {

class CPortHelpText;

class CSwitchSourceBar : public QWidget {
    Q_OBJECT
public:
    // What the bar asks of the page that holds it; every hook may be left empty.
    struct PageHooks {
        // `g_nFirstInput` changed through the bar (its scroll bar or wheel): renumber and redraw the grid.
        std::function<void()> inputsScrolled;
        // The mouse moved over row `row` of the bar (-1: left it); the grid highlights the same row.
        std::function<void(int row)> hoverRowChanged;
        // The page's current help window: the bar hands in the window of a cell, then shows it at a
        // screen point or hides it.
        std::function<void(CPortHelpText* window)> setHelpWindow;
        std::function<void(bool show, int x, int y)> showHelpText;
        // The crosspoints changed through the bar (an input switched to all outputs or all off).
        std::function<void()> routingChanged;
    };

    explicit CSwitchSourceBar(QWidget* parent = nullptr);
    ~CSwitchSourceBar() override;
    CSwitchSourceBar(const CSwitchSourceBar&) = delete;
    CSwitchSourceBar& operator=(const CSwitchSourceBar&) = delete;

    void SetPageHooks(PageHooks hooks);
    // The page's layout hands in the shared metrics before it places the bar and calls Relayout.
    void SetMetrics(const tagSwitchMetrics& metrics);

    void RebuildCells();
    void RenumberCells();
    void Relayout();
    void RebuildPortHelpTexts();
    // The grid's hover tells the bar its hovered row (-1 none).
    void SetHoverRow(int row);
    bool IsEditing() const;

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace quorlen
