#pragma once
// The settings of the preview cards as the operator edits them: network addresses, bit rate, layout and
// image quality per card. Only what changed since the dialog opened is written to the card; a value is
// taken as the card's only once the card has accepted it, so a refused write is sent again by the next
// Setup.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/RecordCardCtrl.h"

namespace quorlen {

class CCommunicateManager;

// One card's page, as list indexes (-1: nothing selected) and address texts.
struct RecordCardPage {
    std::array<std::int32_t, 4> ip{};
    std::array<std::int32_t, 4> gateway{};
    std::array<std::int32_t, 4> mask{};
    std::string mac; // "00-11-22-33-44-55"
    int encodingIndex = 0;
    int bitRateIndex = 0;
    int resolutionIndex = 0;
    int layoutIndex = 0;
    int qualityIndex = 0;

    bool operator==(const RecordCardPage&) const = default;
};

enum class RecordSetupOutcome {
    InPreviewMode, // nothing sent: "Currently in preview mode!"
    Updated,       // every write accepted: "Update done!"
    Failed,        // at least one write refused; `failures` holds the texts
};

struct RecordSetupResult {
    RecordSetupOutcome outcome = RecordSetupOutcome::Updated;
    std::vector<std::string> failures; // "Set WNET Fail!", "Set SMNT Fail!", in order
    // Something was sent: the live pictures are detached and the previews closed.
    bool closePreviews = false;
};

inline constexpr const char* kRecordInPreviewText = "Currently in preview mode!";

class CRecordSettings {
public:
    // Takes the cards' values as they are now as the values shown when the dialog opened.
    explicit CRecordSettings(CRecordCardCtrl& ctrl);

    int CardCount() const;
    // The page of card `card`; reads its image quality from "sys.ini" into the card record.
    RecordCardPage ShowCard(int card);
    // Writes the page's changes to card `card`.
    RecordSetupResult Setup(CCommunicateManager& link, int card, const RecordCardPage& page);

    static int EncodingIndex(std::int32_t encoding);
    static int ResolutionIndex(std::int32_t width, std::int32_t height, std::int32_t refresh);
    static int LayoutIndex(std::int32_t rows, std::int32_t columns);
    static std::string MacText(const std::array<std::int32_t, 18>& network);
    // Six hexadecimal groups split at "-"; missing groups are 0, later ones ignored.
    static std::array<std::int32_t, 6> ParseMac(const std::string& text);

private:
    struct Opened {
        std::array<std::int32_t, 18> network{};
        int encodingIndex = 0;
        int bitRateIndex = 0;
        int resolutionIndex = 0;
        int layoutIndex = 0;
    };

    static void sendStreamSettings(CCommunicateManager& link, std::uint32_t number,
                                   const RecordCardPage& page, Opened& opened, recordCard& c,
                                   std::vector<std::string>& failures);

    CRecordCardCtrl& m_ctrl;
    std::vector<Opened> m_opened;
};

} // namespace quorlen
