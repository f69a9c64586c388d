#pragma once
// What a port tooltip shows: its layout for a client size, its title and its lines, taken from the port
// lists. The tooltip widget draws them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlen {

class CInputManager;

struct HelpRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const HelpRect&) const = default;
};

struct PortHelpLayout {
    HelpRect client;
    HelpRect inner; // the client shrunk by 6 on each side
    HelpRect title;
    HelpRect bar;
    std::array<HelpRect, 3> lines;
    HelpRect picture;
    HelpRect video; // the picture area without its top 20 pixels
};

PortHelpLayout LayoutPortHelp(int width, int height);

// One line: a label, and a value unless `hasValue` is false.
struct PortHelpLine {
    std::string label;
    std::string value;
    bool hasValue = true;
    bool noSignal = false; // drawn red
};

struct PortHelpContent {
    std::string title;
    // Input lines for kind 1, one output line otherwise; none for a port or kind below 0.
    std::vector<PortHelpLine> lines;
};

inline constexpr int kHelpKindInput = 1;
inline constexpr int kHelpKindOutput = 2;

// `inputs` is the list the input port indexes; outputs come from the wall output list.
PortHelpContent DescribePort(const CInputManager& inputs, const CInputManager& outputs, int port, int kind);

// Where the sub-pictures of a split source go inside a video window of that size: two halves for code
// 18, four strips for code 20, none otherwise.
std::vector<HelpRect> SplitPictureRects(int displayCode, int width, int height);

} // namespace quorlen
