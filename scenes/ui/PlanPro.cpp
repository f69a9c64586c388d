/*
 * Builds the new-command form for the plan editor: name, type, enable state, command text, target
 * device and delay. The combo boxes are filled after the layout is built, and the device list is
 * read anew each time the form opens. OnOK copies every field into the public results and then
 * accepts, and Cancel leaves the results at their defaults. Esc is absorbed, and Enter is absorbed
 * when no widget has the focus.
 */
#include "scenes/ui/PlanPro.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "scenes/PlanFiles.h"
#include "scenes/ThirdPartyDevice.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {
// Converts the std::string texts of the language pack and the device list to QString.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

// Even a damaged list shows its notice and still returns the two fixed choices, followed by
// whatever devices the load returned. The first entry is the controller, which is what the form
// selects by default.
QStringList PlanDeviceChoices() {
    QStringList choices{Q(GetLangText("DlgSystemPlanSet", "strController")),
                        Q(GetLangText("DlgSystemPlanSet", "strLoopDev"))};
    const ThirdPartyDeviceList list = LoadThirdPartyDevices(kThirdPartyDevicesName);
    if (list.damaged) {
        PresentNotice(kDeviceListDamagedNotice);
    }
    for (const CThirdPartyDevice& device : list.devices) {
        choices << Q(device.GetDevName());
    }
    return choices;
}

// Each field gets an object name so it can be found by name. The buttons are renamed and retexted
// through the button box.
CPlanPro::CPlanPro(QWidget* parent) : QDialog(parent) {
    setWindowTitle(TemplateText("Plan Attributes", "预案属性", "預案屬性"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("planName"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("planType"));
    m_enableBox = new QComboBox(this);
    m_enableBox->setObjectName(QStringLiteral("planEnable"));
    m_contentEdit = new QPlainTextEdit(this);
    m_contentEdit->setObjectName(QStringLiteral("planContent"));
    m_deviceBox = new QComboBox(this);
    m_deviceBox->setObjectName(QStringLiteral("planDevice"));
    m_delayEdit = new QLineEdit(this);
    m_delayEdit->setObjectName(QStringLiteral("planDelay"));

    auto* form = new QFormLayout;
    form->addRow(TemplateText("Name", "名称", "名稱"), m_nameEdit);
    form->addRow(TemplateText("Type", "类型", "類型"), m_type);
    form->addRow(TemplateText("Enable", "启用", "啟用"), m_enableBox);
    // The form only shows the command format and never parses the text. The command is stored as
    // typed.
    form->addRow(
        new QLabel(TemplateText("Each line corresponds to a command, in hexadecimal format: A1 B2 33 "
                                "55\nASCII command starts with #:",
                                "每行对应一条指令，十六进制格式：A1 B2 33 55\nASCII指令以#开头：",
                                "每行對應一條指令，十六進位格式：A1 B2 33 55\nASCII指令以#開頭："),
                   this));
    form->addRow(TemplateText("command", "指令", "指令"), m_contentEdit);
    form->addRow(TemplateText("Select device", "选择设备", "選擇裝置"), m_deviceBox);
    // The delay is milliseconds, as the runner and stored files use it.
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(m_delayEdit);
    delayRow->addWidget(new QLabel(QStringLiteral("(ms)"), this));
    form->addRow(TemplateText("delay", "延时", "延時"), delayRow);

    // Only OK goes through OnOK. Cancel rejects directly, so the public results keep their initial
    // values.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Ok)->setText(TemplateText("OK", "确定", "確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TemplateText("Cancel", "取消", "取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPlanPro::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The type and enable choices are filled before the device list, and the device box starts on
    // the controller.
    InitChoices();
    m_deviceBox->addItems(PlanDeviceChoices());
    m_deviceBox->setCurrentIndex(0);
}

// The type starts on its second entry (custom) and the enable box on its first (enabled). The name
// field gets a default text.
void CPlanPro::InitChoices() {
    m_type->addItems({Q(kFuncTypeScene), Q(kFuncTypeCustom)});
    m_type->setCurrentIndex(1);
    m_enableBox->addItems({Q(kEnabledText), Q(kDisabledText)});
    m_enableBox->setCurrentIndex(0);
    m_nameEdit->setText(QStringLiteral("新命令"));
}

void CPlanPro::OnOK() {
    m_name = m_nameEdit->text().toStdString();
    // Any type other than the first counts as custom, and only the first enable entry (enabled)
    // gives 1.
    m_isCustom = m_type->currentIndex() != 0 ? 1 : 0;
    m_enable = m_enableBox->currentIndex() == 0 ? 1 : 0;
    m_content = m_contentEdit->toPlainText().toStdString();
    // The device is kept as the shown text, not as an index, so it names either the controller,
    // the loop-out or an external device.
    m_device = m_deviceBox->currentText().toStdString();
    // The delay stays raw text; an empty or non-numeric entry is stored as it is.
    m_delay = m_delayEdit->text().toStdString();
    accept();
}

void CPlanPro::keyPressEvent(QKeyEvent* event) {
    // Esc never closes the form; Enter only acts from a field.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // With no focused widget, Enter is swallowed so it cannot trigger the default button. Every
    // other key, Enter from a field included, goes to QDialog's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == nullptr) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen
