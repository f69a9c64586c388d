#pragma once
// The context menus of the main window's port trees. The source tree's menu refreshes the sources,
// renames an input, edits an IP input's stream address and uploads an EDID; the output tree's renames an
// output. A right-click selects the port first; a right-click on empty space opens nothing.
#include <QObject>
#include <QPoint>

#include "model/InputManager.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace quorlen {

class CMainFrame;

namespace port_menu {
constexpr int kRename = 32774;
constexpr int kRefreshSources = 32775;
constexpr int kEdidUpdate = 32773;
constexpr int kRtspAddress = 35171;
} // namespace port_menu

class PortTreeMenus : public QObject {
    Q_OBJECT
public:
    explicit PortTreeMenus(CMainFrame* frame);
    // The EDID upload's file dialog goes with the window that owns it.
    ~PortTreeMenus() override;

    // Runs the menu of the input or output shown by `item` at `globalPos` and carries out the choice.
    void ShowInputMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    void ShowOutputMenu(QTreeWidgetItem* item, const QPoint& globalPos);

private:
    void onContextMenu(QTreeWidget* tree, const QPoint& viewportPos, bool inputs);
    void refreshSources();
    void renameInput(int index, const QPoint& at);
    void editRtspSource(int index, const QPoint& at);
    void renameOutput(int index, const QPoint& at);
    CInputManager::PortNamePrompt renamePrompt() const;

    CMainFrame* m_frame;
};

// Gives the frame's port trees their menus and the EDID upload its file dialog.
void InstallPortTreeMenus(CMainFrame* frame);

} // namespace quorlen
