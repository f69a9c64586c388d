#pragma once
// The ribbon across the top of the main window: the application button with its menu, one tab per
// category, the Style button at the end of the tab row, and the panels of the current category. It draws
// a CRibbonModel; every element runs its command through the command registry.
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <map>

#include "shell/RibbonModel.h"

class QStackedWidget;
class QTabBar;

namespace quorlen {

class CommandRegistry;
class RibbonPanelWidget;

class RibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit RibbonBar(CommandRegistry* registry, QWidget* parent = nullptr);

    // Replaces everything shown by the model's content; the current category stays when it still exists.
    void SetModel(const CRibbonModel& model);
    const CRibbonModel& GetModel() const { return m_model; }

    int GetCurrentCategory() const;
    void SetCurrentCategory(int index);
    QTabBar* GetTabBar() const { return m_tabs; }
    QToolButton* GetApplicationButton() const { return m_appButton; }
    QMenu* GetApplicationMenu() const { return m_appMenu; }
    // Null for users without the Style button.
    QToolButton* GetStyleButton() const { return m_styleButton; }
    QList<RibbonPanelWidget*> GetPanels(int category) const;
    // The entry of the command's combo box that the command reads: while the command runs for a newly
    // chosen entry that one, otherwise the one the model shows (-1 none).
    int GetComboSelection(int commandId) const;

signals:
    // The command of a combo box was run for a newly chosen entry (whether it went through or not).
    void comboEntryChosen(int commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildApplicationMenu();
    void buildStyleButton();
    QWidget* buildPage(const RibbonCategory& category);
    // Collapses panels from the right until the current category fits.
    void fitPanels();
    void chooseComboEntry(int commandId, int entry);

    CommandRegistry* m_registry;
    CRibbonModel m_model;
    QToolButton* m_appButton = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPointer<QMenu> m_appMenu;
    QPointer<QToolButton> m_styleButton;
    QWidget* m_tabRow = nullptr;
    std::map<int, int> m_chosenEntries; // combo boxes whose command runs now
};

} // namespace quorlen
