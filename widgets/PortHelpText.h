#pragma once
// The port tooltip: a rounded panel with the port's number and name, its signal, features, stream
// address and place, and for an input under signal preview its live picture. The owner sizes, places,
// shows and hides it; the tooltip draws itself and attaches its picture.
//
// The live picture is registered on the GUI thread once while the tooltip shows and removed when it
// hides or goes, so targets never pile up on a channel or outlive the tooltip.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/BasePort.h"
#include "shell/PortHelpTextModel.h"

namespace quorlen {

class CInputManager;

class CPortHelpText : public QWidget {
    Q_OBJECT
public:
    // Where live pictures go: `add` draws a preview channel's area into a widget until `remove`. Without
    // one set, the widgets are registered with the preview channels themselves.
    struct PreviewSink {
        std::function<void(int channel, const tagPortRect& area, QWidget* target)> add;
        std::function<void(QWidget* target)> remove;
    };
    static void SetPreviewSink(PreviewSink sink);

    // List code 1 the wall input list, 2 the matrix input list, else the one the view shows.
    CPortHelpText(int listCode, int port, int kind, QWidget* parent);
    // Port and kind -1. Here list code 1 is the matrix input list and 2 the wall input list.
    CPortHelpText(int listCode, QWidget* parent);
    // Port and kind -1; the list the view shows.
    explicit CPortHelpText(QWidget* parent);
    ~CPortHelpText() override;

    void SetPort(int port, int kind);
    int GetPort() const { return m_port; }
    int GetKind() const { return m_kind; }
    // Again after the owner resized the tooltip.
    void LayoutRects();
    // Attaches the input's live picture (after showing the tooltip for an input).
    void ShowPreview();
    // Drops the picture's registration; the next ShowPreview registers again.
    void ResetPreview();

    QWidget* GetVideoWindow() const { return m_video; }
    const PortHelpLayout& GetLayout() const { return m_layout; }
    PortHelpContent GetContent() const;
    // Widgets currently registered with a preview channel.
    int GetTargetCount() const { return static_cast<int>(m_targets.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void init(CInputManager* inputs, int port, int kind);
    void placeVideo();
    void removeTargets();

    CInputManager* m_inputs = nullptr;
    int m_port = -1;
    int m_kind = -1;
    int m_areaCount = 0;
    int m_displayCode = -1;
    bool m_attached = false;
    PortHelpLayout m_layout;
    QWidget* m_video = nullptr;
    std::array<QWidget*, 4> m_subPictures{};
    std::vector<std::pair<int, QWidget*>> m_targets; // channel, widget
};

} // namespace quorlen
