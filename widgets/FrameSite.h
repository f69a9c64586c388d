#pragma once
// The main window as the subsystems' widgets see it when they register their commands and helpers: the
// window to parent their dialogs, the command registry, the frame's commands and wall view, and the few
// window services they call back. The main window implements it; the subsystems never see its class.
#include <functional>
#include <memory>
#include <string>

#include "shell/DevicePanelText.h"

class QString;
class QTreeWidget;
class QWidget;

namespace quorlen {

class CommandRegistry;
class FrameCommands;
class FrameSceneSource;
class FrameView;

class FrameSite {
public:
    virtual ~FrameSite() = default;

    // Parent of the subsystems' dialogs and owner of their helpers.
    virtual QWidget* Window() = 0;
    virtual CommandRegistry& Commands() = 0;
    // Re-evaluates every command; also rebuilds the ribbon when the user's level changed.
    virtual void UpdateCommandStates() = 0;
    virtual FrameCommands& GetFrameCommands() = 0;
    virtual FrameView& View() = 0;
    // The wall canvas widget, when the window has one.
    virtual QWidget* Canvas() { return nullptr; }
    // The entry chosen in the ribbon's combo box of the command, -1 when none (or no such box).
    virtual int GetRibbonComboSelection(int commandId) const {
        (void)commandId;
        return -1;
    }

    // ---- Scenes ----
    virtual void SetSceneSource(std::shared_ptr<FrameSceneSource> source) = 0;
    virtual void CallSceneById(int sceneId) = 0;
    virtual void RefreshSceneLists() = 0;
    virtual void UpdateQuickCallButtons() = 0;

    // ---- Port trees ----
    virtual QTreeWidget* GetSourceTree() const = 0;
    virtual QTreeWidget* GetOutputTree() const = 0;
    virtual void UpdateSourceTreeTexts() = 0;
    // Adds `page` to the source pane under `caption`.
    virtual void AddSourcePage(QWidget* page, const QString& caption) = 0;
    // Where the source list reads the front matrix's inputs from.
    virtual void SetFrontMatrixMapSource(std::function<FrontMatrixMap()> source) = 0;
    virtual void RefreshSourceTree() = 0;
    virtual void RefreshOutputList() = 0;
    virtual void UpdateOutputListTexts() = 0;
    // The text followed by the output's type and address.
    virtual std::string GetOutputLabel(const std::string& text, int outputIndex) const = 0;

    // ---- Device ----
    virtual void UpdateDevicePanels() = 0;
    // Puts the wall view into the mode, then runs the mode switch.
    virtual void SetViewModeAndSwitch(int viewMode) = 0;
    // The status bar's link state text.
    virtual void SetLinkStateText(const QString& text) = 0;
    // Ends every live preview before the link or the cards change.
    virtual void CloseAllPreviews() {}
    // Lays the matrix switching page out again for the device now linked, or for none.
    virtual void RefreshSwitchPage() {}
};

// The main window's site, or null while there is none.
FrameSite* GetFrameSite();
void SetFrameSite(FrameSite* site);

} // namespace quorlen
