/*
 * Builds what a port tooltip shows: a fixed pixel layout for a client size, a title with labelled
 * lines read from the input or output list, and the rectangles of a split source's sub-pictures.
 * Label texts come from the PortHelpText section of the language table. Numbers and names are
 * formatted printf-style into a fixed buffer before they become strings.
 */
#include "shell/PortHelpTextModel.h"

#include <cstdio>

#include "base/LangText.h"
#include "model/BasePort.h"
#include "model/InputManager.h"

namespace quorlen {

namespace {

constexpr int kAudioType = 160;
constexpr int kNoSignalType = 255;

std::string text(const char* key) {
    return GetLangText("PortHelpText", key);
}

std::string format(const char* pattern, auto... values) {
    char buffer[512];
    // snprintf cuts the result at 511 characters plus the terminator, so a long port name is
    // shortened instead of overrunning the buffer.
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

std::string signalValue(const CInputManager& inputs, int port, bool& noSignal) {
    int width = 0;
    int height = 0;
    int refresh = 0;
    inputs.GetResolution(port, width, height, refresh);
    const int type = inputs.GetPortType(port);
    // Audio ports read as "audio" before the resolution is checked; otherwise any zero dimension
    // or the no-signal type sets `noSignal` and gives the localized no-signal text.
    if (type == kAudioType) {
        return "audio";
    }
    if (width == 0 || height == 0 || refresh == 0 || type == kNoSignalType) {
        noSignal = true;
        return text("strNoSignal");
    }
    const std::string shortName = GetPortTypeShortName(type);
    // A port with sub-port code kChildParentOfFour shows only its short type name, without a
    // resolution.
    if (inputs.GetSubPortCode(port) == kChildParentOfFour) {
        return format("  %s", shortName.c_str());
    }
    return format(" %dx%d @ %dHz (%s)", width, height, refresh, shortName.c_str());
}

} // namespace

PortHelpLayout LayoutPortHelp(int width, int height) {
    PortHelpLayout l;
    l.client = {0, 0, width, height};
    l.inner = {6, 6, width - 12, height - 12};
    l.title = {20, 16, width - 40, 20};
    l.bar = {20, 37, width - 40, 5};
    l.lines = {{{20, 43, width - 40, 25}, {20, 69, width - 40, 25}, {20, 95, width - 40, 25}}};
    l.picture = {20, 121, width - 40, height - 136};
    l.video = {20, 141, width - 40, height - 156};
    return l;
}

PortHelpContent DescribePort(const CInputManager& inputs, const CInputManager& outputs, int port, int kind) {
    PortHelpContent c;
    // A negative port or kind gives only the title "Error", with no lines.
    if (port < 0 || kind < 0) {
        c.title = "Error";
        return c;
    }
    // Any other kind, kHelpKindOutput included, is described from `outputs`.
    if (kind == kHelpKindInput) {
        const std::string name = inputs.GetPortName(port).value_or(std::string{});
        // The number is the port key plus one, left-aligned in two columns, so key 4 and the name
        // "Cam" give "5 .Cam".
        c.title = format("%-2d.%s", inputs.GetPortKey(port) + 1, name.c_str());
        PortHelpLine signal{text("strInputSignal"), {}, true, false};
        signal.value = signalValue(inputs, port, signal.noSignal);
        c.lines.push_back(signal);
        c.lines.push_back(
            {text("strPortFeature"), GetPortTypeName(inputs.GetDisplayType(port)), true, false});
        c.lines.push_back({text("strRTSP"), inputs.GetRtspAddress(port), true, false});
        // The position line is a label without a value.
        c.lines.push_back({text("strPortPos"), {}, false, false});
        return c;
    }
    const std::string name = outputs.GetPortName(port, true).value_or(std::string{});
    // Output titles number the list index from 1, e.g. index 2 gives "3. " followed by the name.
    c.title = format("%d. %s", port + 1, name.c_str());
    std::string value = GetPortTypeName(outputs.GetDisplayType(port)) + " ";
    const int flags = outputs.GetFeatureFlags(port);
    // Only the first set bit among 0x04, 0x08 and 0x10, tested in that order, adds a feature word;
    // with none set the value is the type name and a trailing space.
    if (flags & 0x04) {
        value += text("strBlend");
    } else if (flags & 0x08) {
        value += text("strAnyAngle");
    } else if (flags & 0x10) {
        value += text("strVerticalTurn");
    }
    c.lines.push_back({text("strPortType"), value, true, false});
    return c;
}

std::vector<HelpRect> SplitPictureRects(int displayCode, int width, int height) {
    // Codes 18 and 20 are the values of kPreviewHalves and kPreviewQuadrants; e.g. width 400 with
    // code 20 gives four 100-wide strips at x 0, 100, 200 and 300.
    if (displayCode == 18) {
        return {{0, 0, width / 2, height}, {width / 2, 0, width / 2, height}};
    }
    if (displayCode == 20) {
        const int strip = width / 4;
        return {{0, 0, strip, height},
                {strip, 0, strip, height},
                {width / 2, 0, strip, height},
                {3 * width / 4, 0, strip, height}};
    }
    return {};
}

} // namespace quorlen
