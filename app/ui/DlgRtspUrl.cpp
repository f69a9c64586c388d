/*
 * Dialog asking for one RTSP address. The edit starts with the given text, and OK copies the edit
 * into m_address. Cancel leaves m_address as passed in, so GetAddress returns the original text
 * after a cancel.
 */
#include "app/ui/DlgRtspUrl.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/TemplateText.h"

namespace quorlen {

CDlgRtspUrl::CDlgRtspUrl(const QString& address, QWidget* parent) : QDialog(parent), m_address(address) {
    setObjectName(QStringLiteral("dlgRtspUrl"));
    setWindowTitle(TemplateText("Setup RTSP network address", "设置RTSP网络地址", "設置RTSP網絡地址"));
    setWindowIcon(QApplication::windowIcon());

    auto* label = new QLabel(
        TemplateText("Input RTSP network address:", "输入RTSP网络地址:", "輸入RTSP網絡地址:"), this);
    m_edit = new QLineEdit(address, this);
    m_edit->setObjectName(QStringLiteral("address"));
    m_edit->setMinimumWidth(320);
    label->setBuddy(m_edit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Ok)->setText(TemplateText("OK", "确定", "確定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TemplateText("Cancel", "取消", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRtspUrl::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgRtspUrl::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // The whole address is selected so that typing replaces it rather than adding to it.
    m_edit->selectAll();
    m_edit->setFocus();
}

void CDlgRtspUrl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // (-1, -1) is the unset marker from SetPosition. Moving only after the base showEvent lets a
    // set position override where the system placed the dialog.
    if (m_position != QPoint(-1, -1)) {
        move(m_position);
    }
    // Focus and selection are applied again at each show, so a dialog shown more than once still
    // opens with the whole address selected.
    m_edit->setFocus();
    m_edit->selectAll();
}

void CDlgRtspUrl::accept() {
    m_address = m_edit->text();
    QDialog::accept();
}

} // namespace quorlen
