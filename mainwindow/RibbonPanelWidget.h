#pragma once
// One panel of the ribbon: its elements in columns (a large button per column, or up to three small
// buttons and check boxes stacked) above its caption. When the ribbon is too narrow the panel collapses
// into a single button whose menu holds the same commands.
#include <QFrame>
#include <functional>

#include "shell/RibbonModel.h"

class QMenu;
class QStackedLayout;
class QToolButton;

namespace quorlen {

class CommandRegistry;

class RibbonPanelWidget : public QFrame {
    Q_OBJECT
public:
    // The operator chose another entry of a combo box: the command's id and the entry.
    using ComboChosen = std::function<void(int commandId, int entry)>;

    RibbonPanelWidget(const RibbonPanel& panel, RibbonImageStrip strip, CommandRegistry* registry,
                      ComboChosen comboChosen = {}, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    int ExpandedWidth() const;
    int CollapsedWidth() const;
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return m_collapsed; }

    // The element's picture: a plan icon, or the strip image.
    static QIcon ElementIcon(const RibbonElement& element, RibbonImageStrip strip);
    // The caption as a menu or button shows it (ampersands of literal texts are not mnemonics).
    static QString DisplayText(const RibbonElement& element);
    // Adds the elements to a menu as entries that trigger their commands (sub-items as a sub-menu; a
    // combo box as a sub-menu of its entries, which report the choice to `comboChosen`).
    static void FillMenu(QMenu* menu, const std::vector<RibbonElement>& elements, RibbonImageStrip strip,
                         CommandRegistry* registry, const ComboChosen& comboChosen = {});

private:
    QWidget* buildExpanded(const RibbonPanel& panel);
    QToolButton* buildCollapsed(const RibbonPanel& panel);
    QWidget* largeButton(const RibbonElement& element);
    QWidget* smallElement(const RibbonElement& element);
    QWidget* comboBox(const RibbonElement& element);

    RibbonImageStrip m_strip;
    CommandRegistry* m_registry;
    ComboChosen m_comboChosen;
    QString m_caption;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_expanded = nullptr;
    QToolButton* m_collapsedButton = nullptr;
    bool m_collapsed = false;
};

} // namespace quorlen
