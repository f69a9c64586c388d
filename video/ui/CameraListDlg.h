#pragma once
// Picking a stored camera as the source of an input port: a double click sends the camera's stream to
// the port (on the link's calls, its answer not examined) and the dialog stays open for the next try.
// Enter and Esc do nothing; the close box closes.
#include <QDialog>

#include "link/LinkCalls.h"
#include "video/NetCameras.h"

class QTableWidget;

namespace quorlen {

class CCameraManager;
class CCommunicateManager;
class CInputManager;

class CCameraListDlg : public QDialog {
    Q_OBJECT
public:
    // A pick goes to an input of `inputs` through `link`; the cameras are those `cameras` stores.
    CCameraListDlg(CCommunicateManager& link, const CInputManager& inputs, const CCameraManager& cameras,
                   QWidget* parent = nullptr);

    // The input's index in the wall input list.
    void SetPortIndex(int index) { m_portIndex = index; }
    // The picks go out through `owner`'s calls, which outlive the dialog: a pick made just before the
    // dialog closes is still sent.
    void SendThrough(const LinkCallReceiver& owner) { m_sendThrough = &owner; }

    // Sends the first selected camera; nothing without a selection.
    void OnDblClkList();

    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CCommunicateManager& m_link;
    const CInputManager& m_inputs;
    QTableWidget* m_list;
    NetCameraList m_cameras;
    int m_portIndex = -1;
    const LinkCallReceiver* m_sendThrough = nullptr;
    LinkCallReceiver m_calls; // last: no reply reaches a dialog being destroyed
};

} // namespace quorlen
