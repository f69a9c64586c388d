#pragma once
// The device's own camera list: read when the dialog first shows (and again on request) as a background
// job behind the busy popup, one row per stream. A read the device refuses or leaves unanswered ends the
// list at that camera and is told. The login entry asks for a user name and password for the selected
// camera and sends them to the device.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "video/DeviceCameras.h"

class QPushButton;
class QTableWidget;

namespace quorlen {

class CCommunicateManager;

class CDlgCameraList : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCameraList(CCommunicateManager& link, QWidget* parent = nullptr);

    // Reads the list again and shows what was read.
    void ReadFromDevice();
    // Asks for the selected camera's credentials and sends them; nothing without a selection.
    void OnLogin();

    const std::vector<DeviceCamera>& Cameras() const { return m_cameras; }
    // Reads that have ended (shown or told), for those waiting on the first one.
    int ReadsDone() const { return m_readsDone; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    std::optional<std::int32_t> selectedCamera() const;

    CCommunicateManager& m_link;
    QTableWidget* m_list = nullptr;
    QPushButton* m_login = nullptr;
    std::vector<DeviceCamera> m_cameras;
    bool m_shown = false;
    int m_readsDone = 0;
};

} // namespace quorlen
