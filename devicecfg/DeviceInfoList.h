#pragma once
// The device information list: for every card of the chassis the answers of the card-information queries
// (function code, card ID, FPGA and firmware versions, driver date, initial and working state, and for
// output cards temperature and synchronisation), one table per card class and a table of the cards whose
// initial state is not 1; and the same information as the text file "DeviceInfo.dat" in the device
// folder. Every query runs on the calling thread over the device link.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorlen {

class AppContext;
class CCommunicateManager;
class CCtrlCard;
class CMachinePanelTool;

// The tables in tab order; the card tabs come first, the faulty cards last.
enum DeviceInfoTab : int {
    kInfoSystem,
    kInfoInput,
    kInfoOutput,
    kInfoPreview,
    kInfoAudio,
    kInfo3dSync,
    kInfoErrors,
    kInfoTabCount
};
constexpr int kInfoCardTabs = kInfoErrors;

// One card's answers; a query the card does not answer leaves -1 (versions and date: 0).
struct CardInfoAnswers {
    std::int32_t functionCode = -1;         // RDFN
    std::int32_t id = -1;                   // RDID
    std::array<std::int32_t, 3> versions{}; // GVER: FPGA, firmware major, firmware version number
    std::array<std::int32_t, 2> date{};     // GFWD
    std::int32_t ready = -1;                // GRDY: initial state bits, 1 when all is well
    std::int32_t running = -1;              // GRUN
};

// A card whose initial state is not 1: its slot, number and ID texts as its tab shows them.
struct DeviceInfoError {
    std::string slot;
    std::string number; // empty for a card the program does not identify
    std::string id;
    std::int32_t ready = 0;

    bool operator==(const DeviceInfoError&) const = default;
};

struct DeviceInfoRow {
    std::vector<std::string> cells;
    bool faulty = false; // initial state not 1
};

struct DeviceInfoTables {
    std::array<std::vector<DeviceInfoRow>, kInfoCardTabs> cards;
    // The faulty cards of tabs 1 to 5, then the cards of unknown type; the system cards are not listed.
    std::vector<DeviceInfoError> errors;
};

// The link the cards are asked through, and what the list reads besides the device: the card inventory,
// the number of preview cards and of 3D sync ports.
struct DeviceInfoSources {
    CCommunicateManager* link = nullptr;
    const CCtrlCard* cards = nullptr;
    int previewCards = 0;
    int syncPorts = 0;
    CMachinePanelTool* panelTool = nullptr; // reads the chassis for the sketch map
};
// The context's link, inventory and lists as they are now.
DeviceInfoSources DeviceInfoSourcesOf(AppContext& context);

std::string DeviceInfoTabTitle(int tab);
std::vector<std::string> DeviceInfoColumns(int tab);

// "(V%d.%d.%d)" of the number's three digit pairs, written as six digits: 10203 gives "(V1.2.3)".
std::string FormatVersionText(std::int32_t value);

CardInfoAnswers QueryCardInfo(CCommunicateManager& link, std::uint32_t unit, int prefixType);

// Queries every card and fills the tables (the audio and 3D sync addresses are asked of the device).
DeviceInfoTables ReadDeviceInfo(const DeviceInfoSources& sources);

// The cells of the faulty-card table for one entry: slot, number ("不支持" when empty), ID, then "Failed!"
// or "Success!" for bits 1 to 3 and 8 to 15 of the initial state.
std::vector<std::string> DeviceInfoErrorCells(const DeviceInfoError& error);

// "<device folder>/DeviceInfo.dat".
std::filesystem::path DeviceInfoFilePath();
// Queries every card again and writes the file as UTF-16LE text behind FF FE, replacing the old one whole.
// False when the file could not be written (the old file, if any, stays as it was).
bool WriteDeviceInfoFile(const DeviceInfoSources& sources, const std::filesystem::path& path);

} // namespace quorlen
