// What a port tooltip shows and where its parts go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BasePort.h"
#include "model/InputManager.h"
#include "model/ModelTestSupport.h"
#include "shell/PortHelpTextModel.h"

namespace quorlen {
namespace {

class PortHelpTextModelTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        tagBasePort in;
        in.key = 2;
        in.address = 3;
        in.name = "Camera";
        in.portType = 6;
        in.displayType = 6;
        m_inputs.AddPort(in);
        m_inputs.SetResolution(0, 1920, 1080, 60);
        m_inputs.SetRtspAddress(0, "rtsp://127.0.0.1/a");
        tagBasePort out;
        out.key = 0;
        out.address = 1;
        out.name = "Left";
        out.displayType = 8;
        m_outputs.AddPort(out);
    }

    CInputManager m_inputs;
    CInputManager m_outputs;
};

TEST_F(PortHelpTextModelTest, NoPortShowsErrorAndNoLines) {
    for (const auto& [port, kind] : {std::pair{-1, 1}, std::pair{0, -1}, std::pair{-1, -1}}) {
        const PortHelpContent c = DescribePort(m_inputs, m_outputs, port, kind);
        EXPECT_EQ(c.title, "Error");
        EXPECT_TRUE(c.lines.empty());
    }
}

TEST_F(PortHelpTextModelTest, InputLinesTellSignalFeaturesAddressAndPlace) {
    const PortHelpContent c = DescribePort(m_inputs, m_outputs, 0, kHelpKindInput);
    EXPECT_EQ(c.title, "3 .Camera");
    ASSERT_EQ(c.lines.size(), 4u);
    EXPECT_EQ(c.lines[0].label, "Input:");
    EXPECT_EQ(c.lines[0].value, " 1920x1080 @ 60Hz (" + GetPortTypeShortName(6) + ")");
    EXPECT_FALSE(c.lines[0].noSignal);
    EXPECT_EQ(c.lines[1].value, GetPortTypeName(6));
    EXPECT_EQ(c.lines[2].value, "rtsp://127.0.0.1/a");
    EXPECT_EQ(c.lines[3].label, "Port location:");
    EXPECT_FALSE(c.lines[3].hasValue);
}

TEST_F(PortHelpTextModelTest, SignalValueByTypeAndResolution) {
    const struct {
        const char* name;
        int type;
        int width;
        int subPortCode;
        std::string value;
        bool noSignal;
    } cases[] = {
        {"audio", 160, 0, 0, "audio", false},
        {"no resolution", 6, 0, 0, "NO SIGNAL", true},
        {"type 255", 255, 1920, 0, "NO SIGNAL", true},
        {"parent of four", 6, 1920, kChildParentOfFour, "  " + GetPortTypeShortName(6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_inputs.SetPortType(0, c.type);
        m_inputs.SetResolution(0, c.width, 1080, 60);
        m_inputs.SetSubPortCode(0, c.subPortCode);
        const PortHelpLine line = DescribePort(m_inputs, m_outputs, 0, kHelpKindInput).lines.at(0);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(line.noSignal, c.noSignal);
    }
}

TEST_F(PortHelpTextModelTest, OutputLineNamesTheFirstFeatureOnly) {
    const struct {
        int flags;
        std::string suffix;
    } cases[] = {{0, ""}, {0x0C, "blend"}, {0x18, "any angle of rotation"}, {0x10, "vertical turn"}};
    for (const auto& c : cases) {
        m_outputs.SetFeatureFlags(c.flags, 0);
        const PortHelpContent content = DescribePort(m_inputs, m_outputs, 0, kHelpKindOutput);
        EXPECT_EQ(content.title, "1. Left");
        ASSERT_EQ(content.lines.size(), 1u);
        EXPECT_EQ(content.lines[0].label, "Port Type:");
        EXPECT_EQ(content.lines[0].value, GetPortTypeName(8) + " " + c.suffix) << c.flags;
    }
}

TEST_F(PortHelpTextModelTest, LayoutOfA200PixelSquare) {
    const PortHelpLayout l = LayoutPortHelp(200, 200);
    EXPECT_EQ(l.title, (HelpRect{20, 16, 160, 20}));
    EXPECT_EQ(l.bar, (HelpRect{20, 37, 160, 5}));
    EXPECT_EQ(l.lines[2], (HelpRect{20, 95, 160, 25}));
    EXPECT_EQ(l.picture, (HelpRect{20, 121, 160, 64}));
    EXPECT_EQ(l.video, (HelpRect{20, 141, 160, 44}));
}

TEST_F(PortHelpTextModelTest, SplitSourcesGetHalvesOrStrips) {
    EXPECT_EQ(SplitPictureRects(18, 161, 44), (std::vector<HelpRect>{{0, 0, 80, 44}, {80, 0, 80, 44}}));
    EXPECT_EQ(SplitPictureRects(20, 160, 44),
              (std::vector<HelpRect>{{0, 0, 40, 44}, {40, 0, 40, 44}, {80, 0, 40, 44}, {120, 0, 40, 44}}));
    EXPECT_TRUE(SplitPictureRects(1, 160, 44).empty());
}

} // namespace
} // namespace quorlen
