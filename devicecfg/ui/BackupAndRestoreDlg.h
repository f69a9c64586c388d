#pragma once
// The system backup dialog: copies the connected device's settings into a backup set in a folder. It
// closes with OK after a successful backup, which also remembers the folder for the next time.
#include "devicecfg/SystemBackup.h"
#include "devicecfg/ui/BackupFolderDlg.h"

namespace quorlen {

class CBackupAndRestoreDlg : public BackupFolderDlg {
    Q_OBJECT
public:
    explicit CBackupAndRestoreDlg(const SystemParts& parts, QWidget* parent = nullptr);

protected:
    void OnOk() override;

private:
    const SystemParts m_parts;
};

} // namespace quorlen
