/*
 * Builds the form shared by the backup and restore dialogs: the two group checks (both on at
 * start), the folder field with its browse button, and OK and Cancel. OK calls the derived
 * dialog's OnOk and Cancel rejects. Once set, the folder chooser held in a function-local static
 * replaces the desktop folder dialog for every instance.
 */
#include "devicecfg/ui/BackupFolderDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// The static exists from first use and stays empty until SetFolderChooser fills it; while empty,
// browsing uses QFileDialog.
BackupFolderDlg::FolderChooser& chooser() {
    static BackupFolderDlg::FolderChooser instance;
    return instance;
}

} // namespace

void BackupFolderDlg::SetFolderChooser(FolderChooser folderChooser) {
    chooser() = std::move(folderChooser);
}

BackupFolderDlg::BackupFolderDlg(QWidget* parent) : QDialog(parent) {
    m_options = new QGroupBox(this);
    m_device = new QCheckBox(m_options);
    m_device->setObjectName(QStringLiteral("deviceParameters"));
    m_device->setChecked(true);
    m_user = new QCheckBox(TemplateText("User-defined parameters(Channel name)", "用户自定义参数（通道名称）",
                                        "使用者自訂參數（通道名稱）"),
                           m_options);
    m_user->setObjectName(QStringLiteral("userParameters"));
    m_user->setChecked(true);
    auto* options = new QVBoxLayout(m_options);
    options->addWidget(m_device);
    options->addWidget(m_user);

    m_pathLabel = new QLabel(this);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("browse"));
    // Browse is not auto-default, so Enter presses OK, which is the default button.
    m_browse->setAutoDefault(false);
    auto* path = new QHBoxLayout;
    path->addWidget(m_pathLabel);
    path->addWidget(m_folder, 1);
    path->addWidget(m_browse);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(TemplateText("Cancel", "取消", "取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_options);
    layout->addLayout(path);
    layout->addLayout(buttons);

    connect(m_browse, &QPushButton::clicked, this, &BackupFolderDlg::OnBnClickedBrowse);
    // Goes through a lambda so that the derived dialog's override of OnOk runs.
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool BackupFolderDlg::DeviceParameters() const {
    return m_device->isChecked();
}

bool BackupFolderDlg::UserParameters() const {
    return m_user->isChecked();
}

QString BackupFolderDlg::FolderText() const {
    return m_folder->text();
}

std::filesystem::path BackupFolderDlg::Folder() const {
    // QFile::encodeName converts the text to the local 8-bit file-name encoding before it becomes
    // a path.
    return std::filesystem::path(QFile::encodeName(m_folder->text()).toStdString());
}

void BackupFolderDlg::SetFolderText(const QString& text) {
    m_folder->setText(text);
}

void BackupFolderDlg::OnBnClickedBrowse() {
    QString folder;
    if (chooser()) {
        folder = chooser()(this, m_folder->text());
    } else {
        folder = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
    }
    // An empty result means the choice was cancelled: a notice shows and the field keeps its old
    // text.
    if (folder.isEmpty()) {
        PresentNotice(Notice::FromPack("BackupAndRestoreDlg", "strMessBox10"));
        return;
    }
    PresentNotice(Notice::FromPack("BackupAndRestoreDlg", "strNotice").With(" " + folder.toStdString()));
    // The slash is added only when missing, so "/data/sets" becomes "/data/sets/" and
    // "/data/sets/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    m_folder->setText(folder);
}

} // namespace quorlen
