#pragma once
// The small name entry of the port renames: opens with the current name selected, and refuses a name
// longer than 128 characters (or an empty one) on OK.
#include <QDialog>
#include <QPoint>

class QLineEdit;
class QPushButton;

namespace quorlen {

class CRenameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 128;

    explicit CRenameDlg(const QString& name, QWidget* parent = nullptr);

    // Where the dialog opens (top-left, screen coordinates); (-1, -1) leaves it to the system.
    void SetPosition(const QPoint& point) { m_position = point; }
    QString GetName() const { return m_name; }

    // OK: takes the edit's text as the name unless it is too long, which is told and keeps the dialog.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_name;
    QPoint m_position{-1, -1};
};

} // namespace quorlen
