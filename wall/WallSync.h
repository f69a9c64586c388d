#pragma once
// The wall outputs' sync: asynchronous, synced to one input, or synced to the backplane, read with GYNC
// and set with SYNC. The dialogs hold one of these; what they choose in their child dialogs comes in
// through the callbacks, and every outcome carries the message to show.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Notice.h"

namespace quorlen {

class CCommunicateManager;
class CInputManager;

inline constexpr int kSyncAsync = 0;
inline constexpr int kSyncToInput = 1;
inline constexpr int kSyncToBackplane = 2;

// Before the device has answered nothing is known: no mode, no source, no option.
struct SyncValues {
    int first = 1;
    int mode = -1;
    int source = -1;
    int option = -1;
    bool operator==(const SyncValues&) const = default;
};

// One input the wall may sync to: its name and its position in the wall input list.
struct SyncInputEntry {
    std::string name;
    int position = -1;
};

// GYNC with `option` as the fourth value asked: the values, or nothing when the device did not answer.
std::optional<SyncValues> ReadWallSync(CCommunicateManager& link, int option = -1);
// SYNC with the values; the link's result.
int SendWallSync(CCommunicateManager& link, const SyncValues& values);

// The inputs that can carry the sync: main ports of the 4K-capable display types, without the
// sub-port kinds that cannot.
std::vector<SyncInputEntry> ListSyncInputs(const CInputManager& inputs);

// Full list: asynchronous, input, backplane. Reduced (screen mode 1 or the matrix page): asynchronous
// and backplane only, so its entry 1 stands for the backplane.
bool UsesFullSyncList(int screenMode, int viewMode);

class WallSyncSettings {
public:
    // The child dialogs: the chosen input position and option, or the backplane option; nothing for
    // Cancel.
    struct Choices {
        std::function<std::optional<std::pair<int, int>>()> input;
        std::function<std::optional<int>()> backplane;
    };
    struct ApplyOutcome {
        bool sent = false;
        bool success = false;
        std::optional<Notice> message;
    };
    struct ReadOutcome {
        bool ok = false;
        std::string modeText; // only when ok
        Notice message;
    };

    // The input entry chooses among, and the read names, the ports of `inputs`.
    WallSyncSettings(const CInputManager& inputs, bool fullList);

    bool IsFullList() const { return m_fullList; }
    std::vector<std::string> ModeTexts() const;
    // The list entry for a sync mode; -1 for a mode the list does not show.
    int EntryOfMode(int mode) const;
    int BackplaneEntry() const { return m_fullList ? 2 : 1; }

    // In steps, for a dialog whose exchanges answer later. Opened takes GYNC's reply as it opens; the
    // entry to select (-1 none), the backplane entry winning with the preselection. Choose runs the child
    // dialogs: nothing to send (the outcome to show is in `refused`), or the values to send with SYNC, whose
    // result Applied takes. Read takes GYNC's reply to "read".
    int Opened(bool preselectBackplane, const std::optional<SyncValues>& reply);
    std::optional<SyncValues> Choose(int entry, const Choices& choices, ApplyOutcome& refused);
    ApplyOutcome Applied(int result) const;
    ReadOutcome Read(const std::optional<SyncValues>& reply);

    const SyncValues& Values() const { return m_values; }

private:
    const CInputManager& m_inputs;
    bool m_fullList;
    SyncValues m_values;
};

} // namespace quorlen
