#pragma once
// The wall canvas: the main window's view of the current wall. It keeps the window page in step with the
// wall view's state (what the start-up load, the scene recalls and the frame's commands write there),
// places the canvas for the zoom, paints screens, grid lines and windows, and turns mouse, wheel, drops
// and the window commands into page edits through the tracker.
#include <QAbstractScrollArea>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "wall/DrawWndPage.h"
#include "wall/LayoutFile.h"
#include "wall/WallViewModel.h"
#include "wall/WindowTracker.h"

class QMenu;
class QTimer;

namespace quorlen {

class FrameCommands;
class CScreenWallSetDlg;

class CGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargin = 20;
    static constexpr double kZoomMin = 0.05;

    // `commands` gives the frame's switches (auto-fit, snapping) and shows the zoom; may be null.
    CGridView(WallViewModel& model, FrameCommands* commands, QWidget* parent = nullptr,
              std::shared_ptr<WallWindowLink> link = std::make_shared<WallWindowLink>());
    ~CGridView() override;

    CDrawWndPage& Page() { return m_page; }
    CWndTracker& Tracker() { return m_tracker; }

    // Takes what changed in the wall view's state since the last look; true when anything did.
    bool SyncFromModel();
    // The wall view's state takes the page's windows of `wall`.
    void PushWindows(int wall);
    // The wall view's state takes the page's active area of `wall`.
    void PushActiveArea(int wall);
    // The wall view's state takes the rectangles and rotations of the page's screens of `wall`.
    void PushScreens(int wall);
    // Sets or clears the lock of every window of `wall`.
    void LockWallWindows(int wall, bool locked);

    // The modeless screen-wall settings of the current wall; nothing while one is open. The dialog
    // clears the view's reference when it goes.
    void OpenScreenWallSettings();
    CScreenWallSetDlg* GetScreenWallSettings() const;
    void ScreenWallSettingsClosed(const CScreenWallSetDlg* dialog);
    // A device window list (9 values a window) for a wall.
    void ReplaceWallWindows(const std::vector<std::int32_t>& values, int wall);

    double GetZoom() const { return m_zoom; }
    void SetZoom(double zoom);
    void ZoomToFit();
    tagPortRect GetCanvasRect() const { return m_canvas; }
    QSize GetTotalSize() const { return m_total; }
    QPoint ScrollPosition() const;

    bool IsShowGridLines() const { return m_showGridLines; }
    void SetShowGridLines(bool show);

    // ---- Commands of the view and of the window menus; one dispatch for every route ----
    bool IsCommandEnabled(int id) const;
    std::optional<bool> IsCommandChecked(int id) const;
    void RunCommand(int id);
    // Runs the commands the view does not handle itself (the property dialog of the window menu).
    void SetCommandRunner(std::function<void(int)> runner) { m_runner = std::move(runner); }
    // The menu of the window or screen under a canvas point; null when there is none.
    QMenu* CreateContextMenu(const QPoint& canvasPoint);

    // ---- What other parts hand to the view ----
    void SourceToSelectedWindow(std::int32_t source);
    void DropSource(std::int32_t source, const QPoint& clientPoint);
    void DropOutput(std::int32_t port, const QPoint& clientPoint);
    LayoutFileOutcome LoadLayoutFile(const std::filesystem::path& path);
    LayoutFileOutcome SaveLayoutFile(const std::filesystem::path& path);
    // File Open and File Save: the ".scr" file dialogs, then the load or save.
    void OnFileOpen();
    void OnFileSave();

signals:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPoint toCanvas(const QPoint& client) const;
    void placeCanvas();
    void apply(const TrackerOutcome& outcome);
    void afterEdit();
    void syncScreensToModel();
    void closeSelected();

    WallViewModel& m_model;
    FrameCommands* m_commands;
    CDrawWndPage m_page;
    CWndTracker m_tracker;
    QTimer* m_syncTimer = nullptr;
    bool m_fitted = false;
    double m_zoom = 1.0;
    double m_placedZoom = -1;
    tagPortRect m_canvas{kMargin, kMargin, kMargin + 600, kMargin + 400};
    QSize m_total{600, 400};
    bool m_showGridLines = true;
    std::function<void(int)> m_runner;
    int m_placedWall = -1;
    tagSpliceModel m_placedLayout;
    std::array<std::vector<WallWindow>, WallViewModel::kWallCount> m_seenWindows;
    std::array<std::vector<WallScreen>, WallViewModel::kWallCount> m_seenScreens;
    QPointer<CScreenWallSetDlg> m_screenWallDlg;
};

} // namespace quorlen
