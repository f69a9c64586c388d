/*
 * Builds the login dialog as a form of two rows: the user field starts with the given name, and
 * the password field starts empty and masks its input. The OK and Cancel buttons close the dialog
 * through the standard accept and reject. User and Password read back the fields' current text, so
 * they are meaningful after the dialog ends, while the fields still exist.
 */
#include "matrix/ui/FrontMatrixLoginDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quorlen {

FrontMatrixLoginDlg::FrontMatrixLoginDlg(const std::string& user, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrontMatrixLoginDlg"));
    setWindowTitle(QStringLiteral("矩阵登录"));
    m_user = new QLineEdit(QString::fromStdString(user));
    m_user->setObjectName(QStringLiteral("loginUser"));
    // The field starts empty on purpose, so the stored password is never put into the dialog. The
    // placeholder below marks that leaving it empty keeps the stored one.
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("loginPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("(不变)"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("用户名:"), m_user);
    layout->addRow(QStringLiteral("密码:"), m_password);
    layout->addRow(buttons);
}

std::string FrontMatrixLoginDlg::User() const {
    return m_user->text().toStdString();
}

std::string FrontMatrixLoginDlg::Password() const {
    return m_password->text().toStdString();
}

} // namespace quorlen
