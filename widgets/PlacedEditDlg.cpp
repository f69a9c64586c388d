/*
 * Builds the one-line entry dialog: a label tied to its edit, and OK and Cancel captioned in the
 * current template language, stacked vertically. showEvent moves the dialog to the stored point
 * when one was set. It also focuses the edit and selects its text on every show, so typing
 * replaces the old value. Subclasses handle OK by overriding accept().
 */
#include "widgets/PlacedEditDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/TemplateText.h"

namespace quorlen {

PlacedEditDlg::PlacedEditDlg(const QString& label, const QString& text, const QString& editName,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowIcon(QApplication::windowIcon());

    auto* caption = new QLabel(label, this);
    m_edit = new QLineEdit(text, this);
    m_edit->setObjectName(editName);
    // A mnemonic in the label then moves focus to the edit.
    caption->setBuddy(m_edit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Fixed object names let the buttons and the edit be found with findChild.
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setText(TemplateText("OK", "确定", "確定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TemplateText("Cancel", "取消", "取消"));
    // accept() is virtual: each dialog checks and takes the text its own way.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // showEvent repeats these two steps each time the dialog is shown.
    m_edit->selectAll();
    m_edit->setFocus();
}

void PlacedEditDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // (-1, -1) means no point was set, so the system's placement stands.
    if (m_position != QPoint(-1, -1)) {
        // The move comes after the base show handling has run.
        move(m_position);
    }
    m_edit->setFocus();
    m_edit->selectAll();
}

} // namespace quorlen
