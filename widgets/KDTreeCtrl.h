#pragma once
// The main window's port trees: the source list (kind 0) and the output port list (kind 1). A press
// selects a port and leaves its address in g_nSelectedSource or g_nSelectedOutput; a double click puts
// the port on the wall at once; a drag (from 60 ms after the press) carries the port (PortDrag) to
// whatever takes it, the canvas; a right
// click opens the port's menu; a hover shows the port's tooltip. Items never collapse, so an input
// item's row is its port's index.
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <vector>

class QDrag;

namespace quorlen {

class CInputManager;
class CPortHelpText;
class ModelParts;

class CKDTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kInputTree = 0;
    static constexpr int kOutputTree = 1;
    static constexpr std::chrono::milliseconds kDragGuard{60};
    static constexpr int kTooltipSize = 200;
    // The list index an item shows, as the main window stores it.
    static constexpr int kIndexRole = Qt::UserRole;

    // The trees show the wall input or output list of `parts`.
    CKDTreeCtrl(ModelParts& parts, int kind, QWidget* parent = nullptr);
    ~CKDTreeCtrl() override;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    // Position among the visible items from the first root item; -1 when not found.
    int GetItemRow(const QTreeWidgetItem* item) const;
    // The list index of an item (inputs: the wall input list, outputs: the wall output list).
    static int GetPortIndex(const QTreeWidgetItem* item);
    // The device address of the item's port, -1 for none.
    std::int32_t GetPortAddress(const QTreeWidgetItem* item) const;
    // The right-clicked item, looked up again (the tree may have been rebuilt since); null when gone.
    QTreeWidgetItem* GetContextItem() const { return findByIndex(m_contextIndex); }
    QTreeWidgetItem* FindItemByIndex(int index) const { return findByIndex(index); }

    // Right click on an item: the menu, once the item is selected and its port set.
    using MenuHandler =
        std::function<void(CKDTreeCtrl& tree, QTreeWidgetItem* item, const QPoint& globalPos)>;
    void SetMenuHandler(MenuHandler handler) { m_menuHandler = std::move(handler); }
    // Runs a drag that has begun (default: QDrag::exec); the target takes the drop.
    using DragRunner = std::function<void(QDrag& drag)>;
    void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // The 60 ms guard, then the drag starts for `item`. False when it does not.
    bool OnBeginDrag(QTreeWidgetItem* item);
    bool IsDragging() const { return m_dragging; }

    // ---- Tooltips ----
    // One input tooltip per row (wall input list, kind input); the old ones go.
    void CreatePortTooltips(int count);
    const std::vector<CPortHelpText*>& GetInputTooltips() const { return m_inputTips; }
    CPortHelpText* GetOutputTooltip() const { return m_outputTip; }
    void SetHoverTooltipPort(int port, int kind);
    // The preview state changed: every input tooltip registers its picture again when next shown
    // (a shown one at once).
    void ClearPreviewFlags();

    // ---- Around a refresh of the sources ----
    void OnSaveTreeState();
    void OnRestoreTreeState();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void leaveEvent(QEvent* event) override;

private:
    void selectPort(QTreeWidgetItem* item);
    void hoverInput(const QPoint& pos);
    void hoverOutput(const QPoint& pos);
    bool inTextBand(QTreeWidgetItem* item, const QPoint& pos) const;
    void placeTooltip(CPortHelpText* tip, int globalY, bool rightOfPane);
    void hideInputTooltip();
    void hideOutputTooltip();
    QTreeWidgetItem* findByIndex(int index) const;
    // The list the tree shows now (its kind may change).
    const CInputManager& portList() const;

    ModelParts& m_parts;
    int m_kind;
    std::vector<CPortHelpText*> m_inputTips;
    CPortHelpText* m_currentTip = nullptr;
    CPortHelpText* m_outputTip = nullptr;
    // List indexes, not items: a refresh may rebuild the tree under a drag or a menu.
    int m_dragIndex = -1;
    int m_contextIndex = -1;
    std::chrono::steady_clock::time_point m_lastPress{};
    bool m_dragging = false;
    int m_savedScroll = 0;
    int m_savedRow = -1;
    MenuHandler m_menuHandler;
    DragRunner m_dragRunner;
};

} // namespace quorlen
