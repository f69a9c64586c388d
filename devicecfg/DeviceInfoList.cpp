/*
 * Asks every card of the chassis the same six card-information queries and turns the answers into
 * per-tab table rows, a faulty-card table and a text file. The card lists come from the inventory,
 * the preview and 3D sync counts in DeviceInfoSources, and the audio and 3D sync addresses the
 * device reports. Each card becomes a CardPlace holding its record, unit address and prefix type,
 * which QueryCardInfo uses to address the link. ReadDeviceInfo fills the tables through rowOf,
 * while WriteDeviceInfoFile builds its text in fileTextOf, which queries the cards again rather
 * than reusing the tables.
 */
#include "devicecfg/DeviceInfoList.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <system_error>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "link/CardAbout.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "model/3dSyncPortManager.h"
#include "model/CtrlCard.h"
#include "model/MachinePanelTool.h"
#include "platform/FileReplace.h"
#include "platform/TextCodec.h"
#include "shell/AppContext.h"
#include "shell/RecordCardCtrl.h"
#include "shell/ResourceStrings.h"

namespace quorlen {

namespace {

constexpr const char* kSection = "DeviceInfoDlg";
// Resource string ids: the system-card text fills the number of a system card's error entry, the
// unknown text a failed temperature or sync read, and the last two the sync column.
constexpr int kIdsSystemCard = 102;
constexpr int kIdsUnknown = 224;
constexpr int kIdsSync = 61205;
constexpr int kIdsAsync = 61206;
// The sync value of a card that is not synchronised.
constexpr int kCardAsync = 0;
// The initial-state bits the faulty-card table shows, in column order.
constexpr int kStateBits[] = {1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15};

// Measures the formatted length with a null buffer first, then writes into a string of exactly
// that size; a negative length from a formatting error gives an empty string.
std::string format(const char* pattern, auto... values) {
    const int size = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

std::string hex(std::int32_t value) {
    // The unsigned cast prints negative answers as their 32-bit pattern, so a query left at -1
    // shows as 0xFFFFFFFF.
    return format("0x%X", static_cast<unsigned>(value));
}

std::string res(int id) {
    return GetResourceString(id);
}

// One card to list: where it sits and how it is addressed.
struct CardPlace {
    BSAECARDINFO record;
    // The defaults address the device itself with no prefix, which is how system cards are asked.
    std::uint32_t unit = kUnitDevice;
    int prefixType = kPrefixNone;
};

struct TabCards {
    int tab;
    std::vector<CardPlace> places;
};

// Calls recordAt once per index from 0 to count - 1 and takes each unit from unitAt, so a count of
// 0 or less gives no places.
std::vector<CardPlace> placesOf(int count, const std::function<BSAECARDINFO(int)>& recordAt,
                                const std::function<std::uint32_t(int, const BSAECARDINFO&)>& unitAt,
                                int prefixType) {
    std::vector<CardPlace> places;
    for (int i = 0; i < count; ++i) {
        const BSAECARDINFO record = recordAt(i);
        places.push_back({record, unitAt(i, record), prefixType});
    }
    return places;
}

// Input and output cards are addressed by the card number in their inventory record.
std::uint32_t cardNumber(int, const BSAECARDINFO& record) {
    return static_cast<std::uint32_t>(record.cardInfo);
}

// Preview cards, and 3D sync cards in the file, are addressed by their one-based row: row 0 is
// unit 1.
std::uint32_t rowAddress(int row, const BSAECARDINFO&) {
    return static_cast<std::uint32_t>(row + 1);
}

// The device's address list decides how many places there are; entry i pairs address i with
// inventory record i.
std::vector<CardPlace> addressedPlaces(const std::vector<std::int32_t>& addresses,
                                       const std::function<BSAECARDINFO(int)>& recordAt, int prefixType) {
    std::vector<CardPlace> places;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        places.push_back(
            {recordAt(static_cast<int>(i)), static_cast<std::uint32_t>(addresses[i]), prefixType});
    }
    return places;
}

DeviceInfoRow rowOf(CCommunicateManager& link, int tab, const CardPlace& place, DeviceInfoError& error) {
    const CardInfoAnswers a = QueryCardInfo(link, place.unit, place.prefixType);
    DeviceInfoRow row;
    const std::string slot = std::to_string(place.record.slot);
    const std::string number = std::to_string(place.record.cardInfo);
    row.cells.push_back(slot);
    // System rows have no number cell, matching DeviceInfoColumns, which drops the same column for
    // that tab.
    if (tab != kInfoSystem) {
        row.cells.push_back(number);
    }
    row.cells.push_back(hex(a.id));
    row.cells.push_back(hex(a.versions[0]));
    // The firmware cell is the major number followed by the version text, e.g. 2 and 20304 give
    // "2(V2.3.4)".
    row.cells.push_back(std::to_string(a.versions[1]) + FormatVersionText(a.versions[2]));
    row.cells.push_back(format("%d-%d", a.date[0], a.date[1]));
    row.cells.push_back(hex(a.ready));
    row.cells.push_back(hex(a.functionCode));
    row.cells.push_back(hex(a.running));
    if (tab == kInfoOutput) {
        const int temperature = link.CmdGTMP(place.unit, place.prefixType);
        // Temperature is answered in tenths of a degree: 253 shows as "25.3".
        row.cells.push_back(IsFailedResult(temperature) ? res(kIdsUnknown)
                                                        : format("%.1f", temperature * 0.1));
        // A card that does not answer is not reported as synchronised.
        const int sync = link.CmdGYNCValue(place.unit, place.prefixType);
        row.cells.push_back(IsFailedResult(sync) ? res(kIdsUnknown)
                                                 : res(sync != kCardAsync ? kIdsSync : kIdsAsync));
    }
    // The faulty flag and the error entry are set for every card; whether the error is kept is
    // left to the caller.
    row.faulty = a.ready != 1;
    // A system card's error carries the system-card text as its number, since it has no card
    // number.
    error = {slot, tab == kInfoSystem ? res(kIdsSystemCard) : number, hex(a.id), a.ready};
    return row;
}

std::string fileTextOf(const DeviceInfoSources& sources) {
    const CCtrlCard& cards = *sources.cards;
    struct Section {
        const char* title;
        const char* label;
        std::vector<CardPlace> places;
        bool system = false;
    };
    // The same card lists as ReadDeviceInfo, except that there is no audio section and 3D sync
    // cards are counted by the sync ports and addressed by row, not by the addresses the device
    // reports.
    const Section sections[] = {
        {"系统板卡", "strSystemCard",
         placesOf(
             cards.GetSystemCardCount(), [&](int i) { return cards.GetSystemCardAt(i); },
             [](int, const BSAECARDINFO&) { return kUnitDevice; }, kPrefixNone),
         true},
        {"输入板卡", "strInputCard",
         placesOf(
             cards.GetInputCardCount(), [&](int i) { return cards.GetInputCardAt(i); }, cardNumber,
             kPrefixP)},
        {"输出板卡", "strOutputCard",
         placesOf(
             cards.GetOutputCardCount(), [&](int i) { return cards.GetOutputCardAt(i); }, cardNumber,
             kPrefixQ)},
        {"预监卡", "strRecordCard",
         placesOf(
             sources.previewCards, [&](int i) { return cards.GetPreviewCardAt(i); }, rowAddress, kPrefixR)},
        {"3D同步卡", "str3DCard",
         placesOf(
             sources.syncPorts, [&](int i) { return cards.Get3dSyncCardAt(i); }, rowAddress, kPrefixT)},
    };
    std::string text;
    std::string errors;
    for (const Section& section : sections) {
        text += std::string(section.title) + "\r\n";
        for (std::size_t i = 0; i < section.places.size(); ++i) {
            const CardPlace& place = section.places[i];
            // Each card is queried again here, so the file reflects the device at writing time,
            // not the tables on screen.
            const CardInfoAnswers a = QueryCardInfo(*sources.link, place.unit, place.prefixType);
            const std::string fw = GetLangText(kSection, "strFWver") + std::to_string(a.versions[1]) +
                                   FormatVersionText(a.versions[2]);
            const std::string date = GetLangText(kSection, "strDate") + format("%d-%d", a.date[0], a.date[1]);
            const std::string ready =
                GetLangText(kSection, "strBegainState") + format("0X%X", static_cast<unsigned>(a.ready));
            const std::string running =
                GetLangText(kSection, "strRunState") + format("0X%X", static_cast<unsigned>(a.running));
            const std::string device =
                GetLangText(kSection, "strDevice") + format("0X%X", static_cast<unsigned>(a.functionCode));
            const std::string id =
                GetLangText(kSection, "strCardID") + format("0X%X", static_cast<unsigned>(a.id));
            const std::string fpga =
                GetLangText(kSection, "strFPGAver") + format("0X%X", static_cast<unsigned>(a.versions[0]));
            int number = 0;
            // System cards are written in three lines without a channel; other cards start with
            // their unit address as the channel.
            if (section.system) {
                text += device + "," + id + "," + fpga + ",\r\n" + fw + "," + date + "," + ready + ",\r\n" +
                        running + "\r\n";
                number = static_cast<int>(i) + 1;
            } else {
                text += GetLangText(kSection, "strChannelID") +
                        std::to_string(static_cast<std::int32_t>(place.unit)) + "," + device + "," + id +
                        ",\r\n" + fpga + "," + fw + "," + date + ",\r\n" + ready + "," + running + "\r\n";
                number = static_cast<std::int32_t>(place.unit);
            }
            // Unlike the tables, faulty system cards are listed too, numbered by their one-based
            // position; other cards are numbered by their unit address.
            if (a.ready != 1) {
                errors += GetLangText(kSection, section.label) + std::to_string(number) + ":" + id + "," +
                          ready + "\r\n";
            }
        }
    }
    // The faulty entries of all sections follow the last section.
    return text + errors;
}

} // namespace

DeviceInfoSources DeviceInfoSourcesOf(AppContext& context) {
    ModelParts& parts = context.Model();
    // The counts are copied at this call, so later changes to the preview cards or sync ports need
    // a fresh call.
    return {&context.Link(), &*parts.ctrlCard, context.PreviewCards()->GetCardCount(),
            parts.syncPorts->GetPortCount(), &*context.Model().MachinePanel()};
}

std::string DeviceInfoTabTitle(int tab) {
    constexpr int kTitles[kInfoTabCount] = {102, 103, 106, 107, 110, 61204, 111};
    // A tab outside 0 to 6 gives an empty title.
    return tab >= 0 && tab < kInfoTabCount ? res(kTitles[tab]) : std::string();
}

std::vector<std::string> DeviceInfoColumns(int tab) {
    if (tab == kInfoErrors) {
        // Three identity columns, three more, then eight numbered columns: fourteen in all, as
        // many cells as DeviceInfoErrorCells gives (three texts and eleven state bits).
        std::vector<std::string> columns = {res(121), res(112), "ID", res(116), res(117), res(118)};
        for (int chip = 1; chip <= 8; ++chip) {
            columns.push_back(res(119) + std::to_string(chip));
        }
        return columns;
    }
    std::vector<std::string> columns = {res(121)};
    if (tab != kInfoSystem) {
        columns.push_back(res(112));
    }
    for (const std::string& c : {std::string("ID"), std::string("FPGA"), std::string("FW"), res(113),
                                 res(114), res(115), res(120)}) {
        columns.push_back(c);
    }
    if (tab == kInfoOutput) {
        columns.push_back(res(223));
        columns.push_back(GetLangText("MainFrm", "strSynStatus"));
    }
    return columns;
}

std::string FormatVersionText(std::int32_t value) {
    // Zero-padding to six digits splits the number into three two-digit pairs: 123456 gives
    // "(V12.34.56)"; with more than six digits only the first six are read.
    const std::string digits = format("%06d", value);
    int pairs[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        pairs[i] = std::atoi(digits.substr(i * 2, 2).c_str());
    }
    return format("(V%d.%d.%d)", pairs[0], pairs[1], pairs[2]);
}

CardInfoAnswers QueryCardInfo(CCommunicateManager& link, std::uint32_t unit, int prefixType) {
    CardInfoAnswers a;
    // Six queries in a fixed order; the versions and date are filled through the arrays.
    a.functionCode = link.CmdRDFN(unit, prefixType);
    a.id = link.CmdRDID(unit, prefixType);
    link.CmdGVER(unit, prefixType, a.versions);
    link.CmdGFWD(unit, prefixType, a.date);
    a.ready = link.CmdGRDY(unit, prefixType);
    a.running = link.CmdGRUN(unit, prefixType);
    return a;
}

DeviceInfoTables ReadDeviceInfo(const DeviceInfoSources& sources) {
    const CCtrlCard& cards = *sources.cards;
    DeviceInfoTables tables;
    // Appends each card's row to its tab; faulty system cards get rows but no error entries.
    const auto fill = [&](int tab, const std::vector<CardPlace>& places) {
        for (const CardPlace& place : places) {
            DeviceInfoError error;
            tables.cards[static_cast<std::size_t>(tab)].push_back(rowOf(*sources.link, tab, place, error));
            if (error.ready != 1 && tab != kInfoSystem) {
                tables.errors.push_back(std::move(error));
            }
        }
    };
    fill(kInfoSystem, placesOf(
                          cards.GetSystemCardCount(), [&](int i) { return cards.GetSystemCardAt(i); },
                          [](int, const BSAECARDINFO&) { return kUnitDevice; }, kPrefixNone));
    fill(kInfoInput, placesOf(
                         cards.GetInputCardCount(), [&](int i) { return cards.GetInputCardAt(i); },
                         cardNumber, kPrefixP));
    fill(kInfoOutput, placesOf(
                          cards.GetOutputCardCount(), [&](int i) { return cards.GetOutputCardAt(i); },
                          cardNumber, kPrefixQ));
    fill(kInfoPreview,
         placesOf(
             sources.previewCards, [&](int i) { return cards.GetPreviewCardAt(i); }, rowAddress, kPrefixR));
    // The audio and 3D sync lists are sized by the addresses the device reports now, not by the
    // inventory counts.
    fill(kInfoAudio, addressedPlaces(
                         sources.link->AudioCards().GetCardAddresses(),
                         [&](int i) { return cards.GetAuxCardAt(i); }, kPrefixG));
    fill(kInfo3dSync, addressedPlaces(
                          sources.link->SyncCards().GetCardAddresses(),
                          [&](int i) { return cards.Get3dSyncCardAt(i); }, kPrefixT));
    // Cards of unknown type follow all faulty cards, with empty number and ID and state 0, so
    // DeviceInfoErrorCells shows the fixed text for an empty number and every bit as a success.
    for (int i = 0; i < cards.GetUnknownCardCount(); ++i) {
        tables.errors.push_back({std::to_string(cards.GetUnknownCardAt(i).slot), "", "", 0});
    }
    return tables;
}

std::vector<std::string> DeviceInfoErrorCells(const DeviceInfoError& error) {
    std::vector<std::string> cells = {error.slot, error.number.empty() ? "不支持" : error.number, error.id};
    const std::string failed = GetLangText("InputConfigDlg", "strFailed");
    const std::string success = GetLangText("InputConfigDlg", "strSuccess");
    for (int bit : kStateBits) {
        // Bit n is failed when set: a state of 0x102 marks bits 1 and 8 as failed and the other
        // nine as successful.
        cells.push_back((static_cast<std::uint32_t>(error.ready) >> bit) & 1u ? failed : success);
    }
    return cells;
}

std::filesystem::path DeviceInfoFilePath() {
    return CurrentDeviceFolder() / "DeviceInfo.dat";
}

bool WriteDeviceInfoFile(const DeviceInfoSources& sources, const std::filesystem::path& path) {
    // The two bytes FF FE open the file as the UTF-16LE byte-order mark.
    const std::string bytes = "\xFF\xFE" + Utf8ToUtf16leBytes(fileTextOf(sources));
    std::error_code ec;
    // A folder that cannot be created is not reported here; the return value is that of the
    // replacement write.
    std::filesystem::create_directories(path.parent_path(), ec);
    return ReplaceFileBytes(path, bytes);
}

} // namespace quorlen
