#pragma once
// The system restore dialog: writes a backup set back to the connected device and into the port lists.
// It closes with OK after a successful restore; the folder is not remembered.
#include <memory>

#include "devicecfg/SystemBackup.h"
#include "devicecfg/ui/BackupFolderDlg.h"

namespace quorlen {

class RestoreViewTarget;

class CRestoreDlg : public BackupFolderDlg {
    Q_OBJECT
public:
    // `view` shows what the restore wrote.
    CRestoreDlg(const SystemParts& parts, std::shared_ptr<RestoreViewTarget> view, QWidget* parent = nullptr);

protected:
    void OnOk() override;

private:
    const SystemParts m_parts;
    std::shared_ptr<RestoreViewTarget> m_view;
};

} // namespace quorlen
