// The page's "set" controls: one device command each, through the link's calls; the record follows only
// what the device accepted, once it answered.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/LinkStatus.h"
#include "overlays/SubtitleUpload.h"
#include "overlays/SubtitleWallCommands.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/OverlayPosition.h"
#include "overlays/ui/SubtitleMessages.h"
#include "shell/ResourceStrings.h"
#include "widgets/ColourButton.h"

namespace quorlen {

namespace {

// Looked up in resource string 126 on every call, so the success text follows whatever strings are
// loaded.
QString SetSuccess() {
    return QString::fromStdString(GetResourceString(126));
}

// Full-width "！" where the device's own dialog has it.
const QString kSetFailWide = QStringLiteral("Set Fail！");
// The plain "!" form, used by the background, mode and show-size failures.
const QString kSetFail = QStringLiteral("Set Fail!");

// Alpha is dropped: only red, green and blue reach WireColour.
std::int32_t WireOf(const QColor& colour) {
    return WireColour(colour.red(), colour.green(), colour.blue());
}

// Refused, unanswered and cancelled alike are no.
bool Accepted(const LinkReply<bool>& reply) {
    // Cancelled is tested first, so Value is consulted only for a reply that actually came back.
    return !reply.Cancelled() && reply.Value();
}

} // namespace

void CDlgChildOfSubtitle::onShow() {
    // Without a record nothing is sent and the box stays as clicked.
    if (!hasRecord()) {
        return;
    }
    const int show = m_show->isChecked() ? 1 : 0;
    // Copied into locals because the send lambda captures by value and works only on the link it
    // is handed, not on the page's members.
    const int wall = m_wall;
    // The device counts subtitles from 1: the tab at index 0 is sent as number 1.
    const int number = m_index + 1;
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLE",
        [=](CCommunicateManager& link) {
            return !IsFailureStatus(link.CmdSTLE(kUnitDevice, kPrefixNone, wall, number, show));
        },
        [this, show, index = m_index](const LinkReply<bool>& reply) {
            // On any failure the record keeps its old value.
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFailWide, QStringLiteral("SubTitle"), MsgIcon::Warning);
                return;
            }
            update(index, [show](tagSubtitleRecord& r) { r.Show = show; });
        });
}

void CDlgChildOfSubtitle::onSetPosition() {
    // Only the custom box allows free coordinates; with it unchecked the presets are the only way
    // to place the subtitle.
    if (!hasRecord() || !m_position->custom->isChecked()) {
        return;
    }
    // QString::toInt gives 0 for empty or non-numeric text, so a blank field sends 0.
    sendPosition(m_position->x->text().toInt(), m_position->y->text().toInt(), QStringLiteral("SubTitle "));
}

void CDlgChildOfSubtitle::onPreset(int preset) {
    if (!hasRecord()) {
        // Presets are numbered from 1, so preset 1 unchecks places[0]; the click is undone because
        // there is nothing to set.
        m_position->places[static_cast<std::size_t>(preset - 1)]->setChecked(false);
        return;
    }
    // The mark is placed before the device answers, and a refusal does not take it back.
    m_position->MarkPlace(preset);
    // A preset goes out as X = -1 and Y = the preset number, and that same pair is stored on
    // success; preset 3 becomes X -1, Y 3.
    sendPosition(-1, preset, QStringLiteral("SubTitle Set"));
}

// Shared by the custom button and the presets; only the caption differs, and it is captured so the
// reply's box carries the caller's title.
void CDlgChildOfSubtitle::sendPosition(int x, int y, const QString& caption) {
    const int wall = m_wall;
    const int number = m_index + 1;
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLP",
        [=](CCommunicateManager& link) {
            return !IsFailureStatus(link.CmdSTLP(kUnitDevice, kPrefixNone, wall, number, x, y));
        },
        [this, x, y, caption, index = m_index](const LinkReply<bool>& reply) {
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFailWide, caption, MsgIcon::Warning);
                return;
            }
            update(index, [x, y](tagSubtitleRecord& r) {
                r.X = x;
                r.Y = y;
            });
            // The success box follows the record update, so the page already holds the new
            // position when the operator sees it.
            ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
        });
}

// withMessage controls only the success box; a failure is always reported.
void CDlgChildOfSubtitle::onBackground(bool withMessage) {
    if (!hasRecord()) {
        return;
    }
    const int choice = m_background->currentIndex();
    const int wall = m_wall;
    const int number = m_index + 1;
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLR",
        [=](CCommunicateManager& link) {
            return !IsFailureStatus(link.CmdSTLR(kUnitDevice, kPrefixNone, wall, number, choice));
        },
        [this, choice, withMessage, index = m_index](const LinkReply<bool>& reply) {
            const QString caption = QStringLiteral("Subtitle Set");
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFail, caption, MsgIcon::Warning);
                return;
            }
            // Stored the way the device reports it, so the page shows what was set.
            update(index, [choice](tagSubtitleRecord& r) { r.BackTransparent = choice == 0 ? -1 : 1; });
            if (withMessage) {
                ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
            }
        });
}

void CDlgChildOfSubtitle::onMode(bool withMessage, bool fromSlider) {
    if (!hasRecord()) {
        return;
    }
    const int mode = m_mode->currentIndex();
    // Mode and speed always travel together, so a change to either control also resends the
    // other's current value.
    const int speed = m_slider->value();
    const int wall = m_wall;
    const int number = m_index + 1;
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLM",
        [=](CCommunicateManager& link) {
            return !IsFailureStatus(link.CmdSTLM(kUnitDevice, kPrefixNone, wall, number, mode, speed));
        },
        [this, mode, speed, withMessage, fromSlider, index = m_index](const LinkReply<bool>& reply) {
            // A slider change gets an untitled box.
            const QString caption = fromSlider ? QString() : QStringLiteral("Subtitle");
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFail, caption, MsgIcon::Warning);
                return;
            }
            update(index, [mode, speed](tagSubtitleRecord& r) {
                r.Mode = mode;
                r.Speed = speed;
            });
            if (withMessage) {
                ShowSubtitleBox(SetSuccess(), caption, MsgIcon::None);
            }
        });
}

void CDlgChildOfSubtitle::onTransparency() {
    if (!hasRecord()) {
        return;
    }
    const int choice = m_transparency->currentIndex();
    const int wall = m_wall;
    const int number = m_index + 1;
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLB",
        [=](CCommunicateManager& link) {
            // The one choice goes out as both values.
            return !IsFailureStatus(link.CmdSTLB(kUnitDevice, kPrefixNone, wall, number, choice, choice));
        },
        [this, choice, index = m_index](const LinkReply<bool>& reply) {
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFailWide, QString(), MsgIcon::Warning);
                return;
            }
            // Both fields take the one choice, matching the pair that was sent.
            update(index, [choice](tagSubtitleRecord& r) {
                r.Transparency1 = choice;
                r.Transparency2 = choice;
            });
            ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
        });
}

// No record is required and the reply changes no record; the device's answer only picks the box
// shown.
void CDlgChildOfSubtitle::onColours() {
    const int wall = m_wall;
    const int index = m_index;
    // The colours are read when the button is pressed, not when the reply arrives.
    const std::int32_t back = WireOf(m_backColour->Colour());
    const std::int32_t text = WireOf(m_textColour->Colour());
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLC",
        [=](CCommunicateManager& link) {
            return !IsFailureStatus(link.CmdSTLC(kUnitDevice, kPrefixNone, wall, index, back, text));
        },
        [](const LinkReply<bool>& reply) {
            if (!Accepted(reply)) {
                ShowSubtitleBox(QStringLiteral("Set Error!"), QString(), MsgIcon::Error);
                return;
            }
            ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
        });
}

// Applies to the whole wall with no subtitle number; non-numeric width or height text goes out as
// 0.
void CDlgChildOfSubtitle::onShowSize() {
    const int wall = m_wall;
    const int width = m_showWidth->text().toInt();
    const int height = m_showHeight->text().toInt();
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLS",
        [=](CCommunicateManager& link) { return SendSubtitleShowSize(link, wall, width, height); },
        [](const LinkReply<bool>& reply) {
            if (!Accepted(reply)) {
                ShowSubtitleBox(kSetFail, QString(), MsgIcon::Error);
                return;
            }
            ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
        });
}

// Wall-wide and independent of the selected subtitle, so it runs even when no record is loaded.
void CDlgChildOfSubtitle::onSave() {
    const int wall = m_wall;
    CallLink<bool>(
        m_link.Calls(), m_calls, "SVTL",
        [=](CCommunicateManager& link) { return SendSubtitleSave(link, wall); },
        [](const LinkReply<bool>& reply) {
            if (!Accepted(reply)) {
                ShowSubtitleBox(QStringLiteral("Save Error!"), QStringLiteral("Set"), MsgIcon::Error);
                return;
            }
            ShowSubtitleBox(SetSuccess(), QString(), MsgIcon::None);
        });
}

// Like save, it needs no record; its success text is resource string 125 rather than the shared
// success message.
void CDlgChildOfSubtitle::onRefresh() {
    const int wall = m_wall;
    CallLink<bool>(
        m_link.Calls(), m_calls, "SYTL",
        [=](CCommunicateManager& link) { return SendSubtitleRefresh(link, wall); },
        [](const LinkReply<bool>& reply) {
            const QString caption = QStringLiteral("SubTitle");
            if (!Accepted(reply)) {
                ShowSubtitleBox(QStringLiteral("Update Fail!"), caption, MsgIcon::Error);
                return;
            }
            ShowSubtitleBox(QString::fromStdString(GetResourceString(125)), caption, MsgIcon::None);
        });
}

} // namespace quorlen
