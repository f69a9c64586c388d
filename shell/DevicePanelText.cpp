/*
 * Builds the texts, icons and nesting of the two port trees with pure static functions that share
 * no state. The source tree walks the inputs once, keeping the list positions of the last level-0
 * and level-1 items as parents. The output list keeps only active outputs. Each output text is
 * built from the wall text first and then the type-and-address label.
 */
#include "shell/DevicePanelText.h"

#include "base/LangText.h"

namespace quorlen {

std::string DevicePanelText::AppendFrontMatrixLabel(const std::string& text, const FrontMatrixMap& map,
                                                    std::int32_t address) {
    // The key is the address in decimal text, so address 12 looks up "12" and -3 looks up "-3".
    const auto it = map.find(std::to_string(address));
    if (it == map.end()) {
        return text;
    }
    return text + "(矩阵输出" + it->second + ")";
}

std::string DevicePanelText::SourceText(const tagBasePort& input, const FrontMatrixMap& map) {
    const std::string text = input.name + "(" + GetPortTypeShortName(input.portType) + ")";
    return AppendFrontMatrixLabel(text, map, input.address);
}

int DevicePanelText::SourceIcon(const tagBasePort& input) {
    // Only the unknown port type gets the second icon; every other type shares icon 0.
    return input.portType == kPortTypeUnknown ? kPortIconInputUnknown : kPortIconInput;
}

std::vector<SourceTreeItem> DevicePanelText::PlanSourceTree(const std::vector<tagBasePort>& inputs,
                                                            const FrontMatrixMap& map) {
    std::vector<SourceTreeItem> items;
    // These are positions in `items`, not port indexes; -1 means no such item yet, which puts a
    // sub-port at the root.
    int lastLevel0 = -1;
    int lastLevel1 = -1;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const tagBasePort& port = inputs[i];
        int parent = -1;
        switch (port.addressLevel) {
        case 0:
            break;
        case 1:
            parent = lastLevel0;
            break;
        case 2:
            parent = lastLevel1;
            break;
        default:
            // Skipped ports leave both trackers as they were, so the ports after them still hang
            // under the last kept items.
            continue;
        }
        // Taken before the push, so it is the new item's index. Levels 0,1,2,0,2 give parents
        // -1,0,1,-1,-1, because the second level-0 item resets the level-1 tracker.
        const int position = static_cast<int>(items.size());
        items.push_back({static_cast<int>(i), parent, SourceText(port, map), SourceIcon(port)});
        if (port.addressLevel == 0) {
            lastLevel0 = position;
            // A sub-sub-port never hangs under the sub-port of another port.
            lastLevel1 = -1;
        } else if (port.addressLevel == 1) {
            lastLevel1 = position;
        }
    }
    return items;
}

std::string DevicePanelText::FormatOutputLabel(const std::string& text, const tagBasePort& output) {
    return text + "(" + GetPortTypeName(output.displayType) + std::to_string(output.address) + ")";
}

OutputListItem DevicePanelText::OutputItem(const tagBasePort& output, int outputIndex) {
    OutputListItem item;
    item.outputIndex = outputIndex;
    const int wall = output.wallIndex;
    // Walls 0-5 map to icons 3-8; wall 2 gives "(<Screen>3)" and icon 5. Any other index,
    // including -1, gets the no-wall text and icon 9.
    if (wall >= 0 && wall <= 5) {
        item.text = output.name + "(" + GetLangText("MainFrm", "strScreen") + std::to_string(wall + 1) + ")";
        item.icon = kPortIconFirstWall + wall;
    } else {
        item.text = output.name + "(" + GetLangText("MainFrm", "strHaveNot") + ")";
        item.icon = kPortIconNoWall;
    }
    // The label is appended after the wall text, giving "<name>(<Screen>1)(<type name><address>)".
    item.text = FormatOutputLabel(item.text, output);
    return item;
}

std::vector<OutputListItem> DevicePanelText::PlanOutputList(const std::vector<tagBasePort>& outputs) {
    std::vector<OutputListItem> items;
    // outputIndex is the position in the full list, so the indexes skip any outputs that are left
    // out.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (outputs[i].outputState == 1) {
            items.push_back(OutputItem(outputs[i], static_cast<int>(i)));
        }
    }
    return items;
}

} // namespace quorlen
