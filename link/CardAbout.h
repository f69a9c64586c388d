#pragma once
// Which unit addresses hold the cards that the card inventory does not address itself - the 3D sync
// cards and the audio cards - asked with GBDN on the typed request path, and a card kind's ready state.
#include <cstdint>
#include <vector>

#include "link/ManagerFactory.h"

namespace quorlen {

class CCardAbout {
public:
    virtual ~CCardAbout();

    // The device's card type number of card kind 1 to 6; 0 for any other kind.
    static std::int32_t CardTypeOfKind(int kind);
    // GBDN with the kind's card type number: the reply's values after its first two (the type echoed and
    // the count); empty when the reply holds two values or fewer, or is no data reply.
    static std::vector<std::int32_t> QueryCardAddresses(int kind);
    // GRDY with the kind's card type number: the low 16 bits of the first reply value (the initial state
    // bits), all clear without one.
    static std::uint16_t QueryReadyState(int kind);

    virtual std::vector<std::int32_t> GetCardAddresses() const = 0;
};

class C3DSynCard : public CCardAbout, public ManagerFactory<C3DSynCard> {
public:
    std::vector<std::int32_t> GetCardAddresses() const override;

private:
    friend class ManagerFactory<C3DSynCard>;
    C3DSynCard() = default;
};

class CAudioCard : public CCardAbout, public ManagerFactory<CAudioCard> {
public:
    std::vector<std::int32_t> GetCardAddresses() const override;

private:
    friend class ManagerFactory<CAudioCard>;
    CAudioCard() = default;
};

C3DSynCard& GetC3DSynCard();
CAudioCard& GetAudioCard();

} // namespace quorlen
