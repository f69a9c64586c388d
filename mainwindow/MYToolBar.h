#pragma once
// The frame's two button bars (scene quick-call, screen walls): docked in the top row only, their buttons
// showing their captions beside the pictures, disabled buttons keeping their pictures.
#include <QToolBar>

class QAction;
class QToolButton;

namespace quorlen {

class CMYToolBar : public QToolBar {
    Q_OBJECT
public:
    CMYToolBar(const QString& caption, const QString& objectName, QWidget* parent = nullptr);

    // Appends a button that shows and runs the action; returns it.
    QToolButton* AddButton(QAction* action);
    // Gives button `index` another action (a switched-off wall's button gets the disabled command 1000).
    void SetButtonAction(int index, QAction* action);
    QToolButton* GetButton(int index) const;
    int GetButtonCount() const;

private:
    QList<QToolButton*> m_buttons;
};

} // namespace quorlen
