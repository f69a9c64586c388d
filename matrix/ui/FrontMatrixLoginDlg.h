#pragma once
// The user name and password the front matrix's API login takes. They start at the front matrix's
// factory login; an administrator changes them here. The password is never shown.
#include <QDialog>

#include <string>

class QLineEdit;

namespace quorlen {

class FrontMatrixLoginDlg : public QDialog {
    Q_OBJECT
public:
    FrontMatrixLoginDlg(const std::string& user, QWidget* parent = nullptr);

    std::string User() const;
    // Empty when the operator left the password field empty: the stored password then stays.
    std::string Password() const;

private:
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace quorlen
