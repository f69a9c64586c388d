/*
 * Builds and runs the source bar's input menu in four steps. SourceMenuRowOf copies what the input
 * list knows. ReadSourceMenuFacts adds the device's answers with blocking queries. PlanSourceMenu
 * turns the facts into entries without touching the device. RunSourceMenuCommand carries out a
 * chosen entry and reports in SourceMenuOutcome what the bar must do next. Entry and notice texts
 * come from the "SwitchSourceBar" language section unless another section is named.
 */
#include "matrix/SourceBarMenu.h"

#include <array>
#include <string>
#include <utility>

#include "base/LangText.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/PortQueryHelper.h"
#include "model/BasePort.h"
#include "model/InputManager.h"
#include "model/OutputManager.h"
#include "shell/CommandIds.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "SwitchSourceBar";
constexpr int kCardBoardList = 254;
constexpr int kCardSecondSubport = 10;

PortMenuEntry entry(int id, const char* key) {
    PortMenuEntry e;
    e.id = id;
    e.text = GetLangText(kSection, key);
    return e;
}

// -1 unless the query was answered.
template <typename Query> int ask(Query query) {
    // Gives -1 whenever the answer is not accepted, even if the query wrote into the value.
    int value = -1;
    return IsAccepted(query(value)) ? value : -1;
}

// An unidentified input takes an EDID unless the device reports a display type that has none.
bool OffersEdid(int listType, int displayType) {
    // For an identified type TakesEdid alone decides; the display-type list is consulted only for
    // type 255.
    if (listType != kPortTypeUnknown) {
        return TakesEdid(listType);
    }
    constexpr std::array<int, 5> withoutEdid = {0, 1, 3, 10, 160};
    for (const int t : withoutEdid) {
        if (displayType == t) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<SourceMenuRow> SourceMenuRowOf(const CInputManager& inputs, int position) {
    SourceMenuRow r;
    r.address = inputs.GetPortAddress(position);
    if (r.address < 0) {
        return std::nullopt;
    }
    r.listType = inputs.GetPortType(position);
    r.displayType = inputs.GetDisplayType(position);
    r.subPortCode = inputs.GetSubPortCode(position);
    r.addressLevel = inputs.GetAddressLevel(position);
    return r;
}

SourceMenuFacts ReadSourceMenuFacts(CCommunicateManager& link, const SourceMenuRow& row) {
    SourceMenuFacts f;
    f.listType = row.listType;
    f.displayType = row.displayType;
    f.subPortCode = row.subPortCode;
    f.addressLevel = row.addressLevel;

    const auto address = static_cast<std::uint32_t>(row.address);
    f.mode = ask([&](int& v) { return link.CmdGPM3(address, kPrefixInput, v); });
    f.cardType = ask([&](int& v) { return link.CmdGCTP(address, kPrefixInput, v); });
    // Board mode and codes are asked only for card type 254 at level 0 or 1, the same condition
    // under which PlanSourceMenu offers the board submenu.
    if (f.cardType == kCardBoardList && (f.addressLevel == 0 || f.addressLevel == 1)) {
        f.boardMode = ask([&](int& v) { return link.CmdGPM3(address, kPrefixInput, v); });
        f.boardCodes = link.TypedQueries().CmdGPTN(address);
    }
    if (f.addressLevel == 0) {
        // A missing flag leaves doubleInputOpen empty, and then no double-input entry is planned.
        if (const auto flag = link.PortQueries().DoubleInputFlag(address)) {
            f.doubleInputOpen = *flag == 1;
        }
    }
    return f;
}

std::vector<PortMenuEntry> PlanSourceMenu(const SourceMenuFacts& f) {
    std::vector<PortMenuEntry> menu;
    menu.push_back(entry(cmd::kSwitchToAllOutputs, "strMenu1"));
    menu.push_back(entry(cmd::kSwitchOffAllOutputs, "strMenu2"));

    // At most one submenu, always the third entry.
    if (auto forced = PlanForcedModeMenu(kSection, f.cardType, f.mode)) {
        menu.push_back(std::move(*forced));
    } else if (f.cardType == kCardBoardList && (f.addressLevel == 0 || f.addressLevel == 1)) {
        menu.push_back(PlanBoardModeMenu(f.boardCodes, f.boardMode));
    }

    // The test is for presence: the entry appears whether the state is open or closed, and the
    // state picks its form.
    if (f.addressLevel == 0 && f.doubleInputOpen) {
        menu.push_back(PlanDoubleInputEntry(*f.doubleInputOpen));
    }
    constexpr std::array<const char*, 3> propertyKeys = {"strMenu11", "strMenu12", "strMenu13"};
    // The kind indexes propertyKeys, so a non-negative SignalPropertyKind result must be 0, 1 or
    // 2.
    if (const int kind = SignalPropertyKind(f.listType); kind >= 0 && f.subPortCode != kChildParentOfFour) {
        menu.push_back(entry(cmd::kSignalProperty, propertyKeys[static_cast<std::size_t>(kind)]));
    }
    if (OffersEdid(f.listType, f.displayType)) {
        menu.push_back(entry(cmd::kEdidUpdate, "strMenu14"));
    }
    if (f.addressLevel == 1 && f.cardType == kCardSecondSubport) {
        menu.push_back(PlanSecondSubportEntry(f.subPortCode));
    }
    // The separator and the rename entry always close the menu.
    PortMenuEntry separator;
    separator.separator = true;
    menu.push_back(separator);
    menu.push_back(entry(cmd::kRenamePort, "strMenu15"));
    return menu;
}

SourceMenuOutcome RunSourceMenuCommand(CCommunicateManager& link, CInputManager& inputs,
                                       COutputManager& outputs, int position, int id) {
    SourceMenuOutcome out;
    const std::int32_t address = inputs.GetPortAddress(position);
    if (address < 0) {
        return out;
    }
    // Each writer returns nothing for an id it does not own, so the switch below runs only when
    // neither claimed the id.
    if (const auto ok = WriteForcedModeChoice(link, inputs, position, id)) {
        if (!*ok) {
            out.notice = Notice{GetLangText(kSection, "strMessbox3"), GetLangText(kSection, "strMessbox1"),
                                MsgIcon::Error};
        }
        return out;
    }
    if (const auto ok = WriteBoardModeChoice(link, inputs, position, id)) {
        if (!*ok) {
            out.notice = Notice{GetLangText("KDTreeCtrl", "strMessBox3"),
                                GetLangText("KDTreeCtrl", "strMessBox2"), MsgIcon::Error};
        }
        // The device may have rebuilt the board's ports either way.
        out.refreshSources = true;
        return out;
    }
    switch (id) {
    case cmd::kSwitchToAllOutputs:
    case cmd::kSwitchOffAllOutputs: {
        // Switching to all outputs passes the input's key, and switching off passes -1.
        // routingChanged is set even when the switch fails, alongside the notice.
        const int key = id == cmd::kSwitchToAllOutputs ? inputs.GetPortKey(position) : -1;
        if (!outputs.SwitchAllOutputs(key)) {
            out.modelNotice = kMatrixSwitchFailed;
        }
        out.routingChanged = true;
        break;
    }
    case cmd::kSignalProperty:
        out.signalProperties = true;
        break;
    case cmd::kRenamePort:
        out.rename = true;
        break;
    case cmd::kOpenDoubleInput:
    case cmd::kCloseDoubleInput:
        // The sources are refreshed only when SwitchDoubleInput reports true; the second sub-port
        // path always refreshes.
        out.refreshSources = SwitchDoubleInput(link, address, id == cmd::kOpenDoubleInput);
        break;
    case cmd::kOpenSecondSubport:
    case cmd::kCloseSecondSubport:
        SwitchSecondSubport(link, address, id == cmd::kOpenSecondSubport);
        out.refreshSources = true;
        break;
    default:
        // kEdidUpdate and unknown ids end here with an empty outcome.
        break;
    }
    return out;
}

bool SourceMenuCommandRunsOnTheLink(int id) {
    // Id 0 and the three editor entries give false; every other id gives true, including ids that
    // RunSourceMenuCommand leaves unhandled.
    return id != 0 && id != cmd::kRenamePort && id != cmd::kSignalProperty && id != cmd::kEdidUpdate;
}

} // namespace quorlen
