#pragma once
// A one-line entry dialog (label, edit, OK/Cancel) that can be opened at a given point and opens with
// its text selected.
#include <QDialog>
#include <QPoint>

class QLineEdit;
class QPushButton;

namespace quorlen {

class PlacedEditDlg : public QDialog {
    Q_OBJECT
public:
    // Where the dialog opens (top-left, screen coordinates); (-1, -1) leaves it to the system.
    void SetPosition(const QPoint& point) { m_position = point; }

protected:
    // `editName` is the edit's object name; `text` its first content.
    PlacedEditDlg(const QString& label, const QString& text, const QString& editName, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPoint m_position{-1, -1};
};

} // namespace quorlen
