#pragma once
// The test-pattern actions: a solid colour on inputs or outputs and its removal, the on-screen display
// and its removal, and the background and window colours of outputs; each sent to chosen ports one
// after another.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devicecfg/PortTargets.h"

namespace quorlen {

class CCommunicateManager;
class ModelParts;

enum class TestAction {
    kBackgroundTest,      // TST0 0, colour
    kCancelTest,          // TST0 255, colour
    kDisplayOsd,          // YOSD 16, position
    kCancelOsd,           // COSD
    kSetBackground,       // SBGC 1, colour (outputs)
    kDefaultBackground,   // SBGC 255, 0, 0, 0 (outputs)
    kSetWindowColour,     // SWDC 1, colour (outputs)
    kDefaultWindowColour, // SWDC 255, 0, 0, 0 (outputs)
};

// The four actions that only outputs take; the others clear the list's results before they run.
bool IsOutputOnlyAction(TestAction action);

// The OSD positions in the order their index is sent ("TestPatternDlg" strFlag1 to strFlag4).
constexpr int kOsdPositionCount = 4;
std::array<std::string, kOsdPositionCount> OsdPositionNames();

struct TestSettings {
    std::int32_t red = 0; // 0 to 255 each
    std::int32_t green = 0;
    std::int32_t blue = 0;
    std::int32_t osdPosition = 0;
};

// The rows of the input list (input labels) or the output list (output labels), in list order: the
// matrix lists while the matrix page is shown, else the wall lists.
std::vector<PortTarget> TestPatternTargets(ModelParts& parts, bool outputs, bool matrixPage);

// The action's request to one port; true when the device accepted it.
bool SendTestAction(CCommunicateManager& link, TestAction action, const PortTarget& target,
                    const TestSettings& settings);
// The request to each target in order; a failed one does not stop the rest.
std::vector<RowResult> SendTestActionToEach(CCommunicateManager& link, TestAction action,
                                            std::span<const PortTarget> targets,
                                            const TestSettings& settings);

} // namespace quorlen
