#pragma once
// The user management window: the account list and the Add, Edit, Save and Delete buttons. Every change is
// saved at once; UserAdminController decides what is allowed and what the operator is told.
#include <QDialog>

#include "shell/UserAdminController.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorlen {

class CUserDlg : public QDialog {
    Q_OBJECT
public:
    // For the operator who logged in (the current user record).
    explicit CUserDlg(QWidget* parent = nullptr);
    CUserDlg(const tagUserData& currentUser, QWidget* parent);

private:
    void build();
    // Shows the controller's view; widget signals are held back meanwhile.
    void render();
    void run(void (UserAdminController::*action)());

    UserAdminController m_controller;
    QTableWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QComboBox* m_level = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace quorlen
