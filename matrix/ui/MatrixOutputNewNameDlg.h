#pragma once
// The new name of one matrix output: an edit and OK; a name longer than eight characters is refused
// with a message and the dialog stays open. Escape or the close box cancels.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace quorlen {

class CMatrixOutputNewNameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 8; // UTF-16 code units

    explicit CMatrixOutputNewNameDlg(QWidget* parent = nullptr);

    void SetName(const QString& name) { m_name = name; }
    QString GetName() const { return m_name; }

    QLineEdit* GetEdit() const { return m_edit; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_name;
    QLineEdit* m_edit;
    QPushButton* m_ok;
};

} // namespace quorlen
