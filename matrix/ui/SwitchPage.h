#pragma once
// The matrix switching page: the crosspoint grid of matrix inputs by matrix outputs with its head bar
// and source bar, the band of output names above them, the output scroll bar, two buttons that scroll
// the inputs and the output tree at the right. The page owns the geometry its bars share and the two
// scroll positions, paints its own frame, and applies the switch lists that scene calls bring.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "matrix/SwitchMetrics.h"
#include "matrix/SwitchPageLoads.h"
#include "widgets/PortHelpText.h"

class QScrollBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorlen {

class CSwitchHeadBar;
class CSwitchSelectBar;
class CSwitchSourceBar;
class ModelParts;
class SwitchPageTarget;

class CSwitchPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTreeWidth = 250;
    static constexpr int kInputsLastButton = 498;
    static constexpr int kInputsPageDownButton = 499;

    // What the page asks of the program around it; each may be left empty.
    struct Hooks {
        // The refresh button: the task runner's refresh of all sources.
        std::function<void()> refreshAll;
        // The volume dialog of an output label; the volume it read, or -1.
        std::function<int(const std::string& label)> runVolumeDialog;
        // The rename dialog with the current name; the new name, nothing when cancelled.
        std::function<std::optional<QString>(const QString& current)> askOutputName;
    };

    // The page shows `parts`' matrix lists and switches through their link.
    explicit CSwitchPage(ModelParts& parts, QWidget* parent = nullptr);
    ~CSwitchPage() override;

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // 1 to 3; other values are taken as 3.
    void SetZoomLevel(int level);
    int GetZoomLevel() const { return m_zoomLevel; }

    const tagSwitchMetrics& GetMetrics() const { return m_metrics; }
    QRect GetLayoutRect() const { return m_layoutRect; }
    // Recomputes the metrics for the page's size and the port counts and places every child.
    void RecalcLayout();

    CSwitchSelectBar* GetSelectBar() const { return m_grid; }
    CSwitchHeadBar* GetHeadBar() const { return m_head; }
    CSwitchSourceBar* GetSourceBar() const { return m_source; }
    QTreeWidget* GetOutputTree() const { return m_tree; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    QToolButton* GetPageButton(int id) const;

    // A scene call's switch list, on any thread: the routing changes at once, the page repaints on its
    // own thread.
    void ApplySwitchList(std::span<const std::int32_t> values);
    // After the routing changed elsewhere: the head bar's columns and the grid repaint.
    void RoutingChanged();
    // After a load: metrics, placement and every part repainted.
    void Refresh();

    // The output tree: entries from a load, or rebuilt now.
    void SetOutputTreeEntries(const std::vector<OutputTreeEntry>& entries);
    void ReloadOutputTree();
    // Renames the output of a tree item through the rename hook.
    void RenameOutput(QTreeWidgetItem* item);

    // The help window of a source cell: shown at a screen point or hidden.
    void ShowHelpText(bool show, int x, int y);
    void SetHelpPort(int position, int kind);
    bool IsHelpTextVisible() const;
    void InvalidateHelpText();
    CPortHelpText* GetHelpWindow() const { return m_helpWindow; }

    void ScrollOutputsFirst();
    void ScrollOutputsPageLeft();
    void ScrollOutputsPageRight();
    void ScrollOutputsLast();
    void ScrollInputsFirst();
    void ScrollInputsPageUp();
    void ScrollInputsPageDown();
    void ScrollInputsLast();

    // The names shown in the band, column 1 first.
    std::vector<QString> BandNames() const;
    // The page as the loads reach it; the loads' results come to this page on its thread.
    std::shared_ptr<SwitchPageTarget> MakeLoadTarget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // How many matrix outputs and inputs the lists hold now.
    int matrixOutputCount() const;
    int matrixInputCount() const;
    void buttonPressed(int id);
    void setFirstOutput(int first);
    void setFirstInput(int first);
    void outputsScrolled();
    void inputsScrolled();
    void placeScrollBar();
    void drawOutputLabels(QPainter& p);

    ModelParts& m_parts;
    Hooks m_hooks;
    int m_zoomLevel = 3;
    QRect m_layoutRect{0, 0, 800, 600};
    tagSwitchMetrics m_metrics;
    CSwitchSourceBar* m_source = nullptr;
    CSwitchHeadBar* m_head = nullptr;
    CSwitchSelectBar* m_grid = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QToolButton* m_inputsLast = nullptr;
    QToolButton* m_inputsPageDown = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPointer<CPortHelpText> m_helpWindow;
};

} // namespace quorlen
