/*
 * Builds a fixed-size login window with hand-placed fields and fills its account and language
 * lists from LoginController. It paints its own gradient background and field labels. accept()
 * hands the name, password and language index to the controller. A first-password request opens
 * NewPasswordDlg on the same controller, and the window closes as accepted only when the login
 * completes.
 */
#include "shell/ui/LoginDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "base/LangText.h"
#include "shell/ui/NewPasswordDlg.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// The layout in dialog units (198 x 138), converted with the base units of the small dialog font.
constexpr int dluX(int units) {
    // Integer arithmetic truncates, so dluX(198) gives 297 pixels and dluX(87) gives 130.
    return units * 3 / 2;
}
constexpr int dluY(int units) {
    // dluY(138) gives 224 and dluY(12) gives 19, so the combo boxes, at dluY(12) + 2, are 21
    // pixels tall.
    return units * 13 / 8;
}

const PackSection lang{"LoginDlg"};

} // namespace

CLoginDlg::CLoginDlg(CAppData& appData, int runningLanguage, QWidget* parent)
    : QDialog(parent), m_controller(appData, runningLanguage) {
    setFixedSize(dluX(198), dluY(138));
    // paintEvent covers the whole client area, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_userName = new QComboBox(this);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userName->setEditable(true);
    m_userName->setInsertPolicy(QComboBox::NoInsert);
    m_userName->setGeometry(dluX(93), dluY(22), dluX(87), dluY(12) + 2);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(dluX(93), dluY(43), dluX(87), dluY(12));

    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("language"));
    m_language->setGeometry(dluX(93), dluY(65), dluX(87), dluY(12) + 2);

    m_login = new QPushButton(this);
    m_login->setObjectName(QStringLiteral("login"));
    m_login->setDefault(true);
    m_login->setGeometry(dluX(58), dluY(89), dluX(87), dluY(19));
    connect(m_login, &QPushButton::clicked, this, &CLoginDlg::accept);

    // The controller must be opened before its lists and initial indices are read.
    m_controller.Open();
    for (const std::string& name : m_controller.GetAccountNames()) {
        m_userName->addItem(QString::fromStdString(name));
    }
    m_userName->setCurrentIndex(m_controller.GetInitialAccount());
    for (const std::string& name : m_controller.GetLanguageNames()) {
        m_language->addItem(QString::fromStdString(name));
    }
    m_language->setCurrentIndex(m_controller.GetInitialLanguage());

    m_userName->setToolTip(lang("strTip1"));
    m_password->setToolTip(lang("strTip2"));
    m_login->setToolTip(lang("strTip3"));
    m_login->setText(lang("strMessBox5"));
    setWindowTitle(lang("strMessBox5"));
    m_password->setFocus();
}

void CLoginDlg::accept() {
    auto result = m_controller.Login(m_userName->currentText().toStdString(),
                                     m_password->text().toStdString(), m_language->currentIndex());
    if (result == LoginController::Result::NewPasswordRequired) {
        // The nested dialog works on this dialog's controller, so the pending login carries over,
        // and it accepts only after the controller reports LoggedIn.
        NewPasswordDlg ask(m_controller, this);
        if (ask.exec() != QDialog::Accepted) {
            // Cancelling, or the controller answering Stay, discards the pending first password
            // and leaves the login window open.
            m_controller.CancelFirstPassword();
            return;
        }
        result = LoginController::Result::LoggedIn;
    }
    // Any other result leaves the window open.
    if (result == LoginController::Result::LoggedIn) {
        QDialog::accept();
    }
}

void CLoginDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect client = rect();
    QLinearGradient background(client.topLeft(), client.bottomRight());
    background.setColorAt(0.0, QColor(147, 183, 240, 200));
    background.setColorAt(1.0, QColor(75, 243, 182, 200));
    // The gradient has alpha 200, so the opaque window colour is laid first and nothing else shows
    // through.
    p.fillRect(client, palette().color(QPalette::Window));
    p.fillRect(client, background);

    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(120, 25, 0));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QRect user = m_userName->geometry();
    const QRect password = m_password->geometry();
    p.drawText(QRect(10, user.top(), 140, user.height()), flags, lang("strUser"));
    p.drawText(QRect(10, password.top(), 140, password.height()), flags, lang("strPassWord"));
    // The password field's top of 69 plus 28 gives 97, and its height of 19 plus 20 gives 39. That
    // centres the label near 116, beside the language box, which spans 105 to 126.
    p.drawText(QRect(10, password.top() + 28, 140, password.height() + 20), flags, lang("strLanguage"));
}

} // namespace quorlen
