#pragma once
// Asks an administrator who has no password for a first one before the login completes.
#include <QDialog>

class QLineEdit;

namespace quorlen {

class CLoginController;

class CNewPasswordDlg : public QDialog {
    Q_OBJECT
public:
    CNewPasswordDlg(CLoginController& controller, QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    CLoginController& m_controller;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
};

} // namespace quorlen
