/*
 * Edits the record cards a CRecordCardCtrl holds. The constructor keeps each card's network bytes
 * and list indices as they were when opened. ShowCard turns a card into a RecordCardPage. Setup
 * compares the edited page with that snapshot, sends only a changed network (WNETEx), encoding,
 * bit rate or resolution (SMNT), always sends the layout (SMNP), and updates the snapshot and card
 * only for accepted commands, so a refused change is sent again by the next Setup.
 */
#include "video/RecordSettings.h"

#include <cstdio>

#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "shell/SharedUtils.h"

namespace quorlen {

namespace {

constexpr const char* kQualitySection = "RecordQuality";
// Rows by columns for each layout choice, selected by the page's layout index.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 5> kLayouts = {
    {{2, 2}, {2, 4}, {4, 4}, {4, 8}, {8, 8}}};
constexpr std::array<std::int32_t, 3> kQualities = {1, 2, 4};

std::string QualityKey(int card) {
    return std::to_string(card);
}

} // namespace

CRecordSettings::CRecordSettings(CRecordCardCtrl& ctrl) : m_ctrl(ctrl) {
    for (const recordCard& card : m_ctrl.GetCards()) {
        m_opened.push_back({card.network, EncodingIndex(card.encoding), card.bitRate - 1,
                            ResolutionIndex(card.width, card.height, card.refreshRate),
                            LayoutIndex(card.rows, card.columns)});
    }
}

int CRecordSettings::CardCount() const {
    return static_cast<int>(m_opened.size());
}

int CRecordSettings::EncodingIndex(std::int32_t encoding) {
    // Encoding 1 is item 0 and any other value is item 1; Setup stores item + 1, so item 1 becomes
    // encoding 2.
    return encoding == 1 ? 0 : 1;
}

int CRecordSettings::ResolutionIndex(std::int32_t width, std::int32_t height, std::int32_t refresh) {
    // Only 2560x1440 at 30 is item 1; every other mode shows as item 0.
    return width == 2560 && height == 1440 && refresh == 30 ? 1 : 0;
}

int CRecordSettings::LayoutIndex(std::int32_t rows, std::int32_t columns) {
    for (std::size_t i = 0; i < kLayouts.size(); ++i) {
        // Layouts match by cell count, not shape: 4 rows by 2 columns has 8 cells and selects {2,
        // 4}, while a count in no layout, such as 9, gives 0.
        if (kLayouts[i].first * kLayouts[i].second == rows * columns) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

std::string CRecordSettings::MacText(const std::array<std::int32_t, 18>& n) {
    char text[24];
    // Only the first six values form the MAC, each masked to a byte; its 17 characters and
    // terminator fit the 24-byte buffer.
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", n[0] & 0xFF, n[1] & 0xFF, n[2] & 0xFF,
                  n[3] & 0xFF, n[4] & 0xFF, n[5] & 0xFF);
    return text;
}

std::array<std::int32_t, 6> CRecordSettings::ParseMac(const std::string& text) {
    std::array<std::int32_t, 6> mac{};
    std::size_t start = 0;
    // Splits on '-' into at most six groups, each given to HexTextToInt and masked to a byte.
    // Groups the text lacks stay 0, so "AA-BB" fills only the first two.
    for (std::size_t i = 0; i < mac.size() && start <= text.size(); ++i) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        const std::string group = text.substr(start, end - start);
        mac[i] = HexTextToInt(group, static_cast<int>(group.size())) & 0xFF;
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return mac;
}

RecordCardPage CRecordSettings::ShowCard(int card) {
    if (card < 0 || card >= CardCount()) {
        return {};
    }
    const std::vector<recordCard> cards = m_ctrl.GetCards();
    if (static_cast<std::size_t>(card) >= cards.size()) {
        return {};
    }
    const recordCard& c = cards[static_cast<std::size_t>(card)];
    RecordCardPage page;
    // The network array holds the MAC in 0..5, the IP in 6..9, the mask in 10..13 and the gateway
    // in 14..17; Setup rebuilds it in the same order.
    std::copy_n(c.network.begin() + 6, 4, page.ip.begin());
    std::copy_n(c.network.begin() + 10, 4, page.mask.begin());
    std::copy_n(c.network.begin() + 14, 4, page.gateway.begin());
    page.mac = MacText(c.network);
    page.encodingIndex = EncodingIndex(c.encoding);
    page.bitRateIndex = c.bitRate >= 1 && c.bitRate <= 3 ? c.bitRate - 1 : 0;
    page.resolutionIndex = ResolutionIndex(c.width, c.height, c.refreshRate);
    page.layoutIndex = LayoutIndex(c.rows, c.columns);
    // Quality comes from the configuration (1 when absent) and is written into the controller's
    // card, so showing a card also changes the stored card.
    const std::int32_t quality = CSysConfManager().GetInt(kQualitySection, QualityKey(card), 1);
    m_ctrl.EditCard(card, [quality](recordCard& stored) { stored.imageQuality = quality; });
    // Values 2 and 4 are items 1 and 2; 1 and any other value show as item 0.
    page.qualityIndex = quality == 2 ? 1 : quality == 4 ? 2 : 0;
    return page;
}

// Encoding, bit rate and resolution: each sent only when the page changed it since the card was opened.
void CRecordSettings::sendStreamSettings(CCommunicateManager& link, std::uint32_t number,
                                         const RecordCardPage& page, Opened& opened, recordCard& c,
                                         std::vector<std::string>& failures) {
    // A list choice sent as its 1-based value under `item`.
    const auto sendChoice = [&](int item, int chosen, int& openedIndex, std::int32_t& stored) {
        // A negative index means nothing was chosen; an unchanged index is not sent again.
        if (chosen < 0 || chosen == openedIndex) {
            return;
        }
        if (IsAccepted(link.CmdSMNT(number, kPrefixR, item, chosen + 1, 0, 0))) {
            openedIndex = chosen;
            stored = chosen + 1;
        } else {
            failures.emplace_back("Set SMNT Fail!");
        }
    };
    sendChoice(1, page.encodingIndex, opened.encodingIndex, c.encoding);
    sendChoice(2, page.bitRateIndex, opened.bitRateIndex, c.bitRate);
    if (page.resolutionIndex >= 0 && page.resolutionIndex != opened.resolutionIndex) {
        const bool large = page.resolutionIndex == 1;
        // Item 1 sends 30, 2560 and 1440, and any other item sends 60, 1920 and 1080, all as SMNT
        // item 4.
        const std::int32_t refresh = large ? 30 : 60;
        const std::int32_t width = large ? 2560 : 1920;
        const std::int32_t height = large ? 1440 : 1080;
        if (IsAccepted(link.CmdSMNT(number, kPrefixR, 4, refresh, width, height))) {
            opened.resolutionIndex = page.resolutionIndex;
            c.refreshRate = refresh;
            c.width = width;
            c.height = height;
        } else {
            failures.emplace_back("Set SMNT Fail!");
        }
    }
}

RecordSetupResult CRecordSettings::Setup(CCommunicateManager& link, int card, const RecordCardPage& page) {
    RecordSetupResult result;
    const int mode = m_ctrl.GetPreviewMode();
    // Refused while the previews show signals or the wall echo; nothing is sent.
    if (mode == kPreviewSignals || mode == kPreviewWallEcho) {
        result.outcome = RecordSetupOutcome::InPreviewMode;
        return result;
    }
    if (card < 0 || card >= CardCount()) {
        result.outcome = RecordSetupOutcome::Failed;
        return result;
    }
    // The edits land on a copy while the device is asked, then on the controller's card.
    std::vector<recordCard> cards = m_ctrl.GetCards();
    if (static_cast<std::size_t>(card) >= cards.size()) {
        result.outcome = RecordSetupOutcome::Failed;
        return result;
    }
    recordCard& c = cards[static_cast<std::size_t>(card)];
    Opened& opened = m_opened[static_cast<std::size_t>(card)];
    const auto number = static_cast<std::uint32_t>(card + 1);
    auto failed = [&](const char* text) { result.failures.emplace_back(text); };

    std::array<std::int32_t, 18> network{};
    const auto mac = ParseMac(page.mac);
    std::copy(mac.begin(), mac.end(), network.begin());
    std::copy(page.ip.begin(), page.ip.end(), network.begin() + 6);
    std::copy(page.mask.begin(), page.mask.end(), network.begin() + 10);
    std::copy(page.gateway.begin(), page.gateway.end(), network.begin() + 14);
    // Compared with the snapshot, not the card, so a network change the device refused earlier is
    // sent again.
    if (network != opened.network) {
        if (IsAccepted(link.CmdWNETEx(kPrefixR, number, network))) {
            opened.network = network;
            c.network = network;
        } else {
            failed("Set WNET Fail!");
        }
    }
    sendStreamSettings(link, number, page, opened, c, result.failures);
    // The layout is sent whether it changed or not.
    std::int32_t rows = c.rows;
    std::int32_t columns = c.columns;
    // An index outside the list resends the card's current rows and columns.
    if (page.layoutIndex >= 0 && static_cast<std::size_t>(page.layoutIndex) < kLayouts.size()) {
        rows = kLayouts[static_cast<std::size_t>(page.layoutIndex)].first;
        columns = kLayouts[static_cast<std::size_t>(page.layoutIndex)].second;
    }
    if (IsAccepted(link.CmdSMNP(kUnitDevice, kPrefixNone, card + 1, rows, columns))) {
        opened.layoutIndex = page.layoutIndex;
        c.rows = rows;
        c.columns = columns;
    } else {
        failed("Set SMNT Fail!");
    }
    // Set once the layout was sent, whether or not any command was accepted.
    result.closePreviews = true;

    if (page.qualityIndex >= 0 && static_cast<std::size_t>(page.qualityIndex) < kQualities.size()) {
        c.imageQuality = kQualities[static_cast<std::size_t>(page.qualityIndex)];
        CSysConfManager().SetInt(kQualitySection, QualityKey(card), c.imageQuality);
    }
    // The accepted values reach the controller in one edit; fields not listed here keep the
    // controller's values.
    m_ctrl.EditCard(card, [&c](recordCard& stored) {
        stored.network = c.network;
        stored.encoding = c.encoding;
        stored.bitRate = c.bitRate;
        stored.refreshRate = c.refreshRate;
        stored.width = c.width;
        stored.height = c.height;
        stored.rows = c.rows;
        stored.columns = c.columns;
        stored.imageQuality = c.imageQuality;
    });
    // Any refused command makes the result Failed, though the accepted changes are kept.
    result.outcome = result.failures.empty() ? RecordSetupOutcome::Updated : RecordSetupOutcome::Failed;
    return result;
}

} // namespace quorlen
