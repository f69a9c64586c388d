#pragma once
// The switch page's left column: one cell per visible matrix input row, with the input's number, name,
// type badge and audio mark, its help window, in-place rename and context menu.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "matrix/SwitchMetrics.h"

namespace quorlen {

class CDrawSourceItem;
class CInputManager;
class ModelParts;
class CPortHelpText;
struct SourceMenuFacts;
struct SourceMenuOutcome;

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

    // The bar shows `parts`' matrix inputs and sends through its link.
    explicit CSwitchSourceBar(ModelParts& parts, QWidget* parent = nullptr);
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

    // The hovered cell, or null; cell `index`, or null out of range.
    CDrawSourceItem* GetHoverItem() const;
    CDrawSourceItem* GetItem(int index) const;
    int GetItemCount() const;
    // -1 clears every cell's hovered flag; otherwise the flag moves to cell `index`.
    void SetHoverItem(int index);
    // The in-place rename of the hovered cell's input (the menu's Rename and a double click on the
    // name start it; Enter stores the name, Escape, a click and a layout drop it).
    void BeginEdit();
    void EndEdit();
    // One help window per cell, in cell order.
    const std::vector<CPortHelpText*>& GetPortHelpTexts() const;
    // Carries out input-menu entry `id` for the hovered cell's input, as choosing it in the menu does.
    void RunInputCommand(int id);
    // Reads the hovered cell's input again from the device on the link's calls, as its refresh button does.
    void RefreshHoveredSource();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void trackHover(const QPoint& pt);
    void checkCursorLeft();
    void placeScrollBar();
    void placeRefreshButton();
    void scrollBarMoved(int action);
    void commitEdit();
    void showMenu(const SourceMenuFacts& facts, int position, const QPoint& at);
    void runCommand(int id, int position);
    void applyOutcome(const SourceMenuOutcome& out, int position, std::int32_t address, int listType);
    void showHelp(bool show, const QPoint& at);
    void repaintCell(int index);
    int inputCount() const;

    ModelParts& m_parts;
    struct Impl;
    Impl* m_impl;
};

} // namespace quorlen
