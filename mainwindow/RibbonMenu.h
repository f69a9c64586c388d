#pragma once
// A menu whose entries with a sub-menu still run their own command when clicked (the application menu's
// "Open" lists the saved scenes as its sub-menu and opens the scene dialog when clicked).
#include <QMenu>

namespace quorlen {

class RibbonMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace quorlen
