#pragma once
// The connected device's chassis for the pictures of its panel: chassis size and picture, the slot grid,
// the card orientation, and per slot the card found there with its picture. Picture paths are relative
// to the program's data folder ("board_image/..." or "vertical_board_image/...").
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace quorlen {

class CCommunicateManager;

struct tagPanelSlot {
    std::int32_t slotType = 0;    // card class (RSMG)
    std::int32_t cardInfo = 0;    // board code (RSMG)
    std::int32_t slot = 0;        // from 1
    std::int32_t pictureCode = 0; // (RSMG)
    std::string picture;          // empty for a code without a picture

    bool operator==(const tagPanelSlot&) const = default;
};

struct tagPanelInfo {
    std::vector<tagPanelSlot> slots; // by slot number
    std::int32_t chassisCode = 0;    // chassis height code: 15 (1.5U) ... 260 (26U)
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::int32_t fourth = 0;
    std::int32_t orientation = 0; // 1: vertical chassis, cards lying
    std::string chassisPicture;

    bool operator==(const tagPanelInfo&) const = default;
};

class CMachinePanelTool {
public:
    // The picture map starts in the horizontal form.
    CMachinePanelTool();

    // Re-reads the chassis and every slot over `link`. The instance, or null when a slot could not be read
    // (the slots read before it stay). A failed chassis request keeps the previous chassis values of the same
    // connection; another connection's chassis is forgotten first.
    // A chassis larger than any (model/DeviceCounts.h) is a damaged reply: no slot is read, the result is
    // null and kDamagedDeviceCount is posted. A quit, or `stop`, ends the slot reads (null).
    CMachinePanelTool* ReadChassis(CCommunicateManager& link, const std::function<bool()>& stop = {});
    tagPanelInfo GetPanelInfo() const;

    // The picture of each chassis and board code for a vertical or horizontal chassis.
    static std::map<std::int32_t, std::string> BuildPictureMap(bool vertical);

private:
    mutable std::mutex m_mutex;
    tagPanelInfo m_info;
    std::uint64_t m_infoConnection = 0; // the link the values were read over
    std::map<std::int32_t, std::string> m_pictures;
};

// The single instance, made on first use.
CMachinePanelTool* GetMachinePanelTool();

// A switchable board type of an input card, offered as a menu item.
struct tagBoardTypeName {
    int commandId = 0;
    std::string name;

    bool operator==(const tagBoardTypeName&) const = default;
};

// The board types by value (filled once).
const std::map<int, tagBoardTypeName>& InitBoardTypeNames();

} // namespace quorlen
