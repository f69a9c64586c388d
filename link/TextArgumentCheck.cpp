#include "link/TextArgumentCheck.h"

#include "platform/TextCodec.h"

namespace quorlen {

bool IsFrameSafeText(std::string_view text) {
    if (text.find_first_of(std::string_view(",<>\0", 4)) != std::string_view::npos) {
        return false;
    }
    // After a comma, a quote and a number the device takes the next bytes as counted data.
    if (!text.empty() && text.front() == '"') {
        return false;
    }
    return Utf8ToGbkChecked(text).has_value();
}

} // namespace quorlen
