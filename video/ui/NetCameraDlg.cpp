/*
 * Lists the stored network cameras in an editable table and writes the table back when the window
 * closes. Each row holds name, RTSP address, IP, user and password, in the Column order. The
 * password cell shows kMaskedPassword while the clear text lives under kSecretRole.
 * CameraCellDelegate keeps both roles in step during in-place edits, and insertRow does the same
 * for new rows. Cameras() reads the rows back from top to bottom, passwords from kSecretRole, and
 * closeEvent hands that list to CCameraManager::Save.
 */
#include "video/ui/NetCameraDlg.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "base/LangText.h"
#include "video/ui/CameraTable.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// The enumerator order is the table's column order. insertRow and Cameras rely on it, and
// kPassword being last lets insertRow's loop cover the other four columns.
enum Column { kName, kRtsp, kIp, kUser, kPassword };

// The row keeps the password itself here; the cell shows a mask.
constexpr int kSecretRole = Qt::UserRole;

QRegularExpressionValidator* ipValidator(QObject* parent) {
    // Accepts only digits and dots, of any length including none, so incomplete addresses can be
    // typed.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), parent);
}

// Per-column cell editors: digits for the IP address, a masked edit for the password.
class CameraCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit && index.column() == kIp) {
            edit->setValidator(ipValidator(edit));
        }
        if (edit && index.column() == kPassword) {
            edit->setEchoMode(QLineEdit::Password);
        }
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit && index.column() == kPassword) {
            // The editor starts from the clear password, not from the mask shown in the cell.
            edit->setText(index.data(kSecretRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit && index.column() == kPassword) {
            // Both roles are written: the clear text for Cameras() to read, and for display an
            // empty cell when the password is empty, else the mask.
            model->setData(index, edit->text(), kSecretRole);
            model->setData(index, edit->text().isEmpty() ? QString() : kMaskedPassword, Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

const PackSection headerText{"CameraManagement"};

QLineEdit* field(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

std::string cellText(const QTableWidget* table, int row, int column, int role = Qt::DisplayRole) {
    const QTableWidgetItem* item = table->item(row, column);
    // A cell with no item reads as an empty string.
    return item ? item->data(role).toString().toStdString() : std::string();
}

} // namespace

CNetCameraDlg::CNetCameraDlg(const CCameraManager& cameras, QWidget* parent)
    : QDialog(parent), m_cameras(cameras) {
    setWindowTitle(headerText("strCaption"));
    m_list = MakeCameraTable({headerText("strName"), headerText("strRtsp"), headerText("strIP"),
                              headerText("strUserName"), headerText("strPwd")},
                             this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The delegate is parented to the table and is deleted with it.
    m_list->setItemDelegate(new CameraCellDelegate(m_list));

    m_name = field("name", this);
    m_ip = field("ip", this);
    m_ip->setValidator(ipValidator(m_ip));
    m_rtsp = field("rtsp", this);
    m_user = field("userName", this);
    m_password = field("password", this);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(TemplateText("Name:", "名称:", "名稱:"), m_name);
    form->addRow(QStringLiteral("IP:"), m_ip);
    form->addRow(QStringLiteral("rtsp:"), m_rtsp);
    form->addRow(TemplateText("User Name:", "用户名:", "使用者名稱:"), m_user);
    form->addRow(TemplateText("Password:", "密码:", "密碼:"), m_password);

    auto* add = new QPushButton(TemplateText("Add", "添加", "新增"), this);
    add->setObjectName(QStringLiteral("add"));
    add->setDefault(true);
    auto* remove = new QPushButton(TemplateText("Delete", "删除", "刪除"), this);
    remove->setObjectName(QStringLiteral("delete"));
    // Only the Add button becomes default, so Enter never deletes rows, even when Delete has
    // focus.
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CNetCameraDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CNetCameraDlg::OnDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Row i is stored camera i, so the table starts in stored order.
    const NetCameraList stored = ReadCamerasTellingFaults(m_cameras);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        insertRow(static_cast<int>(i), stored[i]);
    }
}

void CNetCameraDlg::insertRow(int row, const CNetCamera& camera) {
    m_list->insertRow(row);
    const std::string* texts[] = {&camera.camera_name, &camera.rtsp_url, &camera.ip, &camera.user_name};
    // texts follows the Column order for columns 0 to 3; the password column is filled separately
    // below.
    for (int c = 0; c < kPassword; ++c) {
        m_list->setItem(row, c, new QTableWidgetItem(QString::fromStdString(*texts[c])));
    }
    // An empty password shows an empty cell; any other password shows the mask, with the clear
    // text in kSecretRole.
    auto* password = new QTableWidgetItem(camera.password.empty() ? QString() : kMaskedPassword);
    password->setData(kSecretRole, QString::fromStdString(camera.password));
    m_list->setItem(row, kPassword, password);
}

void CNetCameraDlg::OnAdd() {
    // The new camera always goes to the top row. The brace order must match CNetCamera's members:
    // name, rtsp, ip, user, password. The fields keep their text afterwards.
    insertRow(0, CNetCamera{m_name->text().toStdString(), m_rtsp->text().toStdString(),
                            m_ip->text().toStdString(), m_user->text().toStdString(),
                            m_password->text().toStdString()});
}

void CNetCameraDlg::OnDelete() {
    // Rows are removed from the highest index down, so earlier removals never shift rows still to
    // remove: with rows 1 and 3 selected, 3 goes first, then 1.
    std::set<int, std::greater<>> rows;
    // selectedRows lists only rows in which every column is selected.
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) {
        rows.insert(index.row());
    }
    for (int row : rows) {
        m_list->removeRow(row);
    }
}

NetCameraList CNetCameraDlg::Cameras() const {
    NetCameraList cameras;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        cameras.push_back(CNetCamera{cellText(m_list, row, kName), cellText(m_list, row, kRtsp),
                                     cellText(m_list, row, kIp), cellText(m_list, row, kUser),
                                     cellText(m_list, row, kPassword, kSecretRole)});
    }
    return cameras;
}

void CNetCameraDlg::closeEvent(QCloseEvent* event) {
    // The list is saved on every close, even when nothing was changed.
    const NetCameraSave saved = m_cameras.Save(Cameras());
    if (saved != NetCameraSave::Saved) {
        TellSaveFault(saved);
        event->ignore(); // the rows stay for another try
        return;
    }
    event->accept();
    // done is called directly because accept() is overridden to add a row; exec returns Accepted
    // after a successful save.
    done(QDialog::Accepted);
}

} // namespace quorlen
