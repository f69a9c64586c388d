/*
 * A single-line dialog for an RTSP address that opens with the given text and keeps the edited
 * text only when accepted.
 */
#include "video/ui/DlgRtspUrl.h"

#include <QLineEdit>

#include "widgets/TemplateText.h"

namespace quorlen {

CDlgRtspUrl::CDlgRtspUrl(const QString& address, QWidget* parent)
    : PlacedEditDlg(TemplateText("Input RTSP network address:", "输入RTSP网络地址:", "輸入RTSP網絡地址:"),
                    address, QStringLiteral("address"), parent),
      m_address(address) {
    setObjectName(QStringLiteral("dlgRtspUrl"));
    setWindowTitle(TemplateText("Setup RTSP network address", "设置RTSP网络地址", "設置RTSP網絡地址"));
    Edit()->setMinimumWidth(320);
}

void CDlgRtspUrl::accept() {
    // On cancel this is skipped, so m_address keeps the address passed to the constructor.
    m_address = Edit()->text();
    QDialog::accept();
}

} // namespace quorlen
