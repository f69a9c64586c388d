// The service's pure pieces: signal labels and the windows of a recalled scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "remote/RemoteDevice.h"
#include "remote/WallInputSource.h"

namespace quorlen {
namespace {

TEST(WallInputLabels, EachDepthHasItsForm) {
    struct Case {
        std::int32_t address;
        int level;
        int sub;
        int subSub;
        std::string label;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, 0, "1"},
        {3, 1, 0, 0, "3.1"},
        {3, 1, 1, 0, "3.2"},
        {5, 2, 0, 0, "5.1.1"},
        {5, 2, 2, 3, "5.3.4"},
        // Sub-port codes above the port number: level 0 writes the whole address, the others the port.
        {0x00020003, 0, 0, 0, "131075"},
        {0x00020003, 1, 1, 0, "3.2"},
        {0x00040005, 2, 0, 1, "5.1.2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatWallInputLabel(c.address, c.level, c.sub, c.subSub), c.label) << c.label;
    }
}

TEST(WallInputLabels, JoinedWithCommasOnlyBetween) {
    EXPECT_EQ(JoinWallInputLabels({}), "");
    EXPECT_EQ(JoinWallInputLabels({"7"}), "7");
    EXPECT_EQ(JoinWallInputLabels({"1", "2", "3.1", "3.2", "5.1.1"}), "1,2,3.1,3.2,5.1.1");
}

TEST(RecalledSceneWindows, NineValuesMakeOneWindow) {
    // marker, id, source, level, fifth, left, top, right, bottom
    const std::vector<std::int32_t> list = {1, 3,  5,          1, 77, 0,    0, 1919, 1079,
                                            1, 12, 0x00020004, 2, 0,  1920, 0, 3839, 1079};
    const auto windows = RemoteWindowsFromSceneList(list, 1);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].winId, "3B");
    EXPECT_EQ(windows[0].sourceId, "5");
    EXPECT_EQ(windows[0].level, 1);
    EXPECT_EQ(windows[0].left, 0);
    EXPECT_EQ(windows[0].top, 0);
    EXPECT_EQ(windows[0].right, 1919);
    EXPECT_EQ(windows[0].bottom, 1079);
    EXPECT_EQ(windows[1].winId, "12B");
    EXPECT_EQ(windows[1].sourceId, "4.2");
    EXPECT_EQ(windows[1].level, 2);
    EXPECT_EQ(windows[1].left, 1920);
    EXPECT_EQ(windows[1].right, 3839);
}

TEST(RecalledSceneWindows, ListsThatAreNoWholeWindowsGiveNone) {
    EXPECT_TRUE(RemoteWindowsFromSceneList({}, 0).empty());
    EXPECT_TRUE(RemoteWindowsFromSceneList({0}, 0).empty()); // an empty scene
    EXPECT_TRUE(RemoteWindowsFromSceneList({1, 3, 5, 1, 0, 0, 0, 10}, 0).empty());
}

} // namespace
} // namespace quorlen
