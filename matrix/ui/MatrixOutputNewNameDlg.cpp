/*
 * A fixed-size dialog that edits one name. Each showing reloads the edit field from the held name,
 * and accept keeps the typed text only when it is within kMaxNameLength. An overlong name raises a
 * notice, clears the held name and keeps the dialog open. Positions are absolute, and there is no
 * layout.
 */
#include "matrix/ui/MatrixOutputNewNameDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "widgets/NoticePresenter.h"

namespace quorlen {

CMatrixOutputNewNameDlg::CMatrixOutputNewNameDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("matrixOutputNewNameDlg"));
    // The dialog has only these texts, in every language.
    setWindowTitle(QStringLiteral("新名称"));
    setFixedSize(464, 120);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("nameEdit"));
    m_edit->setGeometry(53, 41, 257, 23);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setGeometry(53, 72, 75, 23);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CMatrixOutputNewNameDlg::accept);
    // Cancel exists but is never shown: Escape and the close box cancel.
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(131, 72, 75, 23);
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &CMatrixOutputNewNameDlg::reject);
}

void CMatrixOutputNewNameDlg::showEvent(QShowEvent* event) {
    // Reloading on every show throws away text from an earlier showing that was cancelled.
    m_edit->setText(m_name);
    // Focus goes to OK, so Enter accepts the loaded name without editing it.
    m_ok->setFocus();
    QDialog::showEvent(event);
}

void CMatrixOutputNewNameDlg::accept() {
    m_name = m_edit->text();
    // The length is counted in UTF-16 code units of the QString.
    if (m_name.size() <= kMaxNameLength) {
        QDialog::accept();
        return;
    }
    PresentNotice(Notice("字符串长度不能超过8个！", windowTitle().toStdString()));
    // The dialog stays open, and the held name is cleared, so the next showing starts with an
    // empty field.
    m_name.clear();
}

} // namespace quorlen
