/*
 * A toolbar fixed to the top area and not floatable, showing 24-pixel icons with text beside them.
 * Buttons added through AddButton are kept by position, so a later SetButtonAction can swap one
 * button's action. GetButton returns null for a position never added.
 */
#include "mainwindow/MYToolBar.h"

#include <QAction>
#include <QToolButton>

#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {

CMYToolBar::CMYToolBar(const QString& caption, const QString& objectName, QWidget* parent)
    : QToolBar(caption, parent) {
    setObjectName(objectName);
    setFloatable(false);
    setAllowedAreas(Qt::TopToolBarArea);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setContentsMargins(1, 1, 1, 1);
}

QToolButton* CMYToolBar::AddButton(QAction* action) {
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(iconSize());
    button->setAutoRaise(true);
    button->setDefaultAction(action);
    addWidget(button);
    m_buttons.append(button);
    return button;
}

// An unknown index or the same action does nothing. The old action is scheduled for deletion only
// when the button or this toolbar is its parent, so actions owned elsewhere survive the swap.
void CMYToolBar::SetButtonAction(int index, QAction* action) {
    QToolButton* button = GetButton(index);
    if (!button || button->defaultAction() == action) {
        return;
    }
    QAction* old = button->defaultAction();
    button->removeAction(old);
    button->setDefaultAction(action);
    if (old && (old->parent() == button || old->parent() == this)) {
        DeleteWhenUnwound(old); // its button may be calling it
    }
}

QToolButton* CMYToolBar::GetButton(int index) const {
    return m_buttons.value(index, nullptr);
}

int CMYToolBar::GetButtonCount() const {
    return static_cast<int>(m_buttons.size());
}

} // namespace quorlen
