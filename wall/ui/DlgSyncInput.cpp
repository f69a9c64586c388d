/*
 * Builds two sync dialogs from shared helpers: one picks an input port and a vertical sync option,
 * the other only the option, for the backplane. SyncOptionPanel ties the advanced button to the
 * option group, switching the group's visibility, the button text and the dialog height together.
 * Apply copies the checked option, plus the port's position for the input dialog, into members the
 * caller reads after exec.
 */
#include "wall/ui/DlgSyncInput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "model/InputManager.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// The native radio starts checked, so the option is 0 unless compensation is chosen;
// SyncOptionPanel finds both radios by these object names.
QGroupBox* optionGroup(QWidget* parent) {
    auto* group =
        new QGroupBox(TemplateText("Vertical sync options", "垂直同步选项", "垂直同步選項"), parent);
    group->setObjectName(QStringLiteral("verticalSyncGroup"));
    auto* layout = new QVBoxLayout(group);
    auto* native = new QRadioButton(
        TemplateText("Native vertical sync mode", "原生垂直同步模式", "原生垂直同步模式"), group);
    native->setObjectName(QStringLiteral("option0"));
    native->setChecked(true);
    auto* compensation = new QRadioButton(
        TemplateText("Vertical sync compensation for LCD/DLP", "LCD/DLP垂直同步补偿", "LCD/DLP垂直同步補償"),
        group);
    compensation->setObjectName(QStringLiteral("option1"));
    layout->addWidget(native);
    layout->addWidget(compensation);
    return group;
}

// Starts with the same text ToggleAdvanced gives the expanded state.
QPushButton* advancedButton(QWidget* parent) {
    auto* button = new QPushButton(PackText("ConnectConfigDlg", "strIDC_BTN_ADVANCE_NETCFG_Text2"), parent);
    button->setObjectName(QStringLiteral("advancedButton"));
    return button;
}

// Apply and Cancel under `layout`; Cancel rejects, the caller connects Apply.
QDialogButtonBox* applyCancelButtons(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* apply =
        buttons->addButton(TemplateText("Apply", "应用", "應用"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("applyButton"));
    buttons->addButton(TemplateText("Cancel", "取消", "取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

SyncOptionPanel::SyncOptionPanel(QDialog& dialog, QPushButton* advanced, QGroupBox* group)
    : QObject(&dialog), m_dialog(dialog), m_advanced(advanced), m_group(group) {
    // A missing second radio makes Option read 0.
    m_radios = {group->findChild<QRadioButton*>(QStringLiteral("option0")),
                group->findChild<QRadioButton*>(QStringLiteral("option1"))};
    connect(advanced, &QPushButton::clicked, this, &SyncOptionPanel::ToggleAdvanced);
}

void SyncOptionPanel::ToggleAdvanced() {
    // Expanded shows the Text2 label, collapsed the Text1 label.
    m_expanded = !m_expanded;
    m_group->setVisible(m_expanded);
    m_advanced->setText(m_expanded ? PackText("ConnectConfigDlg", "strIDC_BTN_ADVANCE_NETCFG_Text2")
                                   : PackText("ConnectConfigDlg", "strIDC_BTN_ADVANCE_NETCFG_Text1"));
    // The dialog keeps its corner and width; its height follows the group.
    const int width = m_dialog.width();
    m_dialog.adjustSize();
    m_dialog.resize(width, m_dialog.sizeHint().height());
}

int SyncOptionPanel::Option() const {
    return m_radios[1] && m_radios[1]->isChecked() ? 1 : 0;
}

CDlgSyncInput::CDlgSyncInput(const CInputManager& inputs, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("syncInputDialog"));
    setWindowTitle(TemplateText("Sync to input port", "同步到输入端口", "同步到輸入埠"));
    auto* layout = new QVBoxLayout(this);
    auto* source = new QGroupBox(TemplateText("Sync source", "同步源", "同步源"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(new QLabel(
        TemplateText("Select to sync to a input port:", "选择要同步的输入端口：", "選擇要同步的輸入埠："),
        source));
    m_ports = new QComboBox(source);
    m_ports->setObjectName(QStringLiteral("portList"));
    sourceLayout->addWidget(m_ports);
    layout->addWidget(source);
    QPushButton* advanced = advancedButton(this);
    layout->addWidget(advanced, 0, Qt::AlignRight);
    QGroupBox* group = optionGroup(this);
    layout->addWidget(group);
    QDialogButtonBox* buttons = applyCancelButtons(this, layout);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSyncInput::onOK);
    m_panel = new SyncOptionPanel(*this, advanced, group);

    // m_table keeps each entry's position at its list index: entries at positions 4 and 7 make
    // index 1 mean position 7.
    for (const SyncInputEntry& entry : ListSyncInputs(inputs)) {
        m_ports->addItem(QString::fromStdString(entry.name));
        m_table.push_back(entry.position);
    }
    // The first port is preselected; with no inputs nothing is.
    m_ports->setCurrentIndex(m_table.empty() ? -1 : 0);
}

void CDlgSyncInput::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ToggleAdvanced();
}

void CDlgSyncInput::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    ToggleAdvanced();
}

void CDlgSyncInput::onOK() {
    m_option = m_panel->Option();
    const int entry = m_ports->currentIndex();
    // No selection or an index past the table gives position -1.
    m_position = entry >= 0 && static_cast<std::size_t>(entry) < m_table.size()
                     ? m_table[static_cast<std::size_t>(entry)]
                     : -1;
    accept();
}

CDlgSyncToBackBoard::CDlgSyncToBackBoard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("syncToBackBoardDialog"));
    setWindowTitle(TemplateText("Sync to backplane", "同步到背板", "同步到背板"));
    auto* layout = new QVBoxLayout(this);
    QPushButton* advanced = advancedButton(this);
    layout->addWidget(advanced, 0, Qt::AlignRight);
    QGroupBox* group = optionGroup(this);
    layout->addWidget(group);
    QDialogButtonBox* buttons = applyCancelButtons(this, layout);
    // The option is copied on Apply, before the dialog hides.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_option = m_panel->Option();
        accept();
    });
    m_panel = new SyncOptionPanel(*this, advanced, group);
}

void CDlgSyncToBackBoard::ShowVerticalSyncOptions(bool show) {
    // Toggles only when the panel differs from `show`, so repeated calls keep their state.
    if (show != m_panel->IsExpanded()) {
        m_panel->ToggleAdvanced();
    }
}

void CDlgSyncToBackBoard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each show toggles the panel and each hide toggles it back, so the state set before showing
    // returns after the dialog hides.
    m_panel->ToggleAdvanced();
}

void CDlgSyncToBackBoard::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_panel->ToggleAdvanced();
}

} // namespace quorlen
