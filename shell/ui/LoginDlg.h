#pragma once
// The login window: account, password and user-interface language. Accepted after a successful login;
// an administrator without a password sets one first (NewPasswordDlg).
#include <QDialog>

#include "shell/LoginController.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    // `runningLanguage` is the language index whose pack the program shows now.
    CLoginDlg(CAppData& appData, int runningLanguage, QWidget* parent = nullptr);

    // After acceptance: the chosen language index, and whether it differs from the running one (the
    // program restarts to show it).
    int GetLanguageIndex() const { return m_controller.GetLanguageIndex(); }
    bool IsLanguageSwitch() const { return m_controller.IsLanguageSwitch(); }

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LoginController m_controller;
    QComboBox* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_language = nullptr;
    QPushButton* m_login = nullptr;
};

} // namespace quorlen
