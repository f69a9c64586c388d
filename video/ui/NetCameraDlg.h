#pragma once
// The operator's camera list. Enter (or "Add") puts the fields' camera at the top, Esc (or "Delete")
// removes the selected rows, the cells can be edited in place; closing the window saves the list. A
// failed save is told and the dialog stays open with its rows.
#include <QDialog>

#include "video/NetCameras.h"

class QLineEdit;
class QTableWidget;

namespace quorlen {

class CNetCameraDlg : public QDialog {
    Q_OBJECT
public:
    // Lists and saves the cameras of `cameras`.
    explicit CNetCameraDlg(const CCameraManager& cameras, QWidget* parent = nullptr);

    void OnAdd();
    void OnDelete();
    // The rows from top to bottom, passwords in clear.
    NetCameraList Cameras() const;

    // Enter adds and Esc deletes: the dialog's OK and Cancel commands.
    void accept() override { OnAdd(); }
    void reject() override { OnDelete(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void insertRow(int row, const CNetCamera& camera);

    const CCameraManager& m_cameras;
    QTableWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_ip;
    QLineEdit* m_rtsp;
    QLineEdit* m_user;
    QLineEdit* m_password;
};

} // namespace quorlen
