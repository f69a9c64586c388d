/*
 * Turns a test-pattern action into the single link request it stands for, and sends it to one port
 * or to a list of ports. TestPatternTargets chooses which port list supplies the rows.
 * SendTestAction clamps the colour channels and dispatches on the action. SendTestActionToEach
 * runs it for every target through SendToEach and keeps one result per target. The OSD position
 * names come from the language pack, in the order in which their index is sent.
 */
#include "devicecfg/TestPatterns.h"

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/TestPatternRecord.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"

namespace quorlen {

namespace {

constexpr std::int32_t kColourSet = 1;
constexpr std::int32_t kColourDefault = 255;

// Clamps a channel to 0..255 before it is packed or sent, so -5 gives 0 and 300 gives 255.
std::int32_t Channel(std::int32_t value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The link takes a colour as 0x00BBGGRR.
std::uint32_t ColourRef(const TestSettings& s) {
    // Red goes in the low byte, green in the next and blue in the third, so red 255, green 128,
    // blue 0 packs to 0x000080FF. Each channel is clamped first, so an out-of-range value cannot
    // spill into a neighbouring byte.
    return static_cast<std::uint32_t>(Channel(s.red)) | (static_cast<std::uint32_t>(Channel(s.green)) << 8) |
           (static_cast<std::uint32_t>(Channel(s.blue)) << 16);
}

} // namespace

bool IsOutputOnlyAction(TestAction action) {
    switch (action) {
    case TestAction::kSetBackground:
    case TestAction::kDefaultBackground:
    case TestAction::kSetWindowColour:
    case TestAction::kDefaultWindowColour:
        return true;
    default:
        return false;
    }
}

std::array<std::string, kOsdPositionCount> OsdPositionNames() {
    return {GetLangText("TestPatternDlg", "strFlag1"), GetLangText("TestPatternDlg", "strFlag2"),
            GetLangText("TestPatternDlg", "strFlag3"), GetLangText("TestPatternDlg", "strFlag4")};
}

// The page picks the matrix list or the wall list, and the port kind picks the input or output
// prefix.
std::vector<PortTarget> TestPatternTargets(ModelParts& parts, bool outputs, bool matrixPage) {
    if (outputs) {
        return PortTargetsOf(matrixPage ? *parts.matrixOutputs : *parts.outputs, kPrefixOutput);
    }
    return PortTargetsOf(matrixPage ? *parts.matrixInputs : *parts.inputs, kPrefixInput);
}

bool SendTestAction(CCommunicateManager& link, TestAction action, const PortTarget& target,
                    const TestSettings& settings) {
    const std::uint32_t unit = target.unit;
    const int prefix = target.prefixType;
    // Starts as failed, so an action that no case matches returns false.
    int result = kResultFailed;
    switch (action) {
    case TestAction::kBackgroundTest:
    case TestAction::kCancelTest: {
        TestPatternRecord pattern;
        // The test and its cancel both carry the current colour; only the mode differs.
        pattern.mode = action == TestAction::kBackgroundTest ? kTestBackground : kTestCancelBackground;
        pattern.colour = ColourRef(settings);
        result = link.SendTestPattern(unit, prefix, pattern);
        break;
    }
    case TestAction::kDisplayOsd:
        result = link.CmdYOSD(unit, prefix, settings.osdPosition);
        break;
    case TestAction::kCancelOsd:
        result = link.CmdCOSD(unit, prefix);
        break;
    case TestAction::kSetBackground:
        result = link.CmdSBGC(unit, prefix, kColourSet, Channel(settings.red), Channel(settings.green),
                              Channel(settings.blue));
        break;
    case TestAction::kDefaultBackground:
        // The default form sends the default code with all three channels at zero.
        result = link.CmdSBGC(unit, prefix, kColourDefault, 0, 0, 0);
        break;
    case TestAction::kSetWindowColour:
        result = link.CmdSWDC(unit, prefix, kColourSet, Channel(settings.red), Channel(settings.green),
                              Channel(settings.blue));
        break;
    case TestAction::kDefaultWindowColour:
        result = link.CmdSWDC(unit, prefix, kColourDefault, 0, 0, 0);
        break;
    }
    // The link's result code decides: anything IsFailedResult does not flag counts as accepted.
    return !IsFailedResult(result);
}

std::vector<RowResult> SendTestActionToEach(CCommunicateManager& link, TestAction action,
                                            std::span<const PortTarget> targets,
                                            const TestSettings& settings) {
    return SendToEach(
        targets, [&](const PortTarget& target) { return SendTestAction(link, action, target, settings); });
}

} // namespace quorlen
