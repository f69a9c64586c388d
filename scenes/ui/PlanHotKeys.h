#pragma once
// Plan hot keys as stored in the plan tree ("vK" a Windows virtual-key code, "wM" the hot-key control's
// flags: 1 Shift, 2 Ctrl, 4 Alt, 8 extended key) and as Qt knows them, both ways, so that tree files
// written elsewhere keep their keys. There are no system-wide hot keys here: a plan's key is a shortcut
// of the whole application, active while the program has the focus.
#include <QKeyCombination>
#include <optional>

namespace quorlen {

struct StoredHotKey {
    int vK = 0;
    int wM = 0;
    bool operator==(const StoredHotKey&) const = default;
};

inline constexpr int kHotKeyShift = 1;
inline constexpr int kHotKeyControl = 2;
inline constexpr int kHotKeyAlt = 4;
inline constexpr int kHotKeyExtended = 8;

// Nothing for a key code the table does not know.
std::optional<QKeyCombination> QtKeyOfHotKey(StoredHotKey key);
// Nothing for a key without a virtual-key code or a bare modifier.
std::optional<StoredHotKey> HotKeyOfQtKey(QKeyCombination key);

} // namespace quorlen
