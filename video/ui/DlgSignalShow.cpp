/*
 * Shows one source in its own top-level window. On the first show that finds the source previewed,
 * it registers itself as the display target covering the whole picture of card m_cardIndex.
 * m_registered links the three event paths: showEvent sets it, and closeEvent or the destructor
 * removes the target only while it is set, so the target is removed at most once. Closing also
 * sets the local preview mode back to kPreviewSignals and sends that mode to every card over the
 * link.
 */
#include "video/ui/DlgSignalShow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/InputManager.h"
#include "shell/RecordCardCtrl.h"

namespace quorlen {

CDlgSignalShow::CDlgSignalShow(QWidget* parent, CCommunicateManager& link, CRecordCardCtrl& cards,
                               CInputManager& inputs, LinkCallReceiver& calls, int cardNumber,
                               std::int32_t source, std::int32_t displayCode, int cardIndex)
    : CVideoSinkWidget(parent), m_link(link), m_cards(cards), m_inputs(inputs), m_calls(calls),
      m_cardNumber(cardNumber), m_source(source), m_displayCode(displayCode), m_cardIndex(cardIndex) {
    setObjectName(QStringLiteral("signalShow"));
    setWindowFlags(Qt::Window);
    // The widget is deleted after closing, so the destructor runs after closeEvent and finds
    // m_registered already cleared.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("1*1"));
    resize(640, 360);
    if (parent) {
        // Centres the window over the parent: with a 640x360 rect, rect().center() is (319,179),
        // so a parent centred at (500,400) puts the top-left corner at (181,221).
        move(parent->geometry().center() - rect().center());
    }
}

CDlgSignalShow::~CDlgSignalShow() {
    // Covers destruction without a prior closeEvent, while the card still holds this widget as a
    // target.
    if (m_registered) {
        const IVideoSink* self[] = {this};
        m_cards.RemoveTargets(m_cardIndex, self);
    }
}

void CDlgSignalShow::showEvent(QShowEvent* event) {
    CVideoSinkWidget::showEvent(event);
    const std::vector<recordCard> cards = m_cards.GetCards();
    // Nothing is registered when a target is already held from an earlier show, when the source
    // has no preview area, or when the card index is outside the current card list.
    if (m_registered || m_inputs.GetPreviewAreaCount(m_source) <= 0 || m_cardIndex < 0 ||
        m_cardIndex >= static_cast<int>(cards.size())) {
        return;
    }
    const recordCard& card = cards[static_cast<std::size_t>(m_cardIndex)];
    // The card now shows the source alone: its whole picture.
    m_registered = AddDisplayTargetForWindow(m_cardIndex, 0, 0, card.width, card.height, this);
    // Registration happens even without a link; the card is connected only when the link is up.
    if (m_link.IsConnected()) {
        m_cards.ConnectCard(m_cardIndex);
    }
}

void CDlgSignalShow::closeEvent(QCloseEvent* event) {
    m_cards.SetPreviewMode(kPreviewSignals);
    // One call per card, in card order; nothing waits for their answers.
    for (int c = 1; c <= m_cards.GetCardCount(); ++c) {
        CallLink<int>(
            m_link.Calls(), m_calls, "SMNM",
            [c](CCommunicateManager& link) {
                return link.CmdSMNM(kUnitDevice, kPrefixNone, c, kPreviewSignals, 0);
            },
            [](const LinkReply<int>&) {});
    }
    if (m_registered) {
        const IVideoSink* self[] = {this};
        m_cards.RemoveTargets(m_cardIndex, self);
        // Cleared so the destructor does not remove the target a second time.
        m_registered = false;
    }
    CVideoSinkWidget::closeEvent(event);
}

} // namespace quorlen
