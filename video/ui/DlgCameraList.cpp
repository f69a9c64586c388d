#include "video/ui/DlgCameraList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>

#include "platform/BackgroundJob.h"
#include "video/ui/CameraTable.h"
#include "video/ui/DlgInputPassWordAndUserName.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

enum Column { kNumber, kAddress, kStream, kStreamAddress, kTiming, kMode, kColumns };

QString text(const char* key) {
    return QString::fromStdString(DeviceCameraText(key));
}

QString joined(const std::array<std::int32_t, 3>& values) {
    return QStringLiteral("%1, %2, %3").arg(values[0]).arg(values[1]).arg(values[2]);
}

void addRow(QTableWidget* table, std::int32_t camera, const QStringList& texts) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setData(Qt::UserRole, camera);
        table->setItem(row, c, item);
    }
}

} // namespace

CDlgCameraList::CDlgCameraList(CCommunicateManager& link, QWidget* parent) : QDialog(parent), m_link(link) {
    setObjectName(QStringLiteral("dlgCameraList"));
    setWindowTitle(text("strCaption"));
    setWindowIcon(QApplication::windowIcon());

    m_list = MakeCameraTable({text("strNumber"), text("strAddress"), text("strStream"),
                              text("strStreamAddress"), text("strTiming"), text("strMode")},
                             this);
    m_list->setObjectName(QStringLiteral("deviceCameraList"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnWidth(kStreamAddress, 200);

    auto* refresh = new QPushButton(text("strRefresh"), this);
    refresh->setObjectName(QStringLiteral("refresh"));
    m_login = new QPushButton(text("strLogin"), this);
    m_login->setObjectName(QStringLiteral("login"));
    m_login->setEnabled(false);
    auto* close = new QPushButton(text("strClose"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(refresh, &QPushButton::clicked, this, &CDlgCameraList::ReadFromDevice);
    connect(m_login, &QPushButton::clicked, this, &CDlgCameraList::OnLogin);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_login->setEnabled(selectedCamera().has_value()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addWidget(m_login);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(760, 320);
}

void CDlgCameraList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // After the window is up, so the popup stands over it.
        QMetaObject::invokeMethod(this, &CDlgCameraList::ReadFromDevice, Qt::QueuedConnection);
    }
}

void CDlgCameraList::ReadFromDevice() {
    BackgroundJob job("device camera list");
    job.SetPopup(DeviceCameraText("strReading"));
    CCommunicateManager& link = m_link;
    std::optional<DeviceCameraRead> read = job.Run<DeviceCameraRead>([&link](JobControl& control) {
        return ReadDeviceCameras(link, [&control] { return control.Cancelled(); });
    });
    ++m_readsDone;
    if (!read) {
        return; // Escape or the quit: the list stays as it was
    }
    m_cameras = std::move(read->cameras);
    fill();
    if (read->failure) {
        PresentNotice(*read->failure);
    }
}

void CDlgCameraList::fill() {
    m_list->setRowCount(0);
    for (const DeviceCamera& camera : m_cameras) {
        const QString number = QString::number(camera.number);
        const QString address = QString::fromStdString(camera.address);
        for (std::size_t s = 0; s < camera.streams.size(); ++s) {
            const DeviceCameraStream& stream = camera.streams[s];
            addRow(m_list, camera.number,
                   {number, address, QString::number(s + 1), QString::fromStdString(stream.address),
                    joined(stream.timing), joined(stream.mode)});
        }
    }
    m_login->setEnabled(selectedCamera().has_value());
}

std::optional<std::int32_t> CDlgCameraList::selectedCamera() const {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.front()->data(Qt::UserRole).toInt();
}

void CDlgCameraList::OnLogin() {
    const std::optional<std::int32_t> camera = selectedCamera();
    if (!camera) {
        return;
    }
    std::string user;
    std::string password;
    {
        CDlgInputPassWordAndUserName credentials(this);
        if (credentials.exec() != QDialog::Accepted) {
            return;
        }
        user = credentials.UserName();
        password = credentials.Password();
    }
    BackgroundJob job("camera login");
    job.SetPopup(DeviceCameraText("strLoggingIn"));
    CCommunicateManager& link = m_link;
    const std::int32_t number = *camera;
    // The work owns its copy of the credentials (Escape abandons it) and wipes the password once sent.
    const std::optional<CameraLoginOutcome> outcome =
        job.Run<CameraLoginOutcome>([&link, number, user, secret = password](JobControl&) mutable {
            const CameraLoginOutcome sent = LoginDeviceCamera(link, number, user, secret);
            secret.assign(secret.size(), '\0');
            return sent;
        });
    password.assign(password.size(), '\0');
    if (outcome) {
        PresentNotice(CameraLoginNotice(*outcome, number));
    }
}

} // namespace quorlen
