#pragma once
// The switch page's head bar: a header cell per visible output column (the output's number, a square for
// its routing state and an icon for its audio), the page's scroll and refresh buttons, the wheel that
// scrolls the outputs and the double click that opens an output's volume.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>

#include "link/LinkCalls.h"
#include "matrix/SwitchMetrics.h"

class QToolButton;

namespace quorlen {

class ModelParts;

class CSwitchHeadBar : public QWidget {
    Q_OBJECT
public:
    // Button ids; each press reaches the page's button hook with its id.
    static constexpr int kRefreshAll = 492;
    static constexpr int kInputsFirst = 493;
    static constexpr int kInputsPageUp = 491;
    static constexpr int kOutputsPageLeft = 495;
    static constexpr int kOutputsFirst = 494;
    static constexpr int kLeftGrip = 500;
    static constexpr int kRightGrip = 490;
    static constexpr int kOutputsPageRight = 496;
    static constexpr int kOutputsLast = 497;

    struct Hooks {
        std::function<void(int id)> buttonPressed;
        // The hovered column (-1 none): the grid highlights it.
        std::function<void(int column)> hoverColumn;
        // The wheel moved `g_nFirstOutput`.
        std::function<void()> outputsScrolled;
        // An output's volume was set through its dialog.
        std::function<void()> volumeChanged;
        // Runs the volume dialog for an output label; the volume it read, or -1. Empty: no dialog.
        std::function<int(const std::string& label)> runVolumeDialog;
        // True while the source bar's rename edit is open: the head bar then leaves the focus alone.
        std::function<bool()> sourceEditing;
    };

    // The bar heads `parts`' matrix outputs and asks through its link.
    explicit CSwitchHeadBar(ModelParts& parts, QWidget* parent = nullptr);

    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void SetMetrics(const tagSwitchMetrics& metrics) { m_metrics = metrics; }
    void SetRect(const QRect& rect) { m_rect = rect; }
    QRect GetRect() const { return m_rect; }

    // Creates the buttons on the first call and moves them on later ones.
    void PlaceButtons();
    void InvalidateColumns();
    void SetHoverColumn(int column);
    int GetHoverColumn() const { return m_hoverColumn; }
    QToolButton* GetButton(int id) const;
    // The cell of header column `column`.
    QRect CellRect(int column) const;
    // The double click on header column `column`: asks the device on the link's calls whether the output
    // has a volume, and opens its dialog once it answered yes.
    void OpenVolume(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void checkLeft();
    void invalidateColumn(int column);

    ModelParts& m_parts;
    Hooks m_hooks;
    tagSwitchMetrics m_metrics;
    QRect m_rect;
    int m_hoverColumn = -1;
    std::map<int, QToolButton*> m_buttons;
    std::map<int, QWidget*> m_grips;
    QTimer m_leaveTimer;
    LinkCallReceiver m_calls; // last: no reply reaches a bar being destroyed
};

} // namespace quorlen
