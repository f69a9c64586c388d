#include "base/DlgLanSet.h"

namespace quorlen {

void CDlgLanSet::SetItemText(std::int32_t controlId, const std::string& text) {
    m_itemTexts[controlId] = text;
}

void CDlgLanSet::SetWndText(WindowHandle window, const std::string& text) {
    m_wndTexts[window] = text;
}

void CDlgLanSet::ApplyTexts() {
    for (const auto& [id, text] : m_itemTexts) {
        if (!text.empty()) {
            ApplyItemText(id, text);
        }
    }
    for (const auto& [window, text] : m_wndTexts) {
        if (!text.empty()) {
            ApplyWndText(window, text);
        }
    }
}

} // namespace quorlen
