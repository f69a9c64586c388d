/*
 * The backup dialog fills the shared folder form with the backup texts. It starts at the folder
 * stored under Root/BackUpAndRestoreRoot, or at the configuration folder when none is stored. OK
 * refuses while the device is offline; otherwise it runs the backup with the chosen groups and
 * folder. On success it stores the folder text and closes as accepted.
 */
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
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr char kRootSection[] = "Root";
constexpr char kRootKey[] = "BackUpAndRestoreRoot";

std::string text(const char* key) {
    return GetLangText("BackupAndRestoreDlg", key);
}

} // namespace

CBackupAndRestoreDlg::CBackupAndRestoreDlg(const SystemParts& parts, QWidget* parent)
    : BackupFolderDlg(parent), m_parts(parts) {
    setObjectName(QStringLiteral("CBackupAndRestoreDlg"));
    setWindowTitle(TemplateText("System Backup", "系统备份", "系統備份"));
    m_options->setTitle(TemplateText("Backup Options", "备份选项", "備份選項"));
    m_device->setText(TemplateText("Equipment parameters (VGA properties, etc., Equipment must be online)",
                                   "设备参数（VGA属性等，设备必须在线）",
                                   "裝置參數（VGA屬性等，裝置必須在線）"));
    m_pathLabel->setText(TemplateText("Path:", "路径：", "路徑："));
    m_ok->setText(TemplateText("Back-up", "备份", "備份"));
    // Appending an empty component gives the default folder a trailing separator, the same form
    // the browse button puts in the field.
    const std::string configFolder = (ConfigFolder() / "").string();
    SetFolderText(QString::fromStdString(CSysConfManager().GetString(kRootSection, kRootKey, configFolder)));
}

void CBackupAndRestoreDlg::OnOk() {
    if (!m_parts.link.IsConnected()) {
        PresentNotice(Notice::FromPack("BackupAndRestoreDlg", "strMessBox1", {}, MsgIcon::Information,
                                       text("strMessBox2")));
        return;
    }
    // The field text is read before the backup runs, and that text is what gets stored on success.
    const QString folder = FolderText();
    const BackupRunOutcome outcome =
        RunSystemBackup(m_parts, {DeviceParameters(), UserParameters(), Folder()});
    // On failure the dialog stays open and the folder is not stored; a failure without a notice
    // shows nothing.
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
