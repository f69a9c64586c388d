#pragma once
// "Input Cut Settings": the crop rectangle the device applies to each input, typed into the list or
// drawn on the input's frame reduced six times. Modeless; the main window keeps at most one.
#include <QDialog>
#include <QRubberBand>
#include <chrono>
#include <optional>
#include <vector>

#include "devicecfg/PortTiming.h"

class QPushButton;
class QTimer;

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CMylistCtrl;
class Clock;
class ColourButton;

// The input's frame, six times smaller, on which the operator drags the crop rectangle.
class CutPreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit CutPreviewArea(QWidget* parent);

    void SetBox(const PreviewBox& box, const QColor& background);
    const PreviewBox& Box() const { return m_box; }
    // The outline drawn over the box, in input pixels; none before a row is previewed.
    void SetOutline(const std::optional<CutCells>& cut);
    QRubberBand* Band() const { return m_band; }

signals:
    // A drag inside the box ended inside it, from one corner to the other (area coordinates).
    void rectDrawn(QPoint start, QPoint end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool inBox(const QPoint& p) const { return m_box.Contains(p.x(), p.y()); }

    PreviewBox m_box;
    QColor m_background = Qt::black;
    std::optional<CutCells> m_outline;
    QRubberBand* m_band = nullptr;
    bool m_dragging = false;
    QPoint m_start;
};

struct InCutDeps {
    CCommunicateManager* link = nullptr;
    Clock* clock = nullptr;
    std::chrono::milliseconds pause{10};
};

class CInCutDlg : public QDialog {
    Q_OBJECT
public:
    // Edits `inputs` (the wall or the matrix input list) directly: crop rectangles and timings read or
    // applied here are kept in it.
    CInCutDlg(CInputManager& inputs, InCutDeps deps, QWidget* parent = nullptr);

    CMylistCtrl* List() const { return m_list; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    CutPreviewArea* Preview() const { return m_preview; }
    QTimer* Timer() const { return m_timer; }
    bool PreviewShown() const { return m_previewShown; }
    int PreviewRow() const { return m_previewRow; }
    const std::vector<int>& RowPorts() const { return m_rowPorts; }

    void OnSelectAll();
    void OnSelectNone();
    void OnInvertSelection();
    void OnTimer();
    void OnTogglePreview();
    void OnCutRectDrawn(QPoint start, QPoint end);
    void OnApply();
    void OnCancelCut();
    // Escape closes the dialog as the close button does.
    void reject() override;

private:
    void loadPortData();
    void fillPortList();
    void fitToPreview();
    void clearApplyState();
    void showResult(int row, bool ok);
    CutCells rowCells(int row) const;
    void updateOutline();

    CInputManager& m_inputs;
    InCutDeps m_deps;
    std::vector<int> m_rowPorts;
    CMylistCtrl* m_list = nullptr;
    QPushButton* m_previewButton = nullptr;
    ColourButton* m_colour = nullptr;
    CutPreviewArea* m_preview = nullptr;
    QTimer* m_timer = nullptr;
    bool m_previewShown = false;
    int m_previewRow = -1;
};

} // namespace quorlen
