#pragma once
// The system restore dialog: writes a backup set back to the connected device and into the port lists.
// It closes with OK after a successful restore; the folder is not remembered.
#include "devicecfg/ui/BackupFolderDlg.h"

namespace quorlen {

class CRestoreDlg : public BackupFolderDlg {
    Q_OBJECT
public:
    explicit CRestoreDlg(QWidget* parent = nullptr);

protected:
    void OnOk() override;
};

} // namespace quorlen
