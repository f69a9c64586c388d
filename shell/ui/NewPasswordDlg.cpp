/*
 * Collects a new password and its confirmation and lets the LoginController held by the login
 * window judge them. Only a LoggedIn answer closes the dialog as accepted. Stay closes it as
 * rejected. Any other answer keeps it open with the field the controller names focused and
 * selected.
 */
#include "shell/ui/NewPasswordDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "shell/LoginController.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// Uses the same pack section as the login window.
const PackSection lang{"LoginDlg"};

} // namespace

NewPasswordDlg::NewPasswordDlg(LoginController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setWindowTitle(lang("strNewPwdTitle"));

    auto* tip = new QLabel(lang("strNewPwdTip"), this);
    tip->setWordWrap(true);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("newPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setObjectName(QStringLiteral("confirmation"));
    m_confirmation->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(lang("strNewPwd"), m_password);
    form->addRow(lang("strConfirmPwd"), m_confirmation);

    // The rule shows from the start, so a refused password is no surprise.
    auto* rule = new QLabel(lang("strNewPwdRule"), this);
    rule->setObjectName(QStringLiteral("passwordRule"));
    rule->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(lang("strOK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(lang("strCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &NewPasswordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NewPasswordDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tip);
    layout->addLayout(form);
    layout->addWidget(rule);
    layout->addWidget(buttons);
    m_password->setFocus();
}

void NewPasswordDlg::accept() {
    const auto result =
        m_controller.SetFirstPassword(m_password->text().toStdString(), m_confirmation->text().toStdString());
    if (result == LoginController::Result::LoggedIn) {
        QDialog::accept();
        return;
    }
    if (result == LoginController::Result::Stay) {
        // A rejected close makes the login window cancel the first password.
        reject();
        return;
    }
    QLineEdit* field =
        m_controller.GetFocusField() == LoginController::Field::Confirmation ? m_confirmation : m_password;
    field->setFocus();
    // Selecting the whole text lets the next keystrokes replace the refused entry.
    field->selectAll();
}

} // namespace quorlen
