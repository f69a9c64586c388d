/*
 * Asks for a user name and password for an IP input's stream address. With an editor, OK sends the
 * address built from them and the entered address. It then follows the editor's verdict on the
 * reply: accept, clear the edits for another try, or give up. The ask-only constructor leaves the
 * editor null, so OK simply accepts and the caller reads UserName and Password. done cancels the
 * pending call, so a reply arriving after the dialog closes is dropped.
 */
#include "video/ui/DlgInputPassWordAndUserName.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "video/RtspSourceEditor.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CDlgInputPassWordAndUserName::CDlgInputPassWordAndUserName(RtspSourceEditor& editor,
                                                           CCommunicateManager& link, int index,
                                                           const std::string& entered, QWidget* parent)
    : QDialog(parent), m_editor(&editor), m_link(&link), m_index(index), m_entered(entered) {
    build();
}

CDlgInputPassWordAndUserName::CDlgInputPassWordAndUserName(QWidget* parent) : QDialog(parent) {
    build();
}

void CDlgInputPassWordAndUserName::build() {
    setObjectName(QStringLiteral("dlgInputPassWordAndUserName"));
    setWindowTitle(TemplateText("Enter username and Password", "输入用户名和密码", "輸入用戶名和密碼"));
    setWindowIcon(QApplication::windowIcon());

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(TemplateText("User Name:", "用户名:", "用戶名:"), m_user);
    form->addRow(TemplateText("Password:", "密码:", "密碼:"), m_password);

    // Only OK is offered; Escape or the close box still leave without sending.
    m_ok = new QPushButton(TemplateText("OK", "确定", "確定"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDlgInputPassWordAndUserName::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);
    m_user->setFocus();
}

std::string CDlgInputPassWordAndUserName::UserName() const {
    return m_user->text().toStdString();
}

std::string CDlgInputPassWordAndUserName::Password() const {
    return m_password->text().toStdString();
}

void CDlgInputPassWordAndUserName::accept() {
    // In the ask-only form nothing is sent.
    if (m_editor == nullptr) {
        QDialog::accept();
        return;
    }
    if (!m_ok->isEnabled()) {
        return; // Enter while the last OK waits for its answer
    }
    const auto port = m_editor->PortOf(m_index);
    if (!port) {
        // An input that went away meanwhile is reported like an exchange without a usable reply.
        takeAnswer(kStatusFailure);
        return;
    }
    // OK stays disabled until the reply arrives, which is what the guard above checks.
    m_ok->setEnabled(false);
    // The address with the credentials is composed here, on the GUI thread, and captured by value
    // along with the port, so the work never reads the dialog's edits.
    CallLink<int>(
        m_link->Calls(), m_calls, "WIIP",
        [port = *port, address = RtspSourceEditor::ComposeRtspAddress(
                           m_user->text().toStdString(), m_password->text().toStdString(), m_entered)](
            CCommunicateManager& link) { return RtspSourceEditor::WriteAddress(link, port, address); },
        [this](const LinkReply<int>& reply) {
            m_ok->setEnabled(true);
            takeAnswer(reply.Status());
        });
}

void CDlgInputPassWordAndUserName::done(int result) {
    // Cancelling before the base close drops any reply still to come, whether the dialog ends by
    // accept, reject or the close box.
    m_calls.Cancel();
    QDialog::done(result);
}

void CDlgInputPassWordAndUserName::takeAnswer(int result) {
    const RtspSourceEditor::CredentialsStep step = RtspSourceEditor::StepOf(result);
    // An accepted step needs no question, so the answer defaults to No.
    int answer = kIdNo;
    if (!step.accepted) {
        if (step.reason) {
            PresentNotice(*step.reason);
        }
        // The operator's answer to this question decides between retrying and giving up.
        answer = PresentNotice(step.question);
    }
    switch (RtspSourceEditor::AnswerRetry(step, answer)) {
    case RtspSourceEditor::CredentialsOutcome::Accepted:
        // The base accept is called directly because this class's accept would send the address
        // again.
        QDialog::accept();
        break;
    case RtspSourceEditor::CredentialsOutcome::Retry:
        // Retry keeps the dialog open with empty edits for a fresh entry.
        m_user->clear();
        m_password->clear();
        m_user->setFocus();
        break;
    case RtspSourceEditor::CredentialsOutcome::Abort:
        QDialog::reject();
        break;
    }
}

} // namespace quorlen
