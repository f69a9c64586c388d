#pragma once
// Which unit addresses hold the cards that the card inventory does not address itself - the 3D sync
// cards and the audio cards - asked with GBDN on the typed request path, and a card kind's ready state.
#include <cstdint>
#include <vector>

namespace quorlen {

class CCommandHandleToUI;
class CCommunicateManager;

class CCardAbout {
public:
    // Asks through `link`, which owns this object.
    explicit CCardAbout(CCommunicateManager& link) : m_link(link) {}
    virtual ~CCardAbout();
    CCardAbout(const CCardAbout&) = delete;
    CCardAbout& operator=(const CCardAbout&) = delete;

    // The device's card type number of card kind 1 to 6; 0 for any other kind.
    static std::int32_t CardTypeOfKind(int kind);
    // GBDN with the kind's card type number: the reply's values after its first two (the type echoed and
    // the count); empty when the reply holds two values or fewer, or is no data reply.
    static std::vector<std::int32_t> QueryCardAddresses(const CCommandHandleToUI& queries, int kind);
    // GRDY with the kind's card type number: the low 16 bits of the first reply value (the initial state
    // bits), all clear without one.
    static std::uint16_t QueryReadyState(const CCommandHandleToUI& queries, int kind);

    virtual std::vector<std::int32_t> GetCardAddresses() const = 0;

protected:
    CCommunicateManager& m_link;
};

class C3DSynCard : public CCardAbout {
public:
    using CCardAbout::CCardAbout;
    std::vector<std::int32_t> GetCardAddresses() const override;
};

class CAudioCard : public CCardAbout {
public:
    using CCardAbout::CCardAbout;
    std::vector<std::int32_t> GetCardAddresses() const override;
};

} // namespace quorlen
