// The page's "set" controls: one device command each; the record follows only what the device accepted.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "link/LinkStatus.h"
#include "overlays/SubtitleUpload.h"
#include "overlays/SubtitleWallCommands.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/SubtitleMessages.h"
#include "shell/ResourceStrings.h"
#include "widgets/ColourButton.h"

namespace quorlen {

namespace {

QString SetSuccess() {
    return QString::fromStdString(GetResourceString(126));
}

// Full-width "！" where the device's own dialog has it.
const QString kSetFailWide = QStringLiteral("Set Fail！");
const QString kSetFail = QStringLiteral("Set Fail!");

std::int32_t WireOf(const QColor& colour) {
    return WireColour(colour.red(), colour.green(), colour.blue());
}

} // namespace

void CDlgChildOfSubtitle::onShow() {
    if (!hasRecord()) {
        return;
    }
    const int show = m_show->isChecked() ? 1 : 0;
    if (IsFailureStatus(m_link.CmdSTLE(kUnitDevice, kPrefixNone, m_wall, m_index + 1, show))) {
        ShowSubtitleBox(kSetFailWide, QStringLiteral("SubTitle"), MsgIcon::Warning);
        return;
    }
    update([show](tagSubtitleRecord& r) { r.Show = show; });
}

void CDlgChildOfSubtitle::onSetPosition() {
    if (!hasRecord() || !m_custom->isChecked()) {
        return;
    }
    const int x = m_x->text().toInt();
    const int y = m_y->text().toInt();
    const QString caption = QStringLiteral("SubTitle ");
    if (IsFailureStatus(m_link.CmdSTLP(kUnitDevice, kPrefixNone, m_wall, m_index + 1, x, y))) {
        ShowSubtitleBox(kSetFailWide, caption, MsgIcon::Warning);
        return;
    }
    update([x, y](tagSubtitleRecord& r) {
        r.X = x;
        r.Y = y;
    });
    ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
}

void CDlgChildOfSubtitle::onPreset(int preset) {
    if (!hasRecord()) {
        m_presets[static_cast<std::size_t>(preset - 1)]->setChecked(false);
        return;
    }
    for (int i = 0; i < 9; ++i) {
        m_presets[static_cast<std::size_t>(i)]->setChecked(i + 1 == preset);
    }
    const QString caption = QStringLiteral("SubTitle Set");
    if (IsFailureStatus(m_link.CmdSTLP(kUnitDevice, kPrefixNone, m_wall, m_index + 1, -1, preset))) {
        ShowSubtitleBox(kSetFailWide, caption, MsgIcon::Warning);
        return;
    }
    update([preset](tagSubtitleRecord& r) {
        r.X = -1;
        r.Y = preset;
    });
    ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
}

void CDlgChildOfSubtitle::onBackground(bool withMessage) {
    if (!hasRecord()) {
        return;
    }
    const int choice = m_background->currentIndex();
    const QString caption = QStringLiteral("Subtitle Set");
    if (IsFailureStatus(m_link.CmdSTLR(kUnitDevice, kPrefixNone, m_wall, m_index + 1, choice))) {
        ShowSubtitleBox(kSetFail, caption, MsgIcon::Warning);
        return;
    }
    // Stored the way the device reports it, so the page shows what was set.
    update([choice](tagSubtitleRecord& r) { r.BackTransparent = choice == 0 ? -1 : 1; });
    if (withMessage) {
        ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
    }
}

void CDlgChildOfSubtitle::onMode(bool withMessage, bool fromSlider) {
    if (!hasRecord()) {
        return;
    }
    const int mode = m_mode->currentIndex();
    const int speed = m_slider->value();
    const QString caption = fromSlider ? QString() : QStringLiteral("Subtitle");
    if (IsFailureStatus(m_link.CmdSTLM(kUnitDevice, kPrefixNone, m_wall, m_index + 1, mode, speed))) {
        ShowSubtitleBox(kSetFail, caption, MsgIcon::Warning);
        return;
    }
    update([mode, speed](tagSubtitleRecord& r) {
        r.Mode = mode;
        r.Speed = speed;
    });
    if (withMessage) {
        ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
    }
}

void CDlgChildOfSubtitle::onTransparency() {
    if (!hasRecord()) {
        return;
    }
    const int choice = m_transparency->currentIndex();
    // The one choice goes out as both values.
    if (IsFailureStatus(m_link.CmdSTLB(kUnitDevice, kPrefixNone, m_wall, m_index + 1, choice, choice))) {
        ShowSubtitleBox(kSetFailWide, QString(), MsgIcon::Warning);
        return;
    }
    update([choice](tagSubtitleRecord& r) {
        r.Transparency1 = choice;
        r.Transparency2 = choice;
    });
    ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
}

void CDlgChildOfSubtitle::onColours() {
    const int status = m_link.CmdSTLC(kUnitDevice, kPrefixNone, m_wall, m_index,
                                      WireOf(m_backColour->Colour()), WireOf(m_textColour->Colour()));
    if (IsFailureStatus(status)) {
        ShowSubtitleBox(QStringLiteral("Set Error!"), QString(), MsgIcon::Error);
        return;
    }
    ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
}

void CDlgChildOfSubtitle::onShowSize() {
    if (!SendSubtitleShowSize(m_link, m_wall, m_showWidth->text().toInt(), m_showHeight->text().toInt())) {
        ShowSubtitleBox(kSetFail, QString(), MsgIcon::Error);
        return;
    }
    ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
}

void CDlgChildOfSubtitle::onSave() {
    if (!SendSubtitleSave(m_link, m_wall)) {
        ShowSubtitleBox(QStringLiteral("Save Error!"), QStringLiteral("Set"), MsgIcon::Error);
        return;
    }
    ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
}

void CDlgChildOfSubtitle::onRefresh() {
    if (!SendSubtitleRefresh(m_link, m_wall)) {
        ShowSubtitleBox(QStringLiteral("Update Fail!"), QStringLiteral("SubTitle"), MsgIcon::Error);
        return;
    }
    ShowSubtitleBox(QString::fromStdString(GetResourceString(125)), QStringLiteral("SubTitle"),
                    MsgIcon::None);
}

} // namespace quorlen
