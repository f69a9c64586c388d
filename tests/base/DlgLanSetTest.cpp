#include "base/DlgLanSet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorlen {
namespace {

class RecordingDlg : public CDlgLanSet {
public:
    std::vector<std::pair<std::int32_t, std::string>> items;
    std::vector<std::pair<WindowHandle, std::string>> windows;
    std::vector<std::string> order; // "item" / "wnd" in call order

protected:
    void ApplyItemText(std::int32_t id, const std::string& text) override {
        items.emplace_back(id, text);
        order.push_back("item");
    }
    void ApplyWndText(WindowHandle window, const std::string& text) override {
        windows.emplace_back(window, text);
        order.push_back("wnd");
    }
};

TEST(DlgLanSetTest, AppliesItemsThenWindowsInAscendingOrder) {
    int children[3] = {};
    RecordingDlg dlg;
    dlg.SetWndText(&children[2], "third");
    dlg.SetItemText(1003, "Cancel");
    dlg.SetWndText(&children[0], "first");
    dlg.SetItemText(-5, "Negative");
    dlg.SetItemText(1001, "OK");
    dlg.ApplyTexts();

    using Items = std::vector<std::pair<std::int32_t, std::string>>;
    using Windows = std::vector<std::pair<CDlgLanSet::WindowHandle, std::string>>;
    EXPECT_EQ(dlg.items, (Items{{-5, "Negative"}, {1001, "OK"}, {1003, "Cancel"}}));
    EXPECT_EQ(dlg.windows, (Windows{{&children[0], "first"}, {&children[2], "third"}}));
    EXPECT_EQ(dlg.order, (std::vector<std::string>{"item", "item", "item", "wnd", "wnd"}));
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

    EXPECT_EQ(dlg.items, (std::vector<std::pair<std::int32_t, std::string>>{{7, "New"}}));
    EXPECT_TRUE(dlg.windows.empty());
}

} // namespace
} // namespace quorlen
