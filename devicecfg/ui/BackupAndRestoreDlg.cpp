#include "devicecfg/ui/BackupAndRestoreDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/SystemBackup.h"
#include "link/CommunicateManager.h"
#include "platform/Paths.h"
#include "widgets/NoticePresenter.h"
#include "widgets/UiNotifier.h"

namespace quorlen {

namespace {

constexpr char kRootSection[] = "Root";
constexpr char kRootKey[] = "BackUpAndRestoreRoot";

std::string text(const char* key) {
    return GetLangText("BackupAndRestoreDlg", key);
}

} // namespace

CBackupAndRestoreDlg::CBackupAndRestoreDlg(QWidget* parent) : BackupFolderDlg(parent) {
    setObjectName(QStringLiteral("CBackupAndRestoreDlg"));
    setWindowTitle(QStringLiteral("System Backup"));
    m_options->setTitle(QStringLiteral("Backup Options"));
    m_device->setText(
        QStringLiteral("Equipment parameters (VGA properties, etc., Equipment must be online)"));
    m_pathLabel->setText(QStringLiteral("Path:"));
    m_ok->setText(QStringLiteral("Back-up"));
    const std::string configFolder = (ConfigFolder() / "").string();
    SetFolderText(QString::fromStdString(CSysConfManager().GetString(kRootSection, kRootKey, configFolder)));
}

void CBackupAndRestoreDlg::OnOk() {
    if (!GetCommunicateManager()->IsConnected()) {
        ShowMessage(text("strMessBox1"), text("strMessBox2"), MsgIcon::Information);
        return;
    }
    const QString folder = FolderText();
    const BackupRunOutcome outcome = RunSystemBackup({DeviceParameters(), UserParameters(), Folder()});
    if (!outcome.ok) {
        if (outcome.notice) {
            PresentNotice(*outcome.notice);
        }
        return;
    }
    CSysConfManager().SetString(kRootSection, kRootKey, folder.toStdString());
    accept();
}

} // namespace quorlen
