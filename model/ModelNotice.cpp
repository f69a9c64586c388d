/*
 * Maps each EDID upload outcome to the InputManager language-pack notice that the user interface
 * shows.
 */
#include "model/ModelNotice.h"

namespace quorlen {

std::optional<Notice> NoticeOf(EdidOutcome outcome) {
    const auto fromPack = [](const char* key, MsgIcon icon) {
        return Notice::FromPack("InputManager", key, {}, icon);
    };
    switch (outcome) {
    case EdidOutcome::NotSent:
        return std::nullopt;
    case EdidOutcome::FileUnreadable:
        return fromPack("strMessBox1", MsgIcon::Error);
    case EdidOutcome::BadLength:
        return fromPack("strMessBox2", MsgIcon::Error);
    case EdidOutcome::Refused:
        return fromPack("strMessBox3", MsgIcon::Error);
    case EdidOutcome::Updated:
        return fromPack("strMessBox4", MsgIcon::Information);
    }
    // Reached only for a value outside the enumerators, such as one produced by a cast. Like
    // NotSent, it gives no notice.
    return std::nullopt;
}

} // namespace quorlen
