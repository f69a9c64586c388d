#pragma once
// The context menus of the main window's port trees. The source tree's menu refreshes the sources,
// renames an input, edits an IP input's stream address and uploads an EDID; the output tree's renames an
// output. A right-click selects the port first; a right-click on empty space opens nothing.
#include <QObject>
#include <QPoint>

#include "model/InputManager.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quorlen {

class FrameSite;

class PortTreeMenus : public QObject {
    Q_OBJECT
public:
    // Owned by the window.
    explicit PortTreeMenus(FrameSite& site);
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

    FrameSite& m_site;
    QWidget* m_window;
};

// Gives the window's port trees their menus and the EDID upload its file dialog.
void InstallPortTreeMenus(FrameSite& site);

} // namespace quorlen
