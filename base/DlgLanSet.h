#pragma once
// Mixin of dialogs that take their texts from the language pack: the dialog registers a text per control
// (by control id) or per child window, then applies them all at once. The widget side implements the two
// hooks.
#include <cstdint>
#include <map>
#include <string>

namespace quorlen {

class CDlgLanSet {
public:
    using WindowHandle = void*;

    virtual ~CDlgLanSet() = default;

    // A later text for the same control or window replaces the earlier one.
    virtual void SetItemText(std::int32_t controlId, const std::string& text);
    virtual void SetWndText(WindowHandle window, const std::string& text);
    // Applies the control texts, then the window texts, each in ascending order of key. Empty texts are
    // skipped so that a missing pack entry leaves the control's own caption.
    virtual void ApplyTexts();

protected:
    virtual void ApplyItemText(std::int32_t controlId, const std::string& text) = 0;
    virtual void ApplyWndText(WindowHandle window, const std::string& text) = 0;

private:
    std::map<std::int32_t, std::string> m_itemTexts;
    std::map<WindowHandle, std::string> m_wndTexts;
};

} // namespace quorlen
