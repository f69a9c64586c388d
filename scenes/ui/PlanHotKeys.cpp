/*
 * Converts plan hot keys both ways between the stored virtual-key code with its flags and a Qt key
 * combination. Letters, digits, keypad digits and function keys are computed from ranges, and
 * every other key comes from one table. Each table row also says whether the key carries Qt's
 * keypad modifier and whether it gets the extended flag when stored. Reading a stored key ignores
 * the extended flag, and writing one adds it back from the table, so a stored key keeps that flag
 * through a round trip.
 */
#include "scenes/ui/PlanHotKeys.h"

#include <array>

namespace quorlen {

namespace {

// One key known both ways: keypad rows add Qt::KeypadModifier when read and need it for an exact
// match when written.
struct KeyPair {
    int vk;
    Qt::Key key;
    bool keypad;
    bool extended; // the hot-key control marks these keys as extended
};

// Letters, digits and function keys follow below by range.
constexpr std::array kKeys = {
    KeyPair{0x08, Qt::Key_Backspace, false, false},    KeyPair{0x09, Qt::Key_Tab, false, false},
    KeyPair{0x0D, Qt::Key_Return, false, false},       KeyPair{0x13, Qt::Key_Pause, false, false},
    KeyPair{0x1B, Qt::Key_Escape, false, false},       KeyPair{0x20, Qt::Key_Space, false, false},
    KeyPair{0x21, Qt::Key_PageUp, false, true},        KeyPair{0x22, Qt::Key_PageDown, false, true},
    KeyPair{0x23, Qt::Key_End, false, true},           KeyPair{0x24, Qt::Key_Home, false, true},
    KeyPair{0x25, Qt::Key_Left, false, true},          KeyPair{0x26, Qt::Key_Up, false, true},
    KeyPair{0x27, Qt::Key_Right, false, true},         KeyPair{0x28, Qt::Key_Down, false, true},
    KeyPair{0x2D, Qt::Key_Insert, false, true},        KeyPair{0x2E, Qt::Key_Delete, false, true},
    KeyPair{0x6A, Qt::Key_Asterisk, true, false},      KeyPair{0x6B, Qt::Key_Plus, true, false},
    KeyPair{0x6D, Qt::Key_Minus, true, false},         KeyPair{0x6E, Qt::Key_Period, true, false},
    KeyPair{0x6F, Qt::Key_Slash, true, true},          KeyPair{0xBA, Qt::Key_Semicolon, false, false},
    KeyPair{0xBB, Qt::Key_Equal, false, false},        KeyPair{0xBC, Qt::Key_Comma, false, false},
    KeyPair{0xBD, Qt::Key_Minus, false, false},        KeyPair{0xBE, Qt::Key_Period, false, false},
    KeyPair{0xBF, Qt::Key_Slash, false, false},        KeyPair{0xC0, Qt::Key_QuoteLeft, false, false},
    KeyPair{0xDB, Qt::Key_BracketLeft, false, false},  KeyPair{0xDC, Qt::Key_Backslash, false, false},
    KeyPair{0xDD, Qt::Key_BracketRight, false, false}, KeyPair{0xDE, Qt::Key_Apostrophe, false, false},
};

// Ranges are computed by offset, for example 'C' gives Key_A + 2, 0x65 gives Key_5 marked keypad,
// and 0x7B gives Key_F1 + 11. Any other code is looked up in the table by its first matching row.
std::optional<KeyPair> PairOfVk(int vk) {
    if (vk >= 'A' && vk <= 'Z') {
        return KeyPair{vk, static_cast<Qt::Key>(Qt::Key_A + (vk - 'A')), false, false};
    }
    if (vk >= '0' && vk <= '9') {
        return KeyPair{vk, static_cast<Qt::Key>(Qt::Key_0 + (vk - '0')), false, false};
    }
    if (vk >= 0x60 && vk <= 0x69) {
        return KeyPair{vk, static_cast<Qt::Key>(Qt::Key_0 + (vk - 0x60)), true, false};
    }
    if (vk >= 0x70 && vk <= 0x87) {
        return KeyPair{vk, static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70)), false, false};
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.vk == vk) {
            return pair;
        }
    }
    return std::nullopt;
}

// Reverse of PairOfVk. A keypad digit goes to the keypad range, so Key_5 with the keypad gives
// 0x65 and without it gives '5'. Key_Minus with the keypad matches 0x6D and without it 0xBD. Enter
// is folded into Return, and Return with the keypad has no exact row, so the second pass gives
// 0x0D.
std::optional<KeyPair> PairOfKey(Qt::Key key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return PairOfVk('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return PairOfVk((keypad ? 0x60 : '0') + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return PairOfVk(0x70 + (key - Qt::Key_F1));
    }
    if (key == Qt::Key_Enter) {
        key = Qt::Key_Return;
    }
    for (const KeyPair& pair : kKeys) {
        if (pair.key == key && pair.keypad == keypad) {
            return pair;
        }
    }
    // Keys that only exist on the keypad for some layouts.
    for (const KeyPair& pair : kKeys) {
        if (pair.key == key) {
            return pair;
        }
    }
    return std::nullopt;
}

} // namespace

// Only Shift, Ctrl and Alt are read from the flags. The extended bit has no effect here, and the
// keypad modifier comes from the table row instead.
std::optional<QKeyCombination> QtKeyOfHotKey(StoredHotKey stored) {
    const std::optional<KeyPair> pair = PairOfVk(stored.vK);
    if (!pair) {
        return std::nullopt;
    }
    Qt::KeyboardModifiers mods;
    if ((stored.wM & kHotKeyShift) != 0) {
        mods |= Qt::ShiftModifier;
    }
    if ((stored.wM & kHotKeyControl) != 0) {
        mods |= Qt::ControlModifier;
    }
    if ((stored.wM & kHotKeyAlt) != 0) {
        mods |= Qt::AltModifier;
    }
    if (pair->keypad) {
        mods |= Qt::KeypadModifier;
    }
    return QKeyCombination(mods, pair->key);
}

// A bare modifier key has no row, so it gives nothing. Modifiers other than Shift, Ctrl and Alt
// are dropped. The extended flag is set from the row, so an arrow key with Ctrl stores 2 | 8.
std::optional<StoredHotKey> HotKeyOfQtKey(QKeyCombination combination) {
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    const std::optional<KeyPair> pair = PairOfKey(combination.key(), mods.testFlag(Qt::KeypadModifier));
    if (!pair) {
        return std::nullopt;
    }
    StoredHotKey stored{pair->vk, 0};
    if (mods.testFlag(Qt::ShiftModifier)) {
        stored.wM |= kHotKeyShift;
    }
    if (mods.testFlag(Qt::ControlModifier)) {
        stored.wM |= kHotKeyControl;
    }
    if (mods.testFlag(Qt::AltModifier)) {
        stored.wM |= kHotKeyAlt;
    }
    if (pair->extended) {
        stored.wM |= kHotKeyExtended;
    }
    return stored;
}

} // namespace quorlen
