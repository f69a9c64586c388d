#pragma once
// The context menus of the main window's port trees. The input menu asks the device about the port and
// offers what it takes: refresh, rename, forced modes, 4K60 channels and board types, double input,
// stream address and camera list, second sub-port, switch mode, signal properties, EDID, video pro. The
// output menu renames an output, takes it off the current wall's screens, and opens its colour and
// volume settings. A right-click selects the port first; a right-click on empty space opens nothing.
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/LinkCalls.h"
#include "model/InputManager.h"
#include "platform/ContextPart.h"
#include "shell/InputPortMenu.h"

class QMenu;
class QTreeWidgetItem;
class QWidget;

namespace quorlen {

class AppContext;
class CCameraManager;
class CCommunicateManager;
class CKDTreeCtrl;
class FrameSite;
class WallViewTarget;
class ModelParts;

class PortTreeMenus : public QObject {
    Q_OBJECT
public:
    // Owned by the window; works on the context's port lists and link, and on the camera list `cameras`
    // keeps. A reload of the inputs refreshes the site's panes and `view`'s output-card table.
    PortTreeMenus(FrameSite& site, AppContext& context, const ContextPart<CCameraManager>& cameras,
                  std::shared_ptr<WallViewTarget> view);
    // The EDID upload's file dialog goes with the window that owns it.
    ~PortTreeMenus() override;

    // Runs the menu of the input or output shown by `item` at `globalPos` and carries out the choice. The
    // input menu shows once the device answered what the port takes (the window goes on meanwhile).
    void ShowInputMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    void ShowOutputMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    // Carries out a chosen entry: input `index` of the wall input list, output `index` of the wall
    // output list; `at` is where the menu opened.
    void RunInputCommand(int id, int index, const QPoint& at);
    void RunOutputCommand(int id, int index, const QPoint& at);

private:
    void showInputMenu(const InputMenuFacts& facts, int index, const QPoint& globalPos);
    void showOutputMenu(std::int32_t output, bool volume, const QPoint& globalPos);
    void refreshSources();
    void renameInput(int index, const QPoint& at);
    void editRtspSource(int index, const QPoint& at);
    void writeRtspSource(int index, std::uint32_t port, const std::string& entered);
    void renameOutput(int index, const QPoint& at);
    void toggleDoubleInput(std::int32_t address, bool open);
    void switchSecondSubport(std::int32_t address, bool open);
    CInputManager::PortNamePrompt renamePrompt() const;

    FrameSite& m_site;
    ModelParts& m_parts;
    const ContextPart<CCameraManager>& m_cameras;
    std::shared_ptr<WallViewTarget> m_view;
    QWidget* m_window;
    // Last: gone first, so no reply reaches a menu being taken down. A new right-click cancels the menu
    // still waiting, not a command already chosen.
    LinkCallReceiver m_commandCalls;
    LinkCallReceiver m_menuCalls;
};

// Gives the window's port trees their menus and the EDID upload its file dialog; `view` is the wall view
// whose output-card table follows a reload of the inputs.
void InstallPortTreeMenus(FrameSite& site, AppContext& context, const ContextPart<CCameraManager>& cameras,
                          std::shared_ptr<WallViewTarget> view);

} // namespace quorlen
