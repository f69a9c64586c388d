#pragma once
// Picking a stored camera as the source of an input port: a double click sends the camera's stream to
// the port and the dialog stays open for the next try. Enter and Esc do nothing; the close box closes.
#include <QDialog>

#include "video/NetCameras.h"

class QTableWidget;

namespace quorlen {

class CCameraListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCameraListDlg(QWidget* parent = nullptr);

    // The input's index in the wall input list.
    void SetPortIndex(int index) { m_portIndex = index; }

    // Sends the first selected camera; nothing without a selection.
    void OnDblClkList();

    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTableWidget* m_list;
    NetCameraList m_cameras;
    int m_portIndex = -1;
};

} // namespace quorlen
