/*
 * Restore dialog built on the backup folder dialog. It relabels the shared widgets from the
 * "RestoreDlg" text pack and starts at the configured backup root. On OK it runs the system
 * restore with the chosen option checks and folder.
 */
#include "devicecfg/ui/RestoreDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/SystemRestore.h"
#include "link/CommunicateManager.h"
#include "widgets/NoticePresenter.h"

namespace quorlen {

namespace {

std::string text(const char* key) {
    return GetLangText("RestoreDlg", key);
}

QString qtext(const char* key) {
    return QString::fromStdString(text(key));
}

} // namespace

CRestoreDlg::CRestoreDlg(const SystemParts& parts, std::shared_ptr<RestoreViewTarget> view, QWidget* parent)
    : BackupFolderDlg(parent), m_parts(parts), m_view(std::move(view)) {
    setObjectName(QStringLiteral("CRestoreDlg"));
    setWindowTitle(qtext("strTitle"));
    m_ok->setText(qtext("strIDOKText"));
    m_options->setTitle(qtext("strIDStaticText"));
    m_device->setText(qtext("strIDC_CHECK_HARDWARE_PARAMText"));
    m_pathLabel->setText(qtext("strRestorePath"));
    // Reads Root/BackUpAndRestoreRoot, with an empty folder when the key is absent.
    SetFolderText(QString::fromStdString(CSysConfManager().GetString("Root", "BackUpAndRestoreRoot", "")));
}

void CRestoreDlg::OnOk() {
    // With no connection it only tells the user and leaves the dialog open; nothing is restored.
    if (!m_parts.link.IsConnected()) {
        PresentNotice(
            Notice::FromPack("RestoreDlg", "strMessBox1", {}, MsgIcon::Information, text("strMessBox2")));
        return;
    }
    const BackupRunOutcome outcome =
        RunSystemRestore(m_parts, {DeviceParameters(), UserParameters(), Folder()}, m_view);
    // On failure the dialog stays open, and a notice appears only if the run produced one.
    if (!outcome.ok) {
        if (outcome.notice) {
            PresentNotice(*outcome.notice);
        }
        return;
    }
    // The success notice is shown before accept() closes the dialog.
    PresentNotice(
        Notice::FromPack("RestoreDlg", "strMessBox3", {}, MsgIcon::Information, text("strMessBox2")));
    accept();
}

} // namespace quorlen
