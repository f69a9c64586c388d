/*
 * Shows account administration as a thin view over UserAdminController. build() creates and wires
 * the widgets once. Each operator action calls the controller and then render(), which copies the
 * controller's View back into every widget. Field edits only forward their text, while selection,
 * level changes and buttons re-render. The constructor must run build() before Open() and
 * render(), since render() writes into widgets that build() creates.
 */
#include "shell/ui/UserDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "shell/CurrentUser.h"
#include "widgets/KDListCtrl.h"
#include "widgets/ListColumns.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// The account list's columns are at least this wide, also while the list is empty.
const QList<int> kAccountListWidths = {50, 100, 100};

const PackSection lang{"UserDlg"};

// A head-and-shoulders figure; administrators in gold, everyone else in blue.
QIcon personIcon(const QColor& colour) {
    // A 16-pixel square with a round head above a rounded body, outlined in the fill colour
    // darkened to two-thirds brightness.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    return QIcon(pm);
}

} // namespace

// Delegates with the logged-in user's record from GetCurrentUser().
CUserDlg::CUserDlg(QWidget* parent) : CUserDlg(GetCurrentUser(), parent) {}

CUserDlg::CUserDlg(const tagUserData& currentUser, QWidget* parent)
    : QDialog(parent), m_controller(currentUser) {
    build();
    m_controller.Open();
    render();
}

void CUserDlg::build() {
    setWindowTitle(lang("strTitle"));

    m_list = new CKDListCtrl(0, 3, this);
    m_list->setObjectName(QStringLiteral("accountList"));
    m_list->setHorizontalHeaderLabels({lang("strIcon"), lang("strUserName"), lang("strPermission")});
    // Centres the permission header to match the centred cells that render() adds.
    m_list->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    // Applied here so the empty list already has its minimum widths; render() applies it again
    // after filling rows.
    FitColumns(m_list, m_list->horizontalHeader(), kAccountListWidths);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->setMinimumWidth(270);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setObjectName(QStringLiteral("confirmation"));
    m_confirmation->setEchoMode(QLineEdit::Password);
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("level"));
    m_level->addItems({lang("strAdmin"), lang("strNormalUser"), lang("strSceneUser")});
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("levelDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setMinimumHeight(90);

    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in a field must not press a button that changes accounts.
        button->setAutoDefault(false);
        return button;
    };
    m_add = makeButton("add");
    m_edit = makeButton("edit");
    m_save = makeButton("save");
    m_delete = makeButton("delete");
    m_close = makeButton("close");
    m_close->setText(lang("strClose"));

    auto* form = new QFormLayout;
    form->addRow(lang("strLabelName"), m_name);
    form->addRow(lang("strLabelPassword"), m_password);
    form->addRow(lang("strLabelConfirm"), m_confirmation);
    form->addRow(lang("strLabelLevel"), m_level);
    form->addRow(m_description);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_edit, m_save, m_delete}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_list->selectionModel()->selectedRows();
        // An empty selection is passed as row -1.
        m_controller.SelectRow(selected.isEmpty() ? -1 : selected.first().row());
        render();
    });
    // textEdited fires only on operator typing, not on setText, so render() can update these
    // fields without a signal blocker and without the text echoing back.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller.SetName(t.toStdString()); });
    connect(m_password, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller.SetPassword(t.toStdString()); });
    connect(m_confirmation, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_controller.SetConfirmation(t.toStdString()); });
    // currentIndexChanged also fires on programmatic changes, which is why render() blocks m_level
    // while setting it.
    connect(m_level, &QComboBox::currentIndexChanged, this, [this](int entry) {
        m_controller.ChooseLevelEntry(entry);
        render();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { run(&UserAdminController::Add); });
    connect(m_edit, &QPushButton::clicked, this, [this] { run(&UserAdminController::Edit); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_controller.Save();
        render();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Delete() returns the notice to show. When it is a question, the operator's answer goes
        // to AnswerDelete(), which may return a further notice.
        const Notice asked = m_controller.Delete();
        const int answer = PresentNotice(asked);
        if (asked.IsQuestion()) {
            if (const std::optional<Notice> done = m_controller.AnswerDelete(answer)) {
                PresentNotice(*done);
            }
        }
        // render() runs whether or not the deletion went ahead.
        render();
    });
    connect(m_close, &QPushButton::clicked, this, &CUserDlg::reject);
}

void CUserDlg::run(void (UserAdminController::*action)()) {
    (m_controller.*action)();
    render();
}

void CUserDlg::render() {
    const UserAdminController::View& view = m_controller.GetView();
    // Blocking the table and its selection model keeps setRowCount and selectRow from emitting
    // itemSelectionChanged. That signal would call SelectRow and render() again from inside this
    // call.
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockSelection(m_list->selectionModel());
    const QSignalBlocker blockLevel(m_level);

    // Built on the first render and shared by every later call.
    static const QIcon adminIcon = personIcon(QColor(230, 170, 40));
    static const QIcon userIcon = personIcon(QColor(60, 120, 210));
    // Resizing to the view's row count drops surplus rows, and every cell is then replaced with a
    // new item that the table takes over.
    m_list->setRowCount(static_cast<int>(view.rows.size()));
    for (int r = 0; r < static_cast<int>(view.rows.size()); ++r) {
        const auto& row = view.rows[static_cast<std::size_t>(r)];
        auto* image = new QTableWidgetItem;
        // Only the admin image value gets the gold icon; any other value shows the blue one.
        image->setIcon(row.image == UserAdminController::kAdminImage ? adminIcon : userIcon);
        m_list->setItem(r, 0, image);
        m_list->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.name)));
        auto* level = new QTableWidgetItem(QString::fromStdString(row.levelText));
        level->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(r, 2, level);
    }
    // Refitted after filling, so columns follow the new texts but stay at least kAccountListWidths
    // wide.
    FitColumns(m_list, m_list->horizontalHeader(), kAccountListWidths);
    // Any negative selectedRow clears the selection.
    if (view.selectedRow >= 0) {
        m_list->selectRow(view.selectedRow);
    } else {
        m_list->clearSelection();
    }

    // Only texts the controller changed are replaced, so the caret stays where the operator left it.
    auto setText = [](QLineEdit* edit, const std::string& text) {
        const QString value = QString::fromStdString(text);
        if (edit->text() != value) {
            edit->setText(value);
        }
    };
    setText(m_name, view.name);
    setText(m_password, view.password);
    setText(m_confirmation, view.confirmation);
    m_level->setCurrentIndex(view.levelEntry);
    m_description->setText(QString::fromStdString(view.description));

    m_list->setEnabled(view.listEnabled);
    m_name->setEnabled(view.nameEnabled);
    m_password->setEnabled(view.passwordEnabled);
    m_confirmation->setEnabled(view.confirmationEnabled);
    m_level->setEnabled(view.levelEnabled);
    m_add->setEnabled(view.addEnabled);
    m_edit->setEnabled(view.editEnabled);
    m_save->setEnabled(view.saveEnabled);
    m_delete->setEnabled(view.deleteEnabled);
    m_add->setText(QString::fromStdString(view.addCaption));
    m_edit->setText(QString::fromStdString(view.editCaption));

    // A None focus leaves keyboard focus where it is; any other field is focused with its text
    // selected.
    QLineEdit* focus = nullptr;
    switch (view.focus) {
    case UserAdminController::Field::Name:
        focus = m_name;
        break;
    case UserAdminController::Field::Password:
        focus = m_password;
        break;
    case UserAdminController::Field::Confirmation:
        focus = m_confirmation;
        break;
    case UserAdminController::Field::None:
        break;
    }
    if (focus) {
        focus->setFocus();
        focus->selectAll();
    }
}

} // namespace quorlen
