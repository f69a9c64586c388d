#pragma once
// Asks an administrator who has no password for a first one before the login completes.
#include <QDialog>

class QLineEdit;

namespace quorlen {

class LoginController;

class NewPasswordDlg : public QDialog {
    Q_OBJECT
public:
    NewPasswordDlg(LoginController& controller, QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    LoginController& m_controller;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
};

} // namespace quorlen
