#pragma once
// "Input Cut Settings": the crop rectangle the device applies to each input, typed into the list or
// drawn on the input's frame reduced six times. Modeless; the main window keeps at most one. It shows at
// once and fills in when the device has answered its reads; applying runs behind the busy popup.
#include <QDialog>
#include <QRubberBand>
#include <chrono>
#include <optional>
#include <vector>

#include "devicecfg/PortTiming.h"
#include "devicecfg/PortTimingRuns.h"
#include "widgets/PortDialogWork.h"

class QPushButton;
class QTimer;

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CMylistCtrl;
class CReadingGate;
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
    // Between two ports of a run, on the injected clock.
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
    // While the opening reads or a run are out.
    bool Busy() const;
    CReadingGate* Gate() const { return m_gate; }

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
    // Closing drops the reads the device has not been asked yet.
    void done(int result) override;

private:
    void loadPortData();
    void setColumns();
    void fillPortList();
    // The dialog's port `port` is still the input at `address` in the program's list.
    bool samePort(int port, std::uint32_t address) const;
    // Sends the rows' crops; `cleared` for the cancel of the cutting.
    void sendCuts(const std::vector<int>& rows, const std::vector<CutCells>& cells, bool cleared);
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
    CReadingGate* m_gate = nullptr;
    PortRun m_run{this};
    // Last: replies stop reaching the dialog before anything else of it goes.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
