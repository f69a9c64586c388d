#pragma once
// Texts, icons and nesting of the main window's two port trees (the source tree of wall inputs and the
// output list of wall outputs), computed from port records so the trees only draw the result.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/BasePort.h"

namespace quorlen {

// Wall input address in decimal → the front-matrix output that feeds it.
using FrontMatrixMap = std::map<std::string, std::string>;

// Indexes in the frame's port icons.
constexpr int kPortIconInput = 0;
constexpr int kPortIconInputUnknown = 1; // port type 255
constexpr int kPortIconFirstWall = 3;    // output of wall 1; walls 2-6 follow
constexpr int kPortIconNoWall = 9;
constexpr int kPortIconCount = 10;

// One item of the source tree, in insertion order.
struct SourceTreeItem {
    int portIndex = 0;
    int parent = -1; // position of the parent item in the list, -1 at the root
    std::string text;
    int icon = kPortIconInput;
};

// One item of the output list.
struct OutputListItem {
    int outputIndex = 0; // in the wall output list
    std::string text;
    int icon = kPortIconNoWall;
};

class DevicePanelText {
public:
    // "<text>(矩阵输出<value>)" when the address in decimal is a key of the map, else the text.
    static std::string AppendFrontMatrixLabel(const std::string& text, const FrontMatrixMap& map,
                                              std::int32_t address);
    // "<name>(<short type name>)" plus the front-matrix label.
    static std::string SourceText(const tagBasePort& input, const FrontMatrixMap& map);
    static int SourceIcon(const tagBasePort& input);
    // The items of the source tree: nested by address level (0 at the root, 1 under the last level-0
    // item, 2 under the last level-1 item of the same port); ports of any other level get no item. A
    // sub-port with no such item above it goes to the root rather than out of sight.
    static std::vector<SourceTreeItem> PlanSourceTree(const std::vector<tagBasePort>& inputs,
                                                      const FrontMatrixMap& map);

    // The text followed by "(<type name><address>)" of the port's display type and address.
    static std::string FormatOutputLabel(const std::string& text, const tagBasePort& output);
    // "<name>(<Screen><wall + 1>)" with the wall's icon, or "<name>(<None>)" with icon 9, then the label.
    static OutputListItem OutputItem(const tagBasePort& output, int outputIndex);
    // The outputs whose output state is 1, in list order.
    static std::vector<OutputListItem> PlanOutputList(const std::vector<tagBasePort>& outputs);
};

} // namespace quorlen
