/*
 * Builds the colour dialog of one output: a switch row and three groups, each a colour list beside
 * a 0-100 slider. It then starts one read, whose reply fills m_read and shows it. Choosing another
 * colour in a group shows the value read on opening for that colour; releasing a slider writes one
 * value for that group and colour; clicking a switch button writes the switch and presents the
 * outcome. Every request goes through CallLink with m_calls as its receiver.
 */
#include "widgets/ColorParamDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "widgets/MySliderCtrl.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PortDialogWork.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Indexed by group number, in the order of the Group enum; kNames gives the matching object names.
constexpr std::array<ColorGroup, 3> kGroups = {ColorGroup::Saturation, ColorGroup::Hue,
                                               ColorGroup::Temperature};
constexpr std::array<const char*, 3> kNames = {"saturation", "hue", "temperature"};
// Red, green, blue, white, in the order of kColorChannels.
constexpr std::array<const char*, 4> kColourNames = {"\xE7\xBA\xA2\xE8\x89\xB2", "\xE7\xBB\xBF\xE8\x89\xB2",
                                                     "\xE8\x93\x9D\xE8\x89\xB2", "\xE7\x99\xBD\xE8\x89\xB2"};

} // namespace

CColorParamDlg::CColorParamDlg(CCommunicateManager& link, std::int32_t outputPort, QWidget* parent)
    : QDialog(parent), m_link(link), m_port(outputPort) {
    setObjectName(QStringLiteral("colorParamDlg"));
    setWindowTitle(TemplateText("Color parameter", "颜色参数", "顏色參數"));
    setWindowIcon(QApplication::windowIcon());
    auto* layout = new QVBoxLayout(this);

    auto* switchBox = new QGroupBox(TemplateText("Parameter switch", "参数开关", "參數開關"), this);
    auto* switchRow = new QHBoxLayout(switchBox);
    m_open = new QRadioButton(TemplateText("open", "打开", "打開"), switchBox);
    m_open->setObjectName(QStringLiteral("open"));
    m_close = new QRadioButton(TemplateText("close", "关闭", "關閉"), switchBox);
    m_close->setObjectName(QStringLiteral("close"));
    switchRow->addWidget(m_open);
    switchRow->addWidget(m_close);
    layout->addWidget(switchBox);

    const std::array<QString, 3> captions = {TemplateText("saturation", "饱和度", "飽和度"),
                                             TemplateText("tone", "色调", "色調"),
                                             TemplateText("Color temperature", "色温", "色溫")};
    // Each list gets its entries in kColourNames order, so an entry's index picks the same
    // position in kColorChannels in codeOf.
    for (int g = 0; g < 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        auto* box = new QGroupBox(captions[i], this);
        auto* row = new QHBoxLayout(box);
        m_colours[i] = new QComboBox(box);
        m_colours[i]->setObjectName(QString::fromLatin1(kNames[i]) + QStringLiteral("Colour"));
        for (const char* name : kColourNames) {
            m_colours[i]->addItem(QString::fromUtf8(name));
        }
        m_colours[i]->setCurrentIndex(0);
        m_sliders[i] = new CMySliderCtrl(Qt::Horizontal, box);
        m_sliders[i]->setObjectName(QString::fromLatin1(kNames[i]));
        m_sliders[i]->setRange(0, 100);
        row->addWidget(m_colours[i]);
        row->addWidget(m_sliders[i], 1);
        layout->addWidget(box);
    }

    // These connections come after the lists are filled and set to index 0, so building them does
    // not call onColourChanged.
    for (int g = 0; g < 3; ++g) {
        const auto i = static_cast<std::size_t>(g);
        connect(m_colours[i], &QComboBox::currentIndexChanged, this, [this, g] { onColourChanged(g); });
        // Only the slider's mouseReleased signal writes; value changes while dragging send
        // nothing.
        connect(m_sliders[i], &CMySliderCtrl::mouseReleased, this, [this, g] { onReleased(g); });
    }
    connect(m_open, &QRadioButton::clicked, this, [this] { onSwitch(true); });
    connect(m_close, &QRadioButton::clicked, this, [this] { onSwitch(false); });

    m_gate = new CReadingGate(this);
    // The reply passes through the gate that Reading() asks. A cancelled read leaves m_read as it
    // was, yet showRead still runs.
    CallLink<ColorParameters>(
        m_link.Calls(), m_calls, ColorReadCode(),
        [port = m_port](CCommunicateManager& link) { return ReadColorParameters(link, port); },
        GatedReply<ColorParameters>(*m_gate, [this](const LinkReply<ColorParameters>& reply) {
            if (!reply.Cancelled()) {
                m_read = reply.Value();
            }
            showRead();
        }));
}

bool CColorParamDlg::Reading() const {
    return m_gate->Reading();
}

void CColorParamDlg::showRead() {
    // Only a read that reports the switch enabled checks a button; otherwise neither switch button
    // is checked here.
    if (m_read.enabled) {
        m_open->setChecked(true);
    }
    for (int g = 0; g < 3; ++g) {
        // Each slider takes the stored value for the colour its list shows now: index 0, unless
        // the operator changed it while the read ran.
        m_sliders[static_cast<std::size_t>(g)]->setValue(storedValue(g, codeOf(g)));
    }
}

std::int32_t CColorParamDlg::codeOf(int group) const {
    const int entry = m_colours[static_cast<std::size_t>(group)]->currentIndex();
    // A list with no current entry (-1) falls back to the first channel.
    if (entry < 0 || entry >= static_cast<int>(kColorChannels.size())) {
        return kColorChannels[0];
    }
    return kColorChannels[static_cast<std::size_t>(entry)];
}

int CColorParamDlg::storedValue(int group, std::int32_t code) const {
    const std::array<const std::map<std::int32_t, std::int32_t>*, 3> maps = {&m_read.saturation, &m_read.hue,
                                                                             &m_read.colourTemperature};
    // `group` must be 0-2; it picks one of the three maps in Group order.
    const auto& map = *maps[static_cast<std::size_t>(group)];
    const auto it = map.find(code);
    // A colour the read did not return shows as 0.
    return it == map.end() ? 0 : it->second;
}

void CColorParamDlg::onColourChanged(int group) {
    // The values read on opening: what was written since is not read back.
    m_sliders[static_cast<std::size_t>(group)]->setValue(storedValue(group, codeOf(group)));
}

void CColorParamDlg::onReleased(int group) {
    const ColorGroup which = kGroups[static_cast<std::size_t>(group)];
    // The value and the channel are captured now, at release, so a later change of the list or the
    // slider does not alter this write.
    const std::int32_t value = m_sliders[static_cast<std::size_t>(group)]->value();
    // A refused write says nothing.
    CallLink<int>(
        m_link.Calls(), m_calls, ColorWriteCode(which),
        [port = m_port, which, channel = codeOf(group), value](CCommunicateManager& link) {
            return WriteColorValue(link, port, which, channel, value);
        },
        [](const LinkReply<int>&) {});
}

void CColorParamDlg::onSwitch(bool open) {
    // Unlike a slider write, the switch always presents its outcome, whether taken or not.
    CallLink<int>(
        m_link.Calls(), m_calls, ColorSwitchCode(),
        [port = m_port, open](CCommunicateManager& link) { return WriteColorSwitch(link, port, open); },
        [&link = m_link](const LinkReply<int>& reply) {
            // The caption is the system's own word in every language.
            PresentNotice(Notice(ColorSwitchOutcomeText(link, Taken(reply)),
                                 "\xE8\x89\xB2\xE5\xBD\xA9\xE5\xB1\x9E\xE6\x80\xA7"));
        });
}

void CColorParamDlg::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter both close the dialog as accepted; other keys, Escape among
    // them, keep QDialog's handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen
