/*
 * Builds the sync dialog's choices and turns its exchanges with the device into values and
 * notices. ReadWallSync and SendWallSync wrap GYNC and SYNC. WallSyncSettings keeps the last
 * values in m_values and is driven in order: Opened with the first GYNC reply, Choose when an
 * entry is picked, Applied with SYNC's result, and Read for a later GYNC reply. Entry numbers mean
 * different modes in the full and the reduced list.
 */
#include "wall/WallSync.h"

#include <algorithm>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/BasePort.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

// Every message and mode name here is read from this language-text section.
constexpr const char* kSection = "SpliceSettingDlg";
constexpr int kSubPortMask = 0x00FF0000;
// Sub-port codes of ports that cannot carry the sync; the first names the port after it.
constexpr int kSubPortFollowedByMain = 0x30000;
constexpr int kSubPortCodes[] = {1, kSubPortFollowedByMain, 0x30002};
constexpr int kSyncDisplayTypes[] = {kPortTypeDp, kPortTypeHdmi4k, 23, 24, 25, kPortTypeHdmi4k60};

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

Notice setFailed() {
    return {text("strMessBox11"), text("strMessBox12"), MsgIcon::Error};
}

template <class List> bool contains(const List& list, int value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace

std::vector<SyncInputEntry> ListSyncInputs(const CInputManager& inputs) {
    std::vector<SyncInputEntry> out;
    for (int i = 0; i < inputs.GetPortCount(); ++i) {
        // A port is skipped unless its display type is listed, its address has no sub-port bits,
        // and its sub-port code is not an excluded one. position keeps the index i into the whole
        // input list, not into the result.
        if (!contains(kSyncDisplayTypes, inputs.GetDisplayType(i)) ||
            (inputs.GetPortAddress(i) & kSubPortMask) != 0 ||
            contains(kSubPortCodes, inputs.GetSubPortCode(i))) {
            continue;
        }
        out.push_back({inputs.GetPortName(i).value_or(std::string()), i});
    }
    return out;
}

bool UsesFullSyncList(int screenMode, int viewMode) {
    // For example, (0, 2) gives the full list, while (0, 1) or (1, 2) gives the reduced one.
    return screenMode == 0 && viewMode != 1;
}

WallSyncSettings::WallSyncSettings(const CInputManager& inputs, bool fullList)
    : m_inputs(inputs), m_fullList(fullList) {}

std::vector<std::string> WallSyncSettings::ModeTexts() const {
    if (m_fullList) {
        return {text("strSyncMode1"), text("strSyncMode2"), text("strSyncMode3")};
    }
    return {text("strSyncMode1"), text("strSyncMode3")};
}

int WallSyncSettings::EntryOfMode(int mode) const {
    if (mode == kSyncAsync) {
        return 0;
    }
    if (m_fullList) {
        // In the full list each entry number equals its mode; the reduced list has no input entry,
        // so kSyncToInput gives -1 there.
        return mode == kSyncToInput || mode == kSyncToBackplane ? mode : -1;
    }
    return mode == kSyncToBackplane ? 1 : -1;
}

std::optional<SyncValues> ReadWallSync(CCommunicateManager& link, int option) {
    SyncValues read;
    read.option = option;
    // read.option starts as the asked option. A reply that IsAccepted rejects yields nothing.
    if (!IsAccepted(link.CmdGYNC(read.first, read.mode, read.source, read.option))) {
        return std::nullopt;
    }
    return read;
}

int SendWallSync(CCommunicateManager& link, const SyncValues& values) {
    return link.CmdSYNC(values.first, values.mode, values.source, values.option);
}

int WallSyncSettings::Opened(bool preselectBackplane, const std::optional<SyncValues>& reply) {
    // first is set to 1 even when there is no reply; a reply then replaces all four values.
    m_values.first = 1;
    int entry = -1;
    if (reply) {
        m_values = *reply;
        entry = EntryOfMode(m_values.mode);
    }
    return preselectBackplane ? BackplaneEntry() : entry;
}

std::optional<SyncValues> WallSyncSettings::Choose(int entry, const Choices& choices, ApplyOutcome& refused) {
    refused = {};
    // In the reduced list entry 0 stays asynchronous and entry 1 becomes kSyncToBackplane. The
    // source keeps the last value read unless an input is chosen, and option stays 0 for
    // asynchronous mode.
    int mode = entry;
    int source = m_values.source;
    int option = 0;
    if (!m_fullList) {
        if (mode == 1) {
            const std::optional<int> chosen = choices.backplane ? choices.backplane() : std::nullopt;
            if (!chosen) {
                return std::nullopt;
            }
            mode = kSyncToBackplane;
            option = *chosen;
        }
    } else {
        if (mode == kSyncToInput) {
            const auto chosen = choices.input ? choices.input() : std::nullopt;
            if (!chosen) {
                return std::nullopt;
            }
            // An empty list chooses position -1, which has no address.
            source = m_inputs.GetPortAddress(chosen->first);
            option = chosen->second;
        } else if (mode == kSyncToBackplane) {
            const std::optional<int> chosen = choices.backplane ? choices.backplane() : std::nullopt;
            if (!chosen) {
                return std::nullopt;
            }
            option = *chosen;
        }
        // Only the full list checks the source. With no GYNC reply it is still -1, so even
        // asynchronous or backplane mode is refused with the failure notice.
        if (source < 0) {
            refused.message = setFailed();
            return std::nullopt;
        }
    }
    m_values.mode = mode;
    m_values.source = source;
    m_values.option = option;
    return m_values;
}

WallSyncSettings::ApplyOutcome WallSyncSettings::Applied(int result) const {
    ApplyOutcome outcome;
    outcome.sent = true;
    outcome.success = IsAccepted(result);
    outcome.message = outcome.success
                          ? Notice{text("strMessBox10"), text("strMessBox12"), MsgIcon::Information}
                          : setFailed();
    return outcome;
}

WallSyncSettings::ReadOutcome WallSyncSettings::Read(const std::optional<SyncValues>& reply) {
    if (!reply) {
        return {false, {}, {text("strMessBox14"), text("strMessBox15"), MsgIcon::Error}};
    }
    // Only option is stored; mode and source serve only to build the text.
    m_values.option = reply->option;
    const int mode = reply->mode;
    const int source = reply->source;
    ReadOutcome outcome{true, {}, {text("strMessBox13"), text("strMessBox15"), MsgIcon::Information}};
    // A mode outside the three keeps ok true with an empty modeText.
    if (mode == kSyncAsync) {
        outcome.modeText = text("strSyncMode1");
    } else if (mode == kSyncToBackplane) {
        outcome.modeText = text("strSyncMode3");
    } else if (mode == kSyncToInput) {
        int p = m_inputs.IndexFromAddress(source);
        if (p >= 0 && m_inputs.GetSubPortCode(p) == kSubPortFollowedByMain) {
            ++p;
        }
        std::string name = p >= 0 ? m_inputs.GetPortName(p).value_or(std::string()) : std::string();
        // A port missing from the list, or one with no name, is shown as the source text followed
        // by the raw address number.
        if (name.empty()) {
            name = text("strSource") + std::to_string(source);
        }
        outcome.modeText = text("strFlag1") + " " + name + text("strFlag2");
    }
    return outcome;
}

} // namespace quorlen
