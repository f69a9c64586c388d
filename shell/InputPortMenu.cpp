/*
 * Builds the context menu of one input port and carries out its port-mode commands.
 * ReadInputMenuFacts asks the device, through the link, for the forced mode, signal type, card
 * type, board id and related flags, and copies the rest from an InputMenuRow taken off the input
 * manager. PlanInputMenu turns those facts into an ordered PortMenuEntry list without touching the
 * device. The Apply functions send the chosen write and change the input manager's port type, name
 * or display type only when the device accepted it; the shared pieces at the end are the planning
 * and writing steps they reuse.
 */
#include "shell/InputPortMenu.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/LangText.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/PortLabel.h"
#include "link/PortQueryHelper.h"
#include "model/InputManager.h"
#include "model/LoadTargets.h"
#include "model/MachinePanelTool.h"
#include "shell/CommandIds.h"

namespace quorlen {

namespace {

constexpr int kCardVideo = 0x80;
constexpr int kCard4k = 0x17;
constexpr int kCard4k60 = 0x26;
constexpr int kCardBoardList = 0xFE;
// A port at address level 1 offers the second-subport entry only for this card type.
constexpr int kCardSecondSubport = 10;
constexpr int kIpStreamBoard = 0x7051;
// PlanBoardModeMenu looks at no more than this many board codes; later ones are dropped.
constexpr std::size_t kMaxBoardCodes = 8;

// Every caption of this file's own entries comes from the KDTreeCtrl language section.
std::string text(const char* key) {
    return GetLangText("KDTreeCtrl", key);
}

PortMenuEntry item(int id, std::string caption, bool current = false) {
    PortMenuEntry e;
    e.id = id;
    e.text = std::move(caption);
    e.current = current;
    return e;
}

PortMenuEntry entry(int id, const char* key, bool current = false) {
    return item(id, text(key), current);
}

// Maps the signal type's property kind to its caption key; nullptr when SignalPropertyKind gives
// -1, so no property entry is shown.
const char* PropertyKey(int signalType) {
    constexpr std::array<const char*, 3> keys = {"strMenu18", "strMenu19", "strMenu20"};
    const int kind = SignalPropertyKind(signalType);
    return kind < 0 ? nullptr : keys[static_cast<std::size_t>(kind)];
}

// -1 unless the query was answered.
template <typename Query> int ask(Query query) {
    // The query fills value through the reference, but only the call's result decides whether that
    // value is returned.
    int value = -1;
    return IsAccepted(query(value)) ? value : -1;
}

struct ForcedChoice {
    int id;
    int value;       // sent with WPM3
    int stored;      // the port type kept on success
    const char* key; // its caption
};

// Order matters: PlanForcedModeMenu offers the first five to video cards and the rest, from
// kFirst4kChoice on, to 4K cards. A choice is marked current when the read forced mode equals its
// value.
constexpr std::array<ForcedChoice, 7> kForcedChoices = {{
    {cmd::kForceDvi, 8, 8, "strMenu4"},
    {cmd::kForceHdmi, 6, 6, "strMenu5"},
    {cmd::kForceVga, 2, 2, "strMenu6"},
    {cmd::kForceYpbpr, 1, 1, "strMenu7"},
    {cmd::kForceCvbs, 0, 0, "strMenu8"},
    {cmd::kForce4kHdmi, 22, 22, "strMenu9"},
    // The device takes 23 for HDBaseT but reports the port as type 7.
    {cmd::kForce4kHdbaset, 23, 7, "strMenu10"},
}};
constexpr std::size_t kFirst4kChoice = 5;

struct ChannelChoice {
    int id;
    int value;
    const char* prefix;
    int displayType;
};

// Each choice sends value, names three consecutive rows from prefix and sets displayType on all
// three; the channel submenu pairs these with its caption keys by position.
constexpr std::array<ChannelChoice, 3> kChannelChoices = {{
    {cmd::kChannelDp4k60, 25, "DP4K60", 9},
    {cmd::kChannelHdmi4k60, 38, "HDMI4K60", 22},
    {cmd::kChannelNvidiaDp4k60, 26, "NVIDIA DP4K60", 22},
}};

// Success and failure share the second key and differ only in the first key and the icon.
Notice forcedNotice(bool ok) {
    return ok ? Notice{text("strMessBox1"), text("strMessBox2"), MsgIcon::Information}
              : Notice{text("strMessBox3"), text("strMessBox2"), MsgIcon::Error};
}

bool writeForcedMode(CCommunicateManager& link, std::int32_t address, int value) {
    return IsAccepted(link.CmdWPM3(static_cast<std::uint32_t>(address), kPrefixInput, value));
}

} // namespace

// Copies the five per-row values the menu needs, so that ReadInputMenuFacts reads nothing else
// from the input manager.
InputMenuRow InputMenuRowOf(const CInputManager& inputs, int row) {
    InputMenuRow r;
    r.address = inputs.GetPortAddress(row);
    r.subPortCode = inputs.GetSubPortCode(row);
    r.addressLevel = inputs.GetAddressLevel(row);
    r.switchCapability = inputs.GetSwitchCapability(row);
    r.switchMode = inputs.GetSwitchMode(row);
    return r;
}

InputMenuFacts ReadInputMenuFacts(CCommunicateManager& link, const InputMenuRow& row,
                                  std::int32_t selectedSource) {
    InputMenuFacts f;
    const auto address = static_cast<std::uint32_t>(row.address);
    // The forced mode and signal type are read for the row's port, but the card type is read for
    // the selected source.
    f.forcedMode = ask([&](int& v) { return link.CmdGPM3(address, kPrefixInput, v); });
    f.signalType = ask([&](int& v) { return link.CmdRPM3(address, kPrefixInput, v); });
    f.cardType = ask(
        [&](int& v) { return link.CmdGCTP(static_cast<std::uint32_t>(selectedSource), kPrefixInput, v); });
    f.subPortCode = row.subPortCode;
    f.boardId = link.CmdRDID(address, kPrefixInput);
    f.addressLevel = row.addressLevel;
    f.switchCapability = row.switchCapability;
    f.switchMode = row.switchMode;
    // The channel mode is the same GPM3 read as the forced mode. It is taken only for 4K60 cards
    // at address level 0 or for board-list cards; otherwise it stays as InputMenuFacts initialises
    // it.
    if ((f.cardType == kCard4k60 && f.addressLevel == 0) || f.cardType == kCardBoardList) {
        f.channelMode = ask([&](int& v) { return link.CmdGPM3(address, kPrefixInput, v); });
    }
    if (f.cardType == kCardBoardList) {
        f.boardCodes = link.TypedQueries().CmdGPTN(address);
    }
    // doubleInputOpen stays unset unless the port is at level 0 and the flag query returns a
    // value; 1 means open, any other value closed.
    if (f.addressLevel == 0) {
        if (const auto flag = link.PortQueries().DoubleInputFlag(address)) {
            f.doubleInputOpen = *flag == 1;
        }
    }
    return f;
}

std::vector<PortMenuEntry> PlanInputMenu(const InputMenuFacts& f) {
    std::vector<PortMenuEntry> menu;
    menu.push_back(entry(cmd::kRefreshSources, "strMenu1"));
    menu.push_back(entry(cmd::kRenamePort, "strMenu2"));

    // Built before the branches but added to the menu only in the 4K60 branch.
    PortMenuEntry channels = item(0, text("strMenu11"));
    // No more than one mode menu is added: the forced-mode menu for video and 4K cards, otherwise
    // channels for a 4K60 card at level 0, otherwise the board list.
    if (auto forced = PlanForcedModeMenu("KDTreeCtrl", f.cardType, f.forcedMode)) {
        menu.push_back(std::move(*forced));
    } else if (f.cardType == kCard4k60 && f.addressLevel == 0) {
        // Caption keys go by position in kChannelChoices, so entry i sends
        // kChannelChoices[i].value; for example, entry 0 sends 25.
        const std::array<const char*, 3> keys = {"strMenu12", "strMenu13", "strMenu13.1"};
        for (std::size_t i = 0; i < keys.size(); ++i) {
            channels.submenu.push_back(
                entry(kChannelChoices[i].id, keys[i], f.channelMode == kChannelChoices[i].value));
        }
        menu.push_back(channels);
    } else if (f.cardType == kCardBoardList) {
        menu.push_back(PlanBoardModeMenu(f.boardCodes, f.channelMode));
    }

    // The entry offers the opposite of the current state: it offers close when the port is open
    // and open when it is closed.
    if (f.addressLevel == 0 && f.doubleInputOpen) {
        menu.push_back(PlanDoubleInputEntry(*f.doubleInputOpen));
    }
    // The IP stream entries are left out for the sub-port code kChildParentOfFour.
    if (f.boardId == kIpStreamBoard && f.subPortCode != kChildParentOfFour) {
        menu.push_back(entry(cmd::kRtspAddress, "strMenu23"));
        // The same caption in every language.
        menu.push_back(item(cmd::kCameraSourceList,
                            "\xE7\xBD\x91\xE7\xBB\x9C\xE6\x91\x84\xE5\x83\x8F\xE5\xA4\xB4\xE5\x88\x97"
                            "\xE8\xA1\xA8"));
    }
    if (f.addressLevel == 1 && f.cardType == kCardSecondSubport) {
        menu.push_back(PlanSecondSubportEntry(f.subPortCode));
    }
    // Only a switch capability of 2 gets the switch-mode submenu; modes 0, 1 and 2 mark auto,
    // forced input and non-forced.
    if (f.switchCapability == 2) {
        PortMenuEntry modes = item(0, text("strMenu14"));
        modes.submenu.push_back(entry(cmd::kSwitchAuto, "strMenu15", f.switchMode == 0));
        modes.submenu.push_back(entry(cmd::kSwitchForcedInput, "strMenu16", f.switchMode == 1));
        // No switch value is known for it: shown, marked, but it does nothing.
        PortMenuEntry nonForced = entry(cmd::kSwitchNonForced, "strMenu17", f.switchMode == 2);
        nonForced.enabled = false;
        modes.submenu.push_back(nonForced);
        menu.push_back(modes);
    }
    if (const char* key = PropertyKey(f.signalType); key && f.subPortCode != kChildParentOfFour) {
        menu.push_back(entry(cmd::kSignalProperty, key));
    }
    // The EDID and video-processing entries appear for signal types other than 0, 3 and 32-35,
    // except on the IP stream board.
    if (TakesEdid(f.signalType) && f.boardId != kIpStreamBoard) {
        menu.push_back(entry(cmd::kEdidUpdate, "strMenu21"));
        menu.push_back(entry(cmd::kVideoPro, "strMenu26"));
    }
    return menu;
}

// True when the id belongs to a forced choice, a channel choice or any board in the board table,
// which are exactly the ids ApplyForcedMode acts on.
bool IsForcedModeCommand(int id) {
    const auto has = [id](const auto& choices) {
        return std::any_of(choices.begin(), choices.end(), [id](const auto& c) { return c.id == id; });
    };
    const auto& boards = InitBoardTypeNames();
    return has(kForcedChoices) || has(kChannelChoices) ||
           std::any_of(boards.begin(), boards.end(),
                       [id](const auto& b) { return b.second.commandId == id; });
}

// Tries the three kinds in order: forced choices, then channel choices, then board choices. The
// first kind that owns the id decides the outcome.
std::optional<Notice> ApplyForcedMode(CCommunicateManager& link, CInputManager& inputs, int row, int id) {
    if (const auto ok = WriteForcedModeChoice(link, inputs, row, id)) {
        return forcedNotice(*ok);
    }
    const std::int32_t address = inputs.GetPortAddress(row);
    const std::string port = text("strPort");
    for (const ChannelChoice& c : kChannelChoices) {
        if (c.id != id) {
            continue;
        }
        const bool ok = writeForcedMode(link, address, c.value);
        if (ok) {
            inputs.SetPortType(row, c.value);
            // Names use the decimal address: for the DP4K60 choice at address 5, the rows become
            // "DP4K60" + port text + "5", then the same text with ".1" and with ".2".
            const std::string base = std::string(c.prefix) + port + std::to_string(address);
            inputs.SetPortName(row, base);
            inputs.SetPortName(row + 1, base + ".1");
            inputs.SetPortName(row + 2, base + ".2");
            for (int r = row; r <= row + 2; ++r) {
                inputs.SetDisplayType(r, c.displayType);
            }
        }
        return forcedNotice(ok);
    }
    // A successful board switch shows nothing.
    if (const auto ok = WriteBoardModeChoice(link, inputs, row, id); ok && !*ok) {
        return forcedNotice(false);
    }
    return std::nullopt;
}

// Sends WBKP with the row's stored capability, input and parameter plus the new mode, and keeps
// the mode only when the device accepts it.
Notice ApplySwitchMode(CCommunicateManager& link, CInputManager& inputs, int row, int mode) {
    const auto address = static_cast<std::uint32_t>(inputs.GetPortAddress(row));
    const bool ok = IsAccepted(link.CmdWBKP(address, kPrefixInput, inputs.GetSwitchCapability(row),
                                            inputs.GetSwitchInput(row), inputs.GetSwitchParam(row), mode));
    if (ok) {
        inputs.SetSwitchMode(row, mode);
    }
    const bool automatic = mode == 0;
    // Mode 0 uses strMessBox4/5 with strMessBox6; any other mode uses strMessBox7/8 with
    // strMessBox9.
    const char* key = automatic ? (ok ? "strMessBox4" : "strMessBox5") : (ok ? "strMessBox7" : "strMessBox8");
    return {text(key), text(automatic ? "strMessBox6" : "strMessBox9"),
            ok ? MsgIcon::Information : MsgIcon::Error};
}

// Whatever the device answers to the subport write, the matrix inputs and then the wall inputs are
// reloaded from the device.
void ApplySecondSubport(CCommunicateManager& link, CInputManager& wallInputs, CInputManager& matrixInputs,
                        std::int32_t address, bool open, MainFrameTarget& panes, WallViewTarget& view) {
    SwitchSecondSubport(link, address, open);
    matrixInputs.LoadMatrixFromDevice();
    wallInputs.LoadFromDevice(panes, view);
}

// A refused switch gives no notice. On success, the open or close text is joined with the
// InputConfigDlg success text.
std::optional<Notice> ApplyDoubleInput(CCommunicateManager& link, std::int32_t address, bool open) {
    if (!SwitchDoubleInput(link, address, open)) {
        return std::nullopt;
    }
    return Notice{text(open ? "strOpenDoubleInput" : "strCloseDoubleInput") +
                      GetLangText("InputConfigDlg", "strSuccess"),
                  {},
                  MsgIcon::Information};
}

// ---- Shared pieces ----

int SignalPropertyKind(int signalType) {
    // Types 0 and 32-35 share the CVBS kind; every type not listed here gives -1.
    if (signalType == 2) {
        return kPropertyVga;
    }
    if (signalType == 0 || (signalType >= 32 && signalType <= 35)) {
        return kPropertyCvbs;
    }
    if (signalType == 1) {
        return kPropertyYpbpr;
    }
    return -1;
}

// Types 1 and 2, which have property entries, still take EDID; types 0, 3 and 32-35 do not.
bool TakesEdid(int signalType) {
    switch (signalType) {
    case 3:
    case 0:
    case 32:
    case 33:
    case 34:
    case 35:
        return false;
    default:
        return true;
    }
}

// section picks the language section for the menu caption and the choice keys. A card type other
// than the video and 4K types gets no menu.
std::optional<PortMenuEntry> PlanForcedModeMenu(const char* section, int cardType, int forcedMode) {
    std::size_t first = 0;
    std::size_t end = 0;
    if (cardType == kCardVideo) {
        end = kFirst4kChoice;
    } else if (cardType == kCard4k) {
        first = kFirst4kChoice;
        end = kForcedChoices.size();
    } else {
        return std::nullopt;
    }
    // For the 4K HDBaseT choice, the current mark is compared against 23, the value sent, not
    // against the stored type 7.
    PortMenuEntry forced = item(0, GetLangText(section, "strMenu3"));
    for (std::size_t i = first; i < end; ++i) {
        const ForcedChoice& c = kForcedChoices[i];
        forced.submenu.push_back(item(c.id, GetLangText(section, c.key), forcedMode == c.value));
    }
    return forced;
}

PortMenuEntry PlanBoardModeMenu(const std::vector<std::int32_t>& codes, int currentMode) {
    PortMenuEntry boards = item(0, text("strMenu11"));
    const auto& table = InitBoardTypeNames();
    // Codes missing from the board table are skipped but still count toward the limit of eight.
    for (std::size_t i = 0; i < codes.size() && i < kMaxBoardCodes; ++i) {
        const auto it = table.find(codes[i]);
        if (it != table.end()) {
            boards.submenu.push_back(item(it->second.commandId, it->second.name, currentMode == codes[i]));
        }
    }
    return boards;
}

PortMenuEntry PlanDoubleInputEntry(bool open) {
    return open ? entry(cmd::kCloseDoubleInput, "strCloseDoubleInput")
                : entry(cmd::kOpenDoubleInput, "strOpenDoubleInput");
}

PortMenuEntry PlanSecondSubportEntry(int subPortCode) {
    return subPortCode == 0 ? entry(cmd::kOpenSecondSubport, "strMenu24")
                            : entry(cmd::kCloseSecondSubport, "strMenu25");
}

// Returns nullopt when the id is not a forced choice; otherwise returns whether the device
// accepted. On success the stored type is kept, for example 7 for HDBaseT after sending 23.
std::optional<bool> WriteForcedModeChoice(CCommunicateManager& link, CInputManager& inputs, int row, int id) {
    for (const ForcedChoice& c : kForcedChoices) {
        if (c.id == id) {
            const bool ok = writeForcedMode(link, inputs.GetPortAddress(row), c.value);
            if (ok) {
                inputs.SetPortType(row, c.stored);
            }
            return ok;
        }
    }
    return std::nullopt;
}

// Sends the board code as the forced mode. On success only this row is retyped and renamed:
// DP-4K60 boards become type 25 with display 9, other boards 38 with 22, and the address is
// formatted by FormatPortLabel.
std::optional<bool> WriteBoardModeChoice(CCommunicateManager& link, CInputManager& inputs, int row, int id) {
    for (const auto& [code, board] : InitBoardTypeNames()) {
        if (board.commandId != id) {
            continue;
        }
        const std::int32_t address = inputs.GetPortAddress(row);
        if (!writeForcedMode(link, address, code)) {
            return false;
        }
        const bool dp = board.name.find("DP-4K60") != std::string::npos;
        inputs.SetPortType(row, dp ? 25 : 38);
        inputs.SetDisplayType(row, dp ? 9 : 22);
        inputs.SetPortName(row, std::string(dp ? "DP4K60" : "HDMI4K60") + text("strPort") +
                                    FormatPortLabel(static_cast<std::uint32_t>(address)));
        return true;
    }
    return std::nullopt;
}

bool SwitchDoubleInput(CCommunicateManager& link, std::int32_t address, bool open) {
    // Sends 1 to open or 0 to close, with a fixed third argument of 2, and returns the query's
    // result.
    return link.PortQueries().CmdSPTX(static_cast<std::uint32_t>(address), open ? 1 : 0, 2);
}

void SwitchSecondSubport(CCommunicateManager& link, std::int32_t address, bool open) {
    // The write's answer is dropped; ApplySecondSubport reloads the ports afterwards to pick up
    // the effect.
    link.CmdSPMD(static_cast<std::uint32_t>(address), kPrefixInput, open ? 1 : 0);
}

} // namespace quorlen
