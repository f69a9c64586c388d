/*
 * Dialog that asks for a new name. OK is enabled only while the edit holds text, and accept
 * refuses an empty or over-long name. GetName therefore returns either the name passed in or one
 * of 1 to kMaxNameLength characters.
 */
#include "app/ui/RenameDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/LangText.h"
#include "app/ui/TemplateText.h"
#include "platform/UiNotifier.h"

namespace quorlen {

CRenameDlg::CRenameDlg(const QString& name, QWidget* parent) : QDialog(parent), m_name(name) {
    setObjectName(QStringLiteral("renameDlg"));
    setWindowTitle(QString::fromStdString(GetLangText("RenameDlg", "strMessBox2")));
    setWindowIcon(QApplication::windowIcon());

    auto* label = new QLabel(TemplateText("Type a new name:", "输入新名称:", "輸入新名稱:"), this);
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("name"));
    label->setBuddy(m_edit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setText(TemplateText("OK", "确定", "確定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TemplateText("Cancel", "取消", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);
    // A port without a name could not be told apart in the trees.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
    // Sets the initial state from the starting name, since textChanged does not fire for the text
    // set at construction.
    m_ok->setEnabled(!name.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    m_edit->selectAll();
    m_edit->setFocus();
}

void CRenameDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // (-1, -1) means no position was set. Moving only after the base showEvent overrides where the
    // system placed the dialog.
    if (m_position != QPoint(-1, -1)) {
        move(m_position);
    }
    m_edit->setFocus();
    m_edit->selectAll();
}

void CRenameDlg::accept() {
    const QString text = m_edit->text();
    if (text.isEmpty()) {
        // Empty text leaves the dialog open and the name unchanged.
        return;
    }
    // For example, a 129-character name shows the error box and keeps the dialog open with the
    // text as typed; a 128-character name is accepted.
    if (text.size() > kMaxNameLength) {
        GetUiNotifier()->MessageBox(GetLangText("RenameDlg", "strMessBox1"),
                                    GetLangText("RenameDlg", "strMessBox2"), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    m_name = text;
    QDialog::accept();
}

} // namespace quorlen
