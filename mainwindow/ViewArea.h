#pragma once
// The main window's central area: the wall canvas, or in matrix mode the switching page in its place. It
// keeps the view mode, the current wall and the switching page's zoom level. The canvas and the page are
// installed by their subsystems; until then each place shows an empty area.
#include <QWidget>

class QStackedLayout;

namespace quorlen {

class FrameView;

class ViewArea : public QWidget {
    Q_OBJECT
public:
    explicit ViewArea(QWidget* parent = nullptr);

    // The wall view's state, where the view mode and the current wall are kept from then on; the
    // area keeps its own until then.
    void SetModel(FrameView* model);
    // 1 matrix switching page, 2 wall canvas (2 at construction).
    int GetViewMode() const;
    void SetViewMode(int mode);
    // Wall 0-5; other values are ignored.
    int GetCurrentWall() const;
    void SetCurrentWall(int wall);
    // 1-3 (3 at construction); other values are ignored.
    int GetSwitchZoomLevel() const { return m_switchZoomLevel; }
    void SetSwitchZoomLevel(int level);

    void ShowSwitchPage(bool show);
    bool IsSwitchPageShown() const;

    // Replace the empty places; the area takes ownership.
    void SetCanvasWidget(QWidget* canvas);
    void SetSwitchPageWidget(QWidget* page);
    QWidget* GetCanvasWidget() const { return m_canvas; }
    QWidget* GetSwitchPageWidget() const { return m_switchPage; }

private:
    void replace(QWidget*& slot, QWidget* widget);

    QStackedLayout* m_stack = nullptr;
    QWidget* m_canvas = nullptr;
    QWidget* m_switchPage = nullptr;
    FrameView* m_model = nullptr;
    int m_viewMode = 2;
    int m_currentWall = 0;
    int m_switchZoomLevel = 3;
};

} // namespace quorlen
