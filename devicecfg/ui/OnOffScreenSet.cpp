/*
 * This is a serial pass-through settings dialog with two ways. In the ring-out way, baud rate,
 * parity and stop bits are read from the device (GBYP) and written to it (SBYP) over the link. In
 * the host way, a local serial port is opened or closed through PowerOrder. The second part of the
 * dialog edits the power-on and power-off command lists, each kept as a file per kind, which can
 * be tested line by line or imported from a file. The chosen way, host port settings, interval and
 * hex mode are remembered in CSysConfManager, and takeControls copies the boxes into the members
 * before any action uses them.
 */
#include "devicecfg/ui/OnOffScreenSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <tuple>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "devicecfg/PowerCommandText.h"
#include "devicecfg/PowerOrder.h"
#include "devicecfg/PowerOrderFile.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/SerialPortOther.h"
#include "link/TextArgumentCheck.h"
#include "platform/BackgroundJob.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "LastConnectMode";
// Baud rates in combo-box order, so a box entry index is an index into this array.
constexpr std::array<int, 6> kRates{4800, 9600, 19200, 38400, 57600, 115200};
// Upper bound of the interval box in milliseconds, which is one hour.
constexpr int kMaxInterval = 3'600'000;

const PackSection lang{"OnOffScreenSet"};

void say(const char* key) {
    PresentNotice(Notice::FromPack("OnOffScreenSet", key));
}

void warn(const std::string& text) {
    PresentNotice(Notice(text, {}, MsgIcon::Warning));
}

// Returns the position of rate in kRates, or -1 when rate is not listed; 9600 gives 1.
int rateEntry(int rate) {
    for (std::size_t i = 0; i < kRates.size(); ++i) {
        if (kRates[i] == rate) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An out-of-range entry, such as -1 from rateEntry or a stored value the box does not list, leaves
// the current choice unchanged.
void selectIfIn(QComboBox* box, int entry) {
    if (entry >= 0 && entry < box->count()) {
        box->setCurrentIndex(entry);
    }
}

// Drops the first three characters and reads the rest as an integer, so "COM3" gives 3; a name
// whose remainder is not an integer gives nullopt.
std::optional<int> portNumberOf(const QString& name) {
    bool ok = false;
    const int number = name.mid(3).toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Power list entry 0 is power-on; every other entry is power-off.
PowerOrderKind kindOf(int entry) {
    return entry == 0 ? PowerOrderKind::On : PowerOrderKind::Off;
}

} // namespace

// A missing listPorts is replaced by the system port list, so fillHostPorts can always call it.
COnOffScreenSet::COnOffScreenSet(const PassThroughContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    if (!m_context.listPorts) {
        m_context.listPorts = [] { return ListSerialPorts(); };
    }
    setWindowTitle(TemplateText("Through a serial port Settings", "串口透传设置", "串列埠透傳設定"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildWayPart());
    m_commandPart = buildCommandPart();
    layout->addWidget(m_commandPart, 1);
    initialise();
}

QWidget* COnOffScreenSet::buildWayPart() {
    auto* part = new QWidget(this);
    part->setObjectName(QStringLiteral("wayPart"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);

    auto* wayGroup =
        new QGroupBox(TemplateText("Through a serial port way", "串口透传方式", "串列埠透傳方式"), part);
    auto* wayLayout = new QVBoxLayout(wayGroup);
    m_ringOut = new QRadioButton(
        TemplateText("Ring out from device serial port", "设备串口环出", "裝置串列埠環出"), wayGroup);
    m_ringOut->setObjectName(QStringLiteral("ringOutWay"));
    m_host = new QRadioButton(TemplateText("Host serial port", "主机串口", "主機串列埠"), wayGroup);
    m_host->setObjectName(QStringLiteral("hostWay"));
    wayLayout->addWidget(m_ringOut);
    wayLayout->addWidget(m_host);
    connect(m_ringOut, &QRadioButton::clicked, this, [this] { ShowRingOutSettings(); });
    connect(m_host, &QRadioButton::clicked, this, [this] { ShowHostSettings(); });

    auto* settingsGroup = new QGroupBox(TemplateText("Serial port Settings", "串口设置", "串列埠設定"), part);
    auto* form = new QFormLayout(settingsGroup);
    auto combo = [settingsGroup](const char* name) {
        auto* box = new QComboBox(settingsGroup);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    m_hostPort = combo("hostPort");
    m_baud = combo("baudRate");
    m_dataBitsBox = combo("dataBits");
    m_parityBox = combo("parity");
    m_stopBitsBox = combo("stopBits");
    form->addRow(TemplateText("Host Commport:", "主机串口：", "主機串列埠："), m_hostPort);
    form->addRow(TemplateText("Baud rate:", "波特率：", "波特率："), m_baud);
    form->addRow(TemplateText("Data bits:", "数据位：", "資料位元："), m_dataBitsBox);
    form->addRow(TemplateText("Parity:", "校验位：", "校驗位："), m_parityBox);
    form->addRow(TemplateText("Stop bits:", "停止位：", "停止位元："), m_stopBitsBox);
    m_apply = new QPushButton(settingsGroup);
    m_apply->setObjectName(QStringLiteral("apply"));
    form->addRow(m_apply);
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });

    column->addWidget(wayGroup);
    column->addWidget(settingsGroup);
    column->addStretch(1);
    return part;
}

QWidget* COnOffScreenSet::buildCommandPart() {
    auto* group =
        new QGroupBox(TemplateText("Screen switching instructions", "开关屏指令", "開關屏指令"), this);
    group->setObjectName(QStringLiteral("commandPart"));
    auto* column = new QVBoxLayout(group);

    auto* form = new QFormLayout;
    m_powerList = new QComboBox(group);
    m_powerList->setObjectName(QStringLiteral("powerList"));
    form->addRow(TemplateText("PowerOn/PowerOff:", "开机/关机：", "開機/關機："), m_powerList);
    m_hex = new QCheckBox(TemplateText("HEX format", "十六进制格式", "十六進位格式"), group);
    m_hex->setObjectName(QStringLiteral("hexFormat"));
    form->addRow(m_hex);
    auto* intervalRow = new QHBoxLayout;
    m_interval = new QLineEdit(group);
    m_interval->setObjectName(QStringLiteral("interval"));
    m_interval->setValidator(new QIntValidator(0, kMaxInterval, m_interval));
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(new QLabel(QStringLiteral("ms"), group));
    form->addRow(TemplateText("Instruction interval:", "指令间隔：", "指令間隔："), intervalRow);
    column->addLayout(form);

    m_commands = new QPlainTextEdit(group);
    m_commands->setObjectName(QStringLiteral("commands"));
    m_commands->setToolTip(TemplateText("Command edit box", "指令编辑框", "指令編輯框"));
    m_commands->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_commands, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [group, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, group);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button("store", TemplateText("Map to PowerOn button", "关联到开机按钮", "關聯到開機按鈕")),
            &QPushButton::clicked, this, [this] { SaveCommandOrder(); });
    connect(button("delete", TemplateText("Map to Poweroff Button", "关联到关机按钮", "關聯到關機按鈕")),
            &QPushButton::clicked, this, [this] { DeleteCommandOrder(); });
    connect(button("test", TemplateText("Test Command", "测试指令", "測試指令")), &QPushButton::clicked, this,
            [this] { TestCommands(); });
    connect(button("import", TemplateText("Load Command File", "加载指令文件", "載入指令檔案")),
            &QPushButton::clicked, this, [this] { OnLoadCommandFile(); });
    column->addLayout(buttons);
    return group;
}

// Fills the boxes in the index order the rest of the code relies on: data bits 5 to 8 sit at
// entries 0 to 3 (entry = bits − 5), and stop bits 1 and 2 at entries 0 and 1.
void COnOffScreenSet::initialise() {
    const CSysConfManager conf;
    // Any stored value other than kHost falls back to ring-out.
    m_way = conf.GetInt(kSection, "LastConnectMode", kRingOut) == kHost ? kHost : kRingOut;
    for (const char* bits : {"5", "6", "7", "8"}) {
        m_dataBitsBox->addItem(QString::fromLatin1(bits));
    }
    for (int rate : kRates) {
        m_baud->addItem(QString::number(rate));
    }
    m_parityBox->addItems({lang("strCheckType1"), lang("strCheckType2"), lang("strCheckType3")});
    m_stopBitsBox->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_powerList->addItems({lang("strTakeOn"), lang("strTakeOff")});
    m_powerList->setCurrentIndex(0);
    m_interval->setText(QString::number(conf.GetInt(kSection, "LastDealyTime", 2000)));

    // Must run before the way is shown, because it forces ring-out when there are no host ports.
    fillHostPorts();
    if (m_way == kHost) {
        m_host->setChecked(true);
        ShowHostSettings();
    } else {
        m_ringOut->setChecked(true);
        ShowRingOutSettings();
    }
    m_hex->setChecked(conf.GetInt("LastHexMode", "LastHexMode", 0) == 1);
    showStoredList();
    // Connected only after the initial selection and the explicit showStoredList call, so filling
    // the boxes does not trigger onPowerListChanged.
    connect(m_powerList, &QComboBox::currentIndexChanged, this, [this] { onPowerListChanged(); });

    // The controls wait for the device's settings, so the ring-out way shows (and Apply writes back) what
    // the device holds rather than the defaults.
    m_gate = new CReadingGate(this);
    if (!m_context.link) {
        return;
    }
    using Settings = std::optional<std::tuple<std::int32_t, std::int32_t, std::int32_t>>;
    m_gate->Expect();
    CallLink<Settings>(
        m_context.link->Calls(), m_calls, "GBYP",
        [](CCommunicateManager& link) -> Settings {
            std::int32_t rate = 0, parity = 0, stop = 0;
            return IsAccepted(link.CmdGBYP(rate, parity, stop)) ? Settings(std::tuple(rate, parity, stop))
                                                                : std::nullopt;
        },
        [this](const LinkReply<Settings>& reply) {
            // A failed or cancelled read keeps the current values. The boxes are refreshed only
            // while ring-out is selected, since the host way shows its remembered settings
            // instead. Arrived is called in every case so the gate finishes.
            if (!reply.Cancelled() && reply.Value()) {
                std::tie(m_baudRate, m_parity, m_stopBits) = *reply.Value();
                if (selectedWay() == kRingOut) {
                    ShowRingOutSettings();
                }
            }
            m_gate->Arrived();
        });
}

bool COnOffScreenSet::Reading() const {
    return m_gate->Reading();
}

// With no serial ports the host way is disabled and ring-out is forced. Otherwise the port whose
// number equals the stored LastComID is selected, with the last listed port as fallback; if
// several ports match, the last match wins.
void COnOffScreenSet::fillHostPorts() {
    const std::vector<SerialPortEntry> ports = m_context.listPorts();
    if (ports.empty()) {
        m_way = kRingOut;
        m_host->setEnabled(false);
        m_hostPort->setEnabled(false);
        return;
    }
    const int stored = CSysConfManager().GetInt(kSection, "LastComID", -1);
    int selected = static_cast<int>(ports.size()) - 1;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const QString name = QString::fromStdString(ports[i].name);
        m_hostPort->addItem(name);
        if (portNumberOf(name) == stored) {
            selected = static_cast<int>(i);
        }
    }
    m_hostPort->setCurrentIndex(selected);
}

// Ring-out always uses 8 data bits (entry 3), with that box disabled. A device rate missing from
// kRates shows 9600 (entry 1). Parity uses the device value as the entry, and stop bits use one
// less than the count; each is ignored when out of range.
void COnOffScreenSet::ShowRingOutSettings() {
    m_dataBitsBox->setEnabled(false);
    m_dataBitsBox->setCurrentIndex(3);
    m_apply->setText(lang("strApply"));
    const int entry = rateEntry(m_baudRate);
    m_baud->setCurrentIndex(entry < 0 ? 1 : entry);
    selectIfIn(m_parityBox, m_parity);
    selectIfIn(m_stopBitsBox, m_stopBits - 1);
}

// Shows the remembered host settings, defaulting to 9600 baud, 8 data bits, parity entry 2 and 1
// stop bit. The Apply button then reads open or close port according to the port's state.
void COnOffScreenSet::ShowHostSettings() {
    const CSysConfManager conf;
    m_dataBitsBox->setEnabled(true);
    selectIfIn(m_baud, rateEntry(conf.GetInt(kSection, "LastComRate", 9600)));
    selectIfIn(m_dataBitsBox, conf.GetInt(kSection, "LastComDataBit", 8) - 5);
    selectIfIn(m_parityBox, conf.GetInt(kSection, "LastComCheckType", 2));
    selectIfIn(m_stopBitsBox, conf.GetInt(kSection, "LastComBits", 1) - 1);
    setApplyForPort();
}

void COnOffScreenSet::setApplyForPort() {
    const bool open = m_context.port && m_context.port->IsOpen();
    m_apply->setText(lang(open ? "strClosePort" : "strOpenPort"));
}

int COnOffScreenSet::selectedWay() const {
    return m_host->isChecked() ? kHost : kRingOut;
}

// An empty or non-numeric box, or a negative value, counts as 0 ms.
int COnOffScreenSet::interval() const {
    bool ok = false;
    const int value = m_interval->text().toInt(&ok);
    return ok && value >= 0 ? value : 0;
}

// An empty rate, stop-bit or data-bit box keeps the member's previous value. Parity entry 0
// becomes 'E', entry 1 becomes 'O', and any other entry becomes 'N'.
void COnOffScreenSet::takeControls() {
    m_way = selectedWay();
    const int rate = m_baud->currentIndex();
    if (rate >= 0) {
        m_baudRate = kRates[static_cast<std::size_t>(rate)];
    }
    m_parity = m_parityBox->currentIndex();
    m_parityLetter = m_parity == 0 ? 'E' : m_parity == 1 ? 'O' : 'N';
    if (m_stopBitsBox->currentIndex() >= 0) {
        m_stopBits = m_stopBitsBox->currentIndex() + 1;
    }
    if (m_dataBitsBox->currentIndex() >= 0) {
        m_dataBits = m_dataBitsBox->currentIndex() + 5;
    }
}

// Handles four cases. Ring-out with no link reports strMessBox1. Ring-out with a link sends SBYP
// and reports its answer when it comes. Host with an open port closes it. Host otherwise opens the
// chosen port and stores its settings only on success. The way is stored in every case except a
// failed open, and before any SBYP answer arrives.
void COnOffScreenSet::OnApply() {
    takeControls();
    CSysConfManager conf;
    if (m_way == kRingOut && !m_context.link) {
        say("strMessBox1");
    } else if (m_way == kRingOut) {
        CallLink<int>(
            m_context.link->Calls(), m_calls, "SBYP",
            [rate = m_baudRate, parity = m_parity, stop = m_stopBits](CCommunicateManager& link) {
                return link.CmdSBYP(rate, parity, stop);
            },
            [](const LinkReply<int>& reply) {
                // A cancelled SBYP produces no notice.
                if (!reply.Cancelled()) {
                    say(IsFailedResult(reply.Value()) ? "strMessBox1" : "strMessBox2");
                }
            });
    } else if (m_context.port && m_context.port->IsOpen()) {
        m_context.port->ClosePort();
        m_apply->setText(lang("strOpenPort"));
    } else {
        const auto number = portNumberOf(m_hostPort->currentText());
        // A port name without a number, a missing PowerOrder and a failed open all lead to the
        // same notice.
        if (!number || !m_context.order ||
            !m_context.order->OpenPort(*number, m_baudRate, m_parity, m_dataBits, m_stopBits)) {
            if (m_context.order) {
                m_context.order->ShowPortMessages();
            }
            PresentNotice(Notice::FromPack("MainFrm", "strMessBox4"));
            return;
        }
        say("strMessBox2");
        m_apply->setText(lang("strClosePort"));
        conf.SetInt(kSection, "LastComRate", m_baudRate);
        conf.SetInt(kSection, "LastComBits", m_stopBits);
        conf.SetInt(kSection, "LastComCheckType", m_parity);
        conf.SetInt(kSection, "LastComDataBit", m_dataBits);
        conf.SetInt(kSection, "LastComID", *number);
    }
    conf.SetInt(kSection, "LastConnectMode", m_way);
}

// Writes the box to the selected list's file. The interval is saved before the empty check, so it
// is kept even when the box is empty. Hex mode is saved, and the box marked unmodified, only after
// the file is written, so a later list switch reloads the stored text.
void COnOffScreenSet::SaveCommandOrder() {
    takeControls();
    const std::string text = m_commands->toPlainText().toStdString();
    const bool hex = m_hex->isChecked();
    // Checked before anything is saved: a bad list must not replace a good one.
    if (!text.empty() && hex) {
        if (auto why = CheckHexCommandText(text)) {
            warn(*why + " Nothing was stored.");
            return;
        }
    }
    CSysConfManager conf;
    conf.SetInt(kSection, "LastDealyTime", interval());
    if (text.empty()) {
        say("strMessBox4");
        return;
    }
    const int entry = m_powerList->currentIndex();
    if (entry < 0) {
        return;
    }
    const auto path = PowerOrderFilePath(kindOf(entry));
    if (!WritePowerOrderFile(path, text, hex)) {
        warn("The command list cannot be written to " + path.string() + "; the stored list is unchanged.");
        return;
    }
    conf.SetInt("LastHexMode", "LastHexMode", hex ? 1 : 0);
    m_commands->document()->setModified(false);
}

// Removes the selected list's file, reporting errors through the error code rather than an
// exception. A missing file and a failed removal both report strMessBox6, and the box keeps its
// text.
void COnOffScreenSet::DeleteCommandOrder() {
    const int entry = m_powerList->currentIndex();
    std::error_code ec;
    const bool removed = entry >= 0 && std::filesystem::remove(PowerOrderFilePath(kindOf(entry)), ec);
    say(removed ? "strMessBox5" : "strMessBox6");
}

// Sends the box's lines now, without storing anything. The host way needs its port open, while the
// device way checks each line before sending.
void COnOffScreenSet::TestCommands() {
    takeControls();
    const int pause = interval();
    const std::string text = m_commands->toPlainText().toStdString();
    if (text.empty()) {
        say("strMessBox4");
        return;
    }
    const bool hex = m_hex->isChecked();
    if (hex) {
        if (auto why = CheckHexCommandText(text)) {
            warn(*why + " Nothing was sent.");
            return;
        }
    }
    // In hex mode the lines go out as they would be stored, without their spaces.
    const std::vector<std::string> lines =
        SplitCommandBoxLines(hex ? FormatPowerOrderText(text, true) : text);
    PowerOrder* order = m_context.order;
    // Without a PowerOrder nothing is sent and no notice is shown.
    if (!order) {
        return;
    }
    // Any way other than kHost sends through the device.
    const bool throughDevice = m_way != kHost;
    if (!throughDevice) {
        if (!m_context.port || !m_context.port->IsOpen()) {
            say("strNotice");
            return;
        }
    } else {
        // Checked before the first line goes out, so a bad line never leaves the screens half switched.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!IsFrameSafeText(lines[i])) {
                warn("Line " + std::to_string(i + 1) +
                     " cannot be sent through the device: it holds a comma, \"<\", \">\", a leading quote or "
                     "a "
                     "character outside the device's character set. Nothing was sent.");
                return;
            }
        }
    }
    // The lines and their pauses take as long as the operator asked: a job with the busy popup, whose
    // Escape stops before the next line.
    BackgroundJob job("power command test");
    job.SetPopup(TemplateText("Sending the commands...", "正在发送指令...", "正在發送指令...").toStdString());
    (void)job.Run<bool>([order, lines, hex, throughDevice, pause](JobControl& control) {
        order->SendTestLines(lines, hex, throughDevice, std::chrono::milliseconds(pause), control);
        return true;
    });
    if (!throughDevice) {
        order->ShowPortMessages();
    }
}

// Only an existing .txt or .cqzo file can be picked, and cancelling leaves everything as it was.
void COnOffScreenSet::OnLoadCommandFile() {
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("(*.txt);;(*.cqzo)"));
    dialog.setObjectName(QStringLiteral("commandFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    ImportCommandFile(std::filesystem::path(dialog.selectedFiles().front().toStdString()));
}

// A file that fails to read leaves the box as it is. A structured file also sets the list entry,
// the hex mode and, when present, the interval. The import is then saved at once, through
// SaveCommandOrder, to the list now selected.
void COnOffScreenSet::ImportCommandFile(const std::filesystem::path& path) {
    const CommandFileImport file = ReadCommandFile(path);
    if (!file.ok) {
        // The box keeps what the operator had typed.
        warn(file.error);
        return;
    }
    {
        // Blocks onPowerListChanged, which would otherwise reload the box from the newly selected
        // list's stored file.
        const QSignalBlocker block(m_powerList);
        if (file.structured) {
            m_powerList->setCurrentIndex(file.listEntry);
            m_hex->setChecked(file.hexMode);
            if (file.interval) {
                m_interval->setText(QString::number(*file.interval));
            }
        }
    }
    QString text = QString::fromStdString(file.text);
    // Carriage returns are removed, so CRLF line endings become plain newlines.
    text.remove(QLatin1Char('\r'));
    m_commands->setPlainText(text);
    // Marked modified so that, if saving fails on a bad hex line or an unwritable file, a later
    // list switch does not overwrite the imported text.
    m_commands->document()->setModified(true);
    SaveCommandOrder();
}

void COnOffScreenSet::onPowerListChanged() {
    // What the operator typed stays until stored; only an untouched box follows the list.
    if (!m_commands->document()->isModified()) {
        showStoredList();
    }
}

// Loads the selected list's stored text, emptying the box when there is none. Marking it
// unmodified lets the next list switch replace it.
void COnOffScreenSet::showStoredList() {
    const int entry = m_powerList->currentIndex();
    const auto text = entry >= 0 ? ReadStoredCommandText(kindOf(entry)) : std::nullopt;
    m_commands->setPlainText(QString::fromStdString(text.value_or(std::string())));
    m_commands->document()->setModified(false);
}

} // namespace quorlen
