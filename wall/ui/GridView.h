#pragma once
// The wall canvas: the main window's view of the current wall. It draws and edits the wall view's one
// window page (what the start-up load, the scene recalls and the frame's commands write too), under the
// model's lock; the model tells it of changes made elsewhere. It shows the canvas where the model
// places it for the zoom, paints screens, grid lines and windows, and turns mouse, wheel, drops and the
// window commands into page edits through the tracker.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ContextPart.h"
#include "wall/DrawWndPage.h"
#include "wall/LayoutFile.h"
#include "wall/WallViewModel.h"
#include "wall/WindowTracker.h"

class QMenu;
class QTimer;

namespace quorlen {

class AppContext;
class FrameCommands;
class CLiveWindows;
class CRecordCardCtrl;
class CScreenWallSetDlg;
class ModelParts;

// What the canvas reads beside its wall model: the wall lists and the preview cards.
struct CanvasParts {
    ModelParts& model;
    ContextPart<CRecordCardCtrl>& cards;
};
// The canvas's parts as `context` keeps them.
CanvasParts CanvasPartsOf(AppContext& context);

class CGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMargin = 20;
    static constexpr double kZoomMin = 0.05;

    // `commands` gives the frame's switches (auto-fit, snapping) and shows the zoom; may be null.
    CGridView(WallViewModel& model, FrameCommands* commands, CanvasParts parts, QWidget* parent = nullptr);
    ~CGridView() override;

    // The model's page, for the user-interface thread; the start-up load may change it meanwhile, so
    // edits that must not interleave with it go through `WallViewModel::WithPage`.
    CDrawWndPage& Page() { return m_page; }
    // Runs `f` under the model's lock, for page work that must not interleave with the start-up load.
    void WithLockedPage(const std::function<void()>& f);
    // The windows' live pictures.
    CLiveWindows& Live() { return *m_live; }
    WallViewModel& Model() { return m_model; }
    const CanvasParts& Parts() const { return m_parts; }
    CWndTracker& Tracker() { return m_tracker; }

    // Takes the user's rights and the model's placement of the canvas; true when the canvas moved.
    bool SyncFromModel();
    // Repaints after a dialog changed the windows of `wall` on the page.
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

    double GetZoom() const { return m_model.GetZoomFactor(); }
    void SetZoom(double zoom);
    void ZoomToFit();
    tagPortRect GetCanvasRect() const { return m_model.GetCanvasRect(); }
    QSize GetTotalSize() const { return m_total; }
    QPoint ScrollPosition() const;

    // The mouse of a live picture, at canvas points: handled as on the frame beneath it. A release counts
    // only after a press through a live picture that the canvas has not released yet.
    void LivePress(int windowId, const QPoint& canvas);
    void LiveMove(const QPoint& canvas);
    void LiveRelease(const QPoint& canvas);
    void LiveDoubleClick(int windowId, const QPoint& canvas);
    // The window pressed through a live picture, -1 when none.
    int LivePressedWindow() const { return m_livePressed; }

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
    // An output double-clicked in the port tree: screen number -1 means the selected screen.
    void OutputToScreen(const tagScreenInfo& screen);
    void DropSource(std::int32_t source, const QPoint& clientPoint);
    void DropOutput(std::int32_t port, const QPoint& clientPoint);
    LayoutFileOutcome LoadLayoutFile(const std::filesystem::path& path);
    LayoutFileOutcome SaveLayoutFile(const std::filesystem::path& path);
    // File Open and File Save: the ".scr" file dialogs, then the load or save.
    void OnFileOpen();
    void OnFileSave();

signals:
    void zoomChanged(double zoom);
    // An output dropped on the canvas passed its checks and went to the screen under the drop.
    void outputDropped(std::int32_t output);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Layout files (URLs) and ports (the port trees' and the preview cells' drags) are taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPoint toCanvas(const QPoint& client) const;
    void dropOutputChecked(std::int32_t output, const QPoint& clientPoint);
    void placeCanvas();
    // Repaints all of the viewport, or only `changed` (viewport points) when it is not empty.
    void apply(const TrackerOutcome& outcome, const QRegion& changed = {});
    void closeSelected();
    void canvasPress(const QPoint& c);
    void canvasMove(const QPoint& c);
    void canvasRelease(const QPoint& c);
    void canvasDoubleClick(const QPoint& c);
    // Runs `f` under the model's lock; the page and the tracker are only touched inside.
    template <class F> auto locked(F&& f) {
        return m_model.WithPage([&](CDrawWndPage&) { return f(); });
    }
    // Under the data lock only, for the painter: it never waits for an edit that waits for the device.
    template <class F> auto readLocked(F&& f) const {
        return std::as_const(m_model).WithPage([&](const CDrawWndPage&) { return f(); });
    }
    // A change the model reported, on the user-interface thread.
    void onModelChanged();
    // The screen menu's reset once the device answered.
    void activeAreaReset(const PageOutcome& outcome);
    void fitOnceReady();

    WallViewModel& m_model;
    FrameCommands* m_commands;
    CanvasParts m_parts;
    CDrawWndPage& m_page;
    std::shared_ptr<CLiveWindows> m_live;
    int m_livePressed = -1;
    CWndTracker m_tracker;
    // The first fit waits until the canvas has been shown a moment and the wall has screens; the device's
    // wall 0 screens ask for one more.
    bool m_firstFitDue = false;
    bool m_fitted = false;
    // The wall whose windows were last attached as it was shown.
    int m_shownWall = -1;
    std::shared_ptr<std::atomic<bool>> m_changePosted = std::make_shared<std::atomic<bool>>(false);
    QSize m_total{600, 400};
    tagPortRect m_placed;
    bool m_showGridLines = true;
    std::function<void(int)> m_runner;
    QPointer<CScreenWallSetDlg> m_screenWallDlg;
};

} // namespace quorlen
