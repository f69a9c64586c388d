/*
 * Builds the rows of the reset dialog's five tabs and sends RSTF to them. ResetTargets sends the
 * port tabs to PortTargetsOf and the card tabs to CardTargets. A null source gives an empty list.
 * ResetEach hands the rows to SendToEach, so a stop ends the requests there.
 */
#include "devicecfg/PortResets.h"

#include <string>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/CtrlCard.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

std::vector<PortTarget> CardTargets(ResetTab tab, const CCtrlCard& cards) {
    const std::string name = ResetTabName(tab);
    int count = 0;
    // The member pointer picks the tab's accessor so one loop serves all three card lists; the
    // default branch is the output card tab.
    BSAECARDINFO (CCtrlCard::*cardAt)(int) const = nullptr;
    int prefixType = kPrefixNone;
    switch (tab) {
    case ResetTab::kSystemCard:
        count = cards.GetSystemCardCount();
        cardAt = &CCtrlCard::GetSystemCardAt;
        break;
    case ResetTab::kInputCard:
        count = cards.GetInputCardCount();
        cardAt = &CCtrlCard::GetInputCardAt;
        prefixType = kPrefixP;
        break;
    default:
        count = cards.GetOutputCardCount();
        cardAt = &CCtrlCard::GetOutputCardAt;
        prefixType = kPrefixQ;
        break;
    }
    std::vector<PortTarget> targets;
    for (int i = 0; i < count; ++i) {
        // The card's info value is both the caption's suffix and the unit RSTF goes to, e.g. info
        // 12 on the input card tab gives the tab name followed by "12" with kPrefixP.
        const std::int32_t info = (cards.*cardAt)(i).cardInfo;
        targets.push_back({name + std::to_string(info), static_cast<std::uint32_t>(info), prefixType});
    }
    return targets;
}

} // namespace

std::string ResetTabName(ResetTab tab) {
    static constexpr std::array<const char*, kResetTabCount> kKeys = {"strTab1", "strTab2", "strTab3",
                                                                      "strTab4", "strTab5"};
    // Indexed by the enum's order: kSystemCard to kOutputPort map to strTab1 to strTab5.
    return GetLangText("PortReSetDlg", kKeys[static_cast<std::size_t>(tab)]);
}

std::vector<PortTarget> ResetTargets(ResetTab tab, const ResetSources& sources) {
    switch (tab) {
    case ResetTab::kInputPort:
        return sources.inputs ? PortTargetsOf(*sources.inputs, kPrefixInput) : std::vector<PortTarget>{};
    case ResetTab::kOutputPort:
        return sources.outputs ? PortTargetsOf(*sources.outputs, kPrefixOutput) : std::vector<PortTarget>{};
    default:
        return sources.cards ? CardTargets(tab, *sources.cards) : std::vector<PortTarget>{};
    }
}

std::vector<RowResult> ResetEach(CCommunicateManager& link, std::span<const PortTarget> targets,
                                 const std::function<bool()>& stopped) {
    return SendToEach(
        targets, [&link](const PortTarget& t) { return !IsFailedResult(link.CmdRSTF(t.unit, t.prefixType)); },
        stopped);
}

} // namespace quorlen
