#include "video/ui/CameraTable.h"

#include <QHeaderView>
#include <QTableWidget>

#include "base/LangText.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

QTableWidget* MakeCameraTable(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QStringLiteral("cameraList"));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 50);
    for (int c = 1; c < table->columnCount(); ++c) {
        table->setColumnWidth(c, 100);
    }
    return table;
}

NetCameraList ReadCamerasTellingFaults(const CCameraManager& cameras) {
    NetCameraLoad load = cameras.Load();
    if (load.unreadable) {
        PresentNotice(Notice::FromPack("CameraManagement", "strFileUnreadable", {}, MsgIcon::Warning,
                                       GetLangText("CameraManagement", "strCaption")));
    }
    return std::move(load.cameras);
}

void TellSaveFault(NetCameraSave outcome) {
    const char* key = nullptr;
    switch (outcome) {
    case NetCameraSave::Saved:
        return;
    case NetCameraSave::CannotWrite:
        key = "strSaveFailed";
        break;
    case NetCameraSave::CannotProtect:
        key = "strKeyFailed";
        break;
    }
    PresentNotice(Notice::FromPack("CameraManagement", key, {}, MsgIcon::Error,
                                   GetLangText("CameraManagement", "strCaption")));
}

} // namespace quorlen
