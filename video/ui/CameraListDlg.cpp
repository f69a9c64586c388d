#include "video/ui/CameraListDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "video/CameraSourcePicker.h"
#include "video/ui/CameraTable.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

void readOnlyRow(QTableWidget* table, int row, const QStringList& texts) {
    table->insertRow(row);
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, c, item);
    }
}

} // namespace

CCameraListDlg::CCameraListDlg(CCommunicateManager& link, const CInputManager& inputs,
                               const CCameraManager& cameras, QWidget* parent)
    : QDialog(parent), m_link(link), m_inputs(inputs) {
    setWindowTitle(QStringLiteral("Camera list"));
    m_list = MakeCameraTable({QStringLiteral("\u540D\u79F0"), QStringLiteral("rtsp"),
                              QStringLiteral("IP\u5730\u5740"), QStringLiteral("\u7528\u6237\u540D"),
                              QStringLiteral("\u5BC6\u7801")},
                             this);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* hint = new QLabel(QStringLiteral("Double click on the switching signal"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(hint);
    connect(m_list, &QTableWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });

    m_cameras = ReadCamerasTellingFaults(cameras);
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        const CNetCamera& c = m_cameras[i];
        readOnlyRow(m_list, static_cast<int>(i),
                    {QString::fromStdString(c.camera_name), QString::fromStdString(c.rtsp_url),
                     QString::fromStdString(c.ip), QString::fromStdString(c.user_name),
                     c.password.empty() ? QString() : kMaskedPassword});
    }
}

void CCameraListDlg::OnDblClkList() {
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const auto first =
        std::min_element(selected.begin(), selected.end(),
                         [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const auto row = static_cast<std::size_t>(first->row());
    if (row >= m_cameras.size()) {
        return;
    }
    const CameraPick pick = PlanCameraPick(m_cameras[row], m_inputs, m_portIndex);
    if (pick.outcome == CameraPickOutcome::UnsafeAddress) {
        PresentNotice(Notice::FromPack("CameraManagement", "strUnsafeAddress", {}, MsgIcon::Warning,
                                       GetLangText("CameraManagement", "strCaption")));
    }
    if (pick.outcome != CameraPickOutcome::Sent) {
        return;
    }
    // Nothing of the dialog is needed once the pick is handed over.
    CallLink<bool>(
        m_link.Calls(), m_sendThrough != nullptr ? *m_sendThrough : m_calls, "WIIP",
        [pick](CCommunicateManager& link) {
            SendCameraPick(link, pick);
            return true;
        },
        [](const LinkReply<bool>&) {});
}

void CCameraListDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    done(QDialog::Rejected);
}

} // namespace quorlen
