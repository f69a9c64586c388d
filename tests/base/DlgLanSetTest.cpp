/*
 * Checks CDlgLanSet through a subclass that records each text its ApplyItemText and ApplyWndText
 * hooks receive. Registered texts are held until ApplyTexts(). A later text replaces an earlier
 * one, and empty texts are not applied.
 */
#include "base/DlgLanSet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quorlen {
namespace {

// Stands for a dialog: the texts its controls and child windows end up showing.
class RecordingDlg : public CDlgLanSet {
public:
    std::map<std::int32_t, std::string> controls;
    std::map<WindowHandle, std::string> children;
    int applied = 0;

protected:
    void ApplyItemText(std::int32_t id, const std::string& text) override {
        controls[id] = text;
        ++applied;
    }
    void ApplyWndText(WindowHandle window, const std::string& text) override {
        children[window] = text;
        ++applied;
    }
};

TEST(DlgLanSetTest, EachRegisteredTextReachesItsControlOnce) {
    // The element addresses serve only as distinct window handles.
    int children[3] = {};
    RecordingDlg dlg;
    dlg.SetWndText(&children[2], "third");
    dlg.SetItemText(1003, "Cancel");
    dlg.SetWndText(&children[0], "first");
    dlg.SetItemText(-5, "Negative");
    dlg.SetItemText(1001, "OK");
    dlg.ApplyTexts();

    using Controls = std::map<std::int32_t, std::string>;
    using Children = std::map<CDlgLanSet::WindowHandle, std::string>;
    EXPECT_EQ(dlg.controls, (Controls{{-5, "Negative"}, {1001, "OK"}, {1003, "Cancel"}}));
    EXPECT_EQ(dlg.children, (Children{{&children[0], "first"}, {&children[2], "third"}}));
    // Five registrations give five calls: each text is applied once, whatever its registration
    // order or the sign of its id.
    EXPECT_EQ(dlg.applied, 5);
}

TEST(DlgLanSetTest, LaterTextReplacesAndEmptyTextIsSkipped) {
    int child = 0;
    RecordingDlg dlg;
    dlg.SetItemText(7, "Old");
    dlg.SetItemText(7, "New");
    dlg.SetItemText(8, "Shown");
    dlg.SetItemText(8, ""); // a missing pack entry: the control keeps its own caption
    dlg.SetWndText(&child, "");
    dlg.ApplyTexts();

    EXPECT_EQ(dlg.controls, (std::map<std::int32_t, std::string>{{7, "New"}}));
    EXPECT_TRUE(dlg.children.empty());
    // Only control 7 is applied: control 8's empty text replaced "Shown", so 8 is skipped.
    EXPECT_EQ(dlg.applied, 1);
}

} // namespace
} // namespace quorlen
