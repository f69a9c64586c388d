#pragma once
// The form the system backup and the system restore share: which groups of settings to take (device
// parameters, user-defined parameters) and the folder of the backup set, with its browse button.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlen {

class BackupFolderDlg : public QDialog {
    Q_OBJECT
public:
    // Picks a folder, starting at `start`; an empty text when the operator cancelled. The default is the
    // desktop's folder dialog; tests install their own.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
    static void SetFolderChooser(FolderChooser chooser);

    // Shows the folder chosen and puts it into the path field with a trailing separator.
    void OnBnClickedBrowse();

protected:
    explicit BackupFolderDlg(QWidget* parent);

    bool DeviceParameters() const;
    bool UserParameters() const;
    QString FolderText() const;
    std::filesystem::path Folder() const;
    void SetFolderText(const QString& text);
    // Button 1: runs the backup or the restore.
    virtual void OnOk() = 0;

    QGroupBox* m_options = nullptr;
    QCheckBox* m_device = nullptr;
    QCheckBox* m_user = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace quorlen
