#pragma once
// The single-signal view: one source alone on its card's whole picture. Opening it has put the card into
// mode 3; closing it puts every card back into signal preview (mode 1) and lets go of the picture.
#include <cstdint>

#include "link/LinkCalls.h"

#include "widgets/VideoSinkWidget.h"

namespace quorlen {

class CCommunicateManager;
class CRecordCardCtrl;
class CInputManager;

class CDlgSignalShow : public CVideoSinkWidget {
    Q_OBJECT
public:
    // The cards' mode commands of the closing go through `calls`, which outlives the view (it is deleted
    // on close, and its own receiver would cancel them).
    CDlgSignalShow(QWidget* parent, CCommunicateManager& link, CRecordCardCtrl& cards, CInputManager& inputs,
                   LinkCallReceiver& calls, int cardNumber, std::int32_t source, std::int32_t displayCode,
                   int cardIndex);
    ~CDlgSignalShow() override;

    int GetCardNumber() const { return m_cardNumber; }
    int GetCardIndex() const { return m_cardIndex; }
    std::int32_t GetSource() const { return m_source; }
    bool IsRegistered() const { return m_registered; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CCommunicateManager& m_link;
    CRecordCardCtrl& m_cards;
    CInputManager& m_inputs;
    LinkCallReceiver& m_calls;
    int m_cardNumber;
    std::int32_t m_source;
    std::int32_t m_displayCode;
    int m_cardIndex;
    bool m_registered = false;
};

} // namespace quorlen
