#pragma once
// The stream-address entry of an IP input: opens with the address the device reported, all selected.
#include <QDialog>
#include <QPoint>

class QLineEdit;

namespace quorlen {

class CDlgRtspUrl : public QDialog {
    Q_OBJECT
public:
    explicit CDlgRtspUrl(const QString& address, QWidget* parent = nullptr);

    // Where the dialog opens (top-left, screen coordinates); (-1, -1) leaves it to the system.
    void SetPosition(const QPoint& point) { m_position = point; }
    // The text entered, after OK.
    QString GetAddress() const { return m_address; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QString m_address;
    QPoint m_position{-1, -1};
};

} // namespace quorlen
