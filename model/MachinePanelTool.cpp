/*
 * Reads the device's chassis and the card in each slot over the link, and gives each one a picture
 * path from a fixed code table. A mutex guards the results, so GetPanelInfo can copy them from
 * another thread. ReadChassis first drops the old slots, and the whole record when the connection
 * serial has changed. It then asks GBMG for the chassis values, rebuilds the picture map for the
 * reported orientation, and asks RSMG once per slot from 1 to rows × columns, appending each card
 * as it arrives. The lock is released around every device request, so a reader can see a partly
 * filled slot list. The board type names are a separate fixed table.
 */
#include "model/MachinePanelTool.h"
#include "link/LinkStatus.h"

#include <array>

#include "link/CommunicateManager.h"
#include "model/DeviceCounts.h"
#include "platform/ContextPart.h"

namespace quorlen {

namespace {

// One row per code; a file serves several codes.
struct PictureEntry {
    std::int32_t code;
    const char* file;
};

// BuildPictureMap joins each file name to the folder for the orientation. Several codes share one
// file: 30 and 32 both give 3U.bmp.
constexpr PictureEntry kPictures[] = {
    {0, "blank_input.bmp"},
    {15, "1.5U.bmp"},
    {20, "2U.bmp"},
    {30, "3U.bmp"},
    {32, "3U.bmp"},
    {80, "8U.bmp"},
    {120, "12U.bmp"},
    {180, "18U.bmp"},
    {260, "26U.bmp"},
    {0x7001, "DVI-M input Card.bmp"},
    {0x7101, "DVI-M input Card.bmp"},
    {0x7011, "HDMI input Card.bmp"},
    {0x7012, "HDMI input Card.bmp"},
    {0x7014, "HDMI input Card.bmp"},
    {0x7112, "HDMI input Card.bmp"},
    {0x7021, "SDI input Card.bmp"},
    {0x7031, "DVI input Card.bmp"},
    {0x7131, "DVI input Card.bmp"},
    {0x7041, "HDbaseT input Card.bmp"},
    {0x7051, "IP input Card.bmp"},
    {0x7081, "DP Duallink DVI input Card.bmp"},
    {0x7091, "HDMI 4K30 input Card.bmp"},
    {0x7191, "HDMI 4K30 input Card.bmp"},
    {0x7098, "HDbaseT HDMI 4K input Card.bmp"},
    {0x70B1, "HDbaseT HDMI 4K input Card.bmp"},
    {0x70B2, "HDbaseT HDMI 4K input Card.bmp"},
    {0x70B3, "HDbaseT HDMI 4K input Card.bmp"},
    {0x70B4, "DP HDMI 4K input Card.bmp"},
    {0x7071, "Displayport 4K30 input Card.bmp"},
    {0x7072, "Displayport 4K30 input Card.bmp"},
    {0x7073, "Displayport 4K30 input Card.bmp"},
    {0x7094, "8K 4K60 input Card.bmp"},
    {0x70A4, "8K 4K60 input Card.bmp"},
    {0x70A5, "8K 4K60 input Card.bmp"},
    {0x70A1, "4K60 input Card.bmp"},
    {0x70A2, "4K60 input Card.bmp"},
    {0x70A8, "4K60 input Card.bmp"},
    {0x70AF, "4K60 input Card.bmp"},
    {0x70F1, "CVBS input Card.bmp"},
    {0x7201, "DVI output Card.bmp"},
    {0x7301, "DVI output Card.bmp"},
    {0x7304, "DVI output Card.bmp"},
    {0x7701, "DVI output Card.bmp"},
    {0x7211, "HDMI output Card.bmp"},
    {0x7214, "HDMI output Card.bmp"},
    {0x721F, "HDMI output Card.bmp"},
    {0x7221, "HDMI output Card.bmp"},
    {0x7311, "HDMI output Card.bmp"},
    {0x7711, "HDMI output Card.bmp"},
    {0x72B4, "SDI output Card.bmp"},
    {0x730E, "Edge blending output card.bmp"},
    {0x7381, "Edge blending output card.bmp"},
    {0x738F, "Edge blending output card.bmp"},
    {0x7501, "Edge blending output card.bmp"},
    {0x7511, "Edge blending output card.bmp"},
    {0x75F1, "Edge blending output card.bmp"},
    {0x7601, "Edge blending output card.bmp"},
    {0x7321, "HDMI output Card Enhanced.bmp"},
    {0x73C1, "HDMI output Card Enhanced.bmp"},
    {0x73C3, "HDMI output Card Enhanced.bmp"},
    {0x73C5, "HDMI output Card Enhanced.bmp"},
    {0x73C7, "HDMI output Card Enhanced.bmp"},
    {0x7322, "HDMI 4K output Card.bmp"},
    {0x7328, "HDMI 4K output Card.bmp"},
    {0x7351, "HDMI 4K output Card.bmp"},
    {0x7352, "HDMI 4K output Card.bmp"},
    {0x7361, "HDMI 4K output Card.bmp"},
    {0x7331, "HDbaseT output Card.bmp"},
    {0x7341, "DVI output Card Enhanced.bmp"},
    {0x73D1, "DVI output Card Enhanced.bmp"},
    {0x73D3, "DVI output Card Enhanced.bmp"},
    {0x73D5, "DVI output Card Enhanced.bmp"},
    {0x73D7, "DVI output Card Enhanced.bmp"},
    {0x5800, "SYS_Control_Card.bmp"},
    {0x5801, "SYS_Control_Card.bmp"},
    {0x5802, "SYS_Control_Card.bmp"},
    {0x5803, "SYS_Control_Card.bmp"},
    {0x5804, "SYS_Control_Card.bmp"},
    {0x5805, "SYS_Control_Card.bmp"},
    {0x5806, "SYS_Control_Card.bmp"},
    {0x5807, "SYS_Control_Card.bmp"},
    {0x5813, "SYS_Control_Card.bmp"},
    {0x5815, "SYS_Control_Card.bmp"},
    {0x5817, "SYS_Control_Card.bmp"},
    {0x7481, "3D SYNC Card.bmp"},
    {0x7401, "IP Preview Card.bmp"},
    {0x7801, "Audio_input output Card.bmp"},
    {0x2501, "4k Geometry correction output Card.bmp"},
    {0x2502, "4k Geometry correction output Card.bmp"},
    {0x2511, "4k Geometry correction output Card.bmp"},
    {0x2512, "4k Geometry correction output Card.bmp"},
};

// Both folders are relative, and their trailing slash supplies the separator for every file name.
constexpr const char* kHorizontalFolder = "board_image/";
constexpr const char* kVerticalFolder = "vertical_board_image/";
// This control card's picture exists only in the vertical form.
constexpr std::int32_t kVerticalOnlyCode = 0x5817;

} // namespace

// Builds a new map on each call, with each table code mapped to folder plus file. For example,
// vertical code 15 gives "vertical_board_image/1.5U.bmp".
std::map<std::int32_t, std::string> CMachinePanelTool::BuildPictureMap(bool vertical) {
    const std::string folder = vertical ? kVerticalFolder : kHorizontalFolder;
    std::map<std::int32_t, std::string> pictures;
    for (const PictureEntry& entry : kPictures) {
        pictures[entry.code] = folder + entry.file;
    }
    // Assigned after the loop, so it overrides the table row for this code and uses the vertical
    // folder even for a horizontal chassis.
    pictures[kVerticalOnlyCode] = std::string(kVerticalFolder) + "SYS_Control_Card.bmp";
    return pictures;
}

// The horizontal map serves until the first ReadChassis rebuilds it for the reported orientation.
CMachinePanelTool::CMachinePanelTool() : m_pictures(BuildPictureMap(false)) {}

CMachinePanelTool* CMachinePanelTool::ReadChassis(CCommunicateManager& link,
                                                  const std::function<bool()>& stop) {
    {
        // The slots are cleared on every call. The other chassis values survive a failed GBMG only
        // while the connection serial stays the same, so values from an earlier connection never
        // describe a new one.
        std::lock_guard lock(m_mutex);
        m_info.slots.clear();
        const std::uint64_t connection = link.ConnectionSerial();
        if (connection != m_infoConnection) {
            m_info = tagPanelInfo{};
            m_infoConnection = connection;
        }
    }
    // Zero-filled, and copied into m_info only when the reply was accepted.
    std::array<std::int32_t, 5> chassis{};
    const bool read = IsAccepted(link.CmdGBMGEx(chassis));

    std::int64_t slotCount = 0;
    bool damaged = false;
    std::map<std::int32_t, std::string> pictures;
    {
        std::lock_guard lock(m_mutex);
        if (read) {
            m_info.chassisCode = chassis[0];
            m_info.rows = chassis[1];
            m_info.columns = chassis[2];
            m_info.fourth = chassis[3];
            m_info.orientation = chassis[4];
        }
        // Rebuilt from the kept orientation even when the request failed, so a failed read still
        // finds the previous chassis picture.
        m_pictures = BuildPictureMap(m_info.orientation == 1);
        const auto found = m_pictures.find(m_info.chassisCode);
        m_info.chassisPicture = found != m_pictures.end() ? found->second : std::string{};
        // A damaged grid is zeroed before the grid check so that slotCount stays 0. The notice is
        // posted, and null returned, only after the lock is released.
        damaged = IsDamagedChassisGrid(m_info.rows, m_info.columns);
        if (damaged) {
            m_info.rows = 0;
            m_info.columns = 0;
        }
        // The product is formed in 64 bits, so two 32-bit factors cannot overflow it. A grid that
        // IsChassisGrid rejects leaves slotCount at 0, and the call returns this with no slots.
        if (IsChassisGrid(m_info.rows, m_info.columns)) {
            slotCount = static_cast<std::int64_t>(m_info.rows) * m_info.columns;
        }
        // A copy, so that the slot loop can look up pictures without holding the lock across the
        // device requests.
        pictures = m_pictures;
    }
    if (damaged) {
        PostNotice(kDamagedDeviceCount);
        return nullptr;
    }
    // Slots are numbered from 1, so a 2 × 3 grid asks for slots 1 to 6. A stop or a refused reply
    // returns null and keeps the slots already appended.
    for (std::int64_t slot = 1; slot <= slotCount; ++slot) {
        if (ShouldStop(stop)) {
            return nullptr;
        }
        std::array<std::int32_t, 3> card{};
        if (!IsAccepted(link.CmdRSMGEx(static_cast<std::int32_t>(slot), card))) {
            return nullptr;
        }
        // card[0] is the slot type, card[1] the card info and card[2] the picture code. The
        // picture stays empty when that code has no entry.
        tagPanelSlot record{card[0], card[1], static_cast<std::int32_t>(slot), card[2], {}};
        if (const auto found = pictures.find(record.pictureCode); found != pictures.end()) {
            record.picture = found->second;
        }
        std::lock_guard lock(m_mutex);
        m_info.slots.push_back(std::move(record));
    }
    return this;
}

// Returns a copy taken under the lock, so the caller never shares m_info with a running
// ReadChassis.
tagPanelInfo CMachinePanelTool::GetPanelInfo() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

CMachinePanelTool* GetMachinePanelTool() {
    return ContextBinding<ContextPart<CMachinePanelTool>>::Get().get();
}

// The function-local static is built once on the first call, and C++ makes that initialisation
// thread-safe. Each board value maps to a menu command id and a display name.
const std::map<int, tagBoardTypeName>& InitBoardTypeNames() {
    static const std::map<int, tagBoardTypeName> names = {
        {27, {35199, "DP-4K60"}},    {38, {35200, "HDMI-4K60"}},    {283, {35201, "DP-4K60-1"}},
        {539, {35202, "DP-4K60-2"}}, {294, {35203, "HDMI-4K60-1"}}, {550, {35204, "HDMI-4K60-2"}},
    };
    return names;
}

} // namespace quorlen
