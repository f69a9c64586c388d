/*
 * Answers the preview-card and camera requests of a simulated device from a SimPreviewData held in
 * a SimPreview. Rules() builds one static table that maps each request code to a function taking
 * the data and the parsed request and returning the reply text. InstallPreviewHandlers hands that
 * table to InstallStateRules, and AnswerPreviewNetwork reuses the same table for card-prefixed
 * RNET and WNET. Cards and cameras are 1-based in requests and are looked up through At, so any
 * number outside the list is refused rather than indexed.
 */
#include "SimPreview.h"

#include <algorithm>
#include <cstdlib>

#include "SimAnswers.h"

namespace quorlen {

namespace {

using simans::Accept;
using simans::Answer;
using simans::Number;
using simans::Refuse;

using Rule = std::function<std::string(SimPreviewData&, const SimRequest&)>;

// The simulator's own answer to RNET for the device as a whole.
const char* const kDeviceNetworkReply = "<RNET,0,17,34,51,68,85,127,0,0,1,255,0,0,0,127,0,0,1>";

// A source as the device writes it: "n", or "n.m" for sub-port m of port n.
std::optional<std::int32_t> Address(const std::string& text) {
    // With no point the whole text is the port: "5" gives 5, and a non-number gives nothing.
    const auto point = text.find('.');
    if (point == std::string::npos) {
        return Number(text);
    }
    const auto port = Number(text.substr(0, point));
    const auto sub = Number(text.substr(point + 1));
    if (!port || !sub) {
        return std::nullopt;
    }
    // Packs the sub-port into the high 16 bits and the port into the low ones, so "5.2" becomes (2
    // << 16) | 5 = 131077.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(*sub) << 16) |
                                     static_cast<std::uint32_t>(*port));
}

std::optional<std::vector<std::int32_t>> Numbers(const SimRequest& r, std::size_t count) {
    // Needs exactly count arguments, each a number. One extra, one missing or one bad argument
    // makes the whole result empty, so callers can index the vector without checking its size.
    if (r.args.size() != count) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values;
    for (const std::string& a : r.args) {
        const auto v = Number(a);
        if (!v) {
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

template <typename Range> std::string Join(const Range& values) {
    std::string text;
    for (const auto& v : values) {
        // The comma goes before every value but the first, so {1, 2, 3} gives "1,2,3" and an empty
        // range gives "".
        text += (text.empty() ? "" : ",") + std::to_string(v);
    }
    return text;
}

template <typename T> T* At(std::vector<T>& list, std::int32_t number) {
    // Number n is list[n - 1]. Zero, negatives and anything past the end give nullptr, which every
    // rule turns into a refusal.
    return number >= 1 && static_cast<std::size_t>(number) <= list.size()
               ? &list[static_cast<std::size_t>(number - 1)]
               : nullptr;
}

// The card a "nR" prefix names; nothing for another prefix or an unknown card.
SimPreviewCard* AddressedCard(SimPreviewData& d, const SimRequest& r) {
    // A lone "R" or a prefix ending in another letter names no card. "3R" names card 3 only if at
    // least three cards exist.
    if (r.prefix.size() < 2 || r.prefix.back() != 'R') {
        return nullptr;
    }
    const auto n = Number(r.prefix.substr(0, r.prefix.size() - 1));
    return n ? At(d.cards, *n) : nullptr;
}

bool IsCardRequest(const SimRequest& r) {
    return !r.prefix.empty() && r.prefix.back() == 'R';
}

std::string Cell(SimPreviewData& d, const SimRequest& r) {
    const auto values = Numbers(r, 2);
    // The card comes from the first argument, not from a prefix: "<GMNI,1,4>" asks for cell 4 of
    // card 1.
    SimPreviewCard* card = values ? At(d.cards, (*values)[0]) : nullptr;
    if (card == nullptr) {
        return Refuse(r);
    }
    const std::int32_t number = (*values)[1];
    // The cell number must lie within the card's current grid, so on a 2×2 card only cells 1 to 4
    // are answered.
    if (number < 1 || number > card->rows * card->columns) {
        return Refuse(r);
    }
    const auto it = card->cells.find(number);
    // A cell never set answers source "0", display code 0, covering only itself.
    const SimPreviewCell empty{"0", 0, {number}};
    const SimPreviewCell& cell = it == card->cells.end() ? empty : it->second;
    return Answer(r, r.args[0] + "," + r.args[1] + "," + cell.source + "," +
                         std::to_string(cell.displayCode) + "," + Join(cell.cells));
}

std::string CardSetting(SimPreviewData& d, const SimRequest& r) {
    SimPreviewCard* card = AddressedCard(d, r);
    const auto values = Numbers(r, 1);
    // The card comes from the "nR" prefix and the single argument picks one of the four setting
    // groups.
    if (card == nullptr || !values || (*values)[0] < 1 || (*values)[0] > 4) {
        return Refuse(r);
    }
    const std::int32_t group = (*values)[0];
    // Answers the group number and then all three stored values, even for groups 1 to 3, which set
    // only one of them.
    return Answer(r, std::to_string(group) + "," + Join(card->groups[static_cast<std::size_t>(group - 1)]));
}

// Groups 1 to 3 carry one value, group 4 three; other groups are acknowledged and change nothing.
std::string SetCardSetting(SimPreviewData& d, const SimRequest& r) {
    SimPreviewCard* card = AddressedCard(d, r);
    const auto group = r.args.empty() ? std::nullopt : Number(r.args[0]);
    if (card == nullptr || !group) {
        return Refuse(r);
    }
    // Groups 1 to 3 take one value after the group number, group 4 takes three, and any other
    // group number takes none: "<1R,SMNT,4,60,1280,720>" needs 4 arguments in all.
    const std::size_t expected = *group >= 1 && *group <= 3 ? 2 : *group == 4 ? 4 : 1;
    const auto values = Numbers(r, expected);
    if (!values) {
        return Refuse(r);
    }
    if (expected > 1) {
        auto& stored = card->groups[static_cast<std::size_t>(*group - 1)];
        // The group number itself is skipped, and values fill the stored group from its start. For
        // groups 1 to 3 only the first stored value changes and the other two keep what they held.
        std::copy(values->begin() + 1, values->end(), stored.begin());
    }
    return Accept(r);
}

// OVTM and OVMD: camera, stream -> camera, stream and three values.
Rule StreamValues(std::array<std::int32_t, 3> SimCameraStream::*field) {
    // The member pointer chooses which of the stream's two arrays is answered, so OVTM and OVMD
    // share this one body.
    return [field](SimPreviewData& d, const SimRequest& r) {
        const auto values = Numbers(r, 2);
        SimCamera* camera = values ? At(d.cameras, (*values)[0]) : nullptr;
        // The camera is found first and the stream inside it second, both 1-based, so either
        // number being out of range refuses.
        SimCameraStream* stream = camera != nullptr ? At(camera->streams, (*values)[1]) : nullptr;
        if (stream == nullptr) {
            return Refuse(r);
        }
        return Answer(r, r.args[0] + "," + r.args[1] + "," + Join(stream->*field));
    };
}

const std::vector<std::pair<const char*, Rule>>& Rules() {
    static const std::vector<std::pair<const char*, Rule>> rules = {
        {"GMNN",
         [](SimPreviewData& d, const SimRequest& r) {
             // A set reportedCount is answered even when it differs from the cards actually held,
             // which lets a test report more cards than it backs.
             return Answer(
                 r, std::to_string(d.reportedCount.value_or(static_cast<std::int32_t>(d.cards.size()))));
         }},
        {"GMNP",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 1);
             const SimPreviewCard* card = values ? At(d.cards, (*values)[0]) : nullptr;
             if (card == nullptr) {
                 return Refuse(r);
             }
             return Answer(r, r.args[0] + "," + std::to_string(card->rows) + "," +
                                  std::to_string(card->columns));
         }},
        {"GMNI", Cell},
        {"GMNT", CardSetting},
        {"SMNT", SetCardSetting},
        {"SMNM",
         [](SimPreviewData& d, const SimRequest& r) {
             // Only a request with exactly card, mode and source is read. The source is parsed as
             // an address, so "5.2" is stored as its packed number.
             const bool sized = r.args.size() == 3;
             const auto card = sized ? Number(r.args[0]) : std::nullopt;
             const auto mode = sized ? Number(r.args[1]) : std::nullopt;
             const auto source = sized ? Address(r.args[2]) : std::nullopt;
             SimPreviewCard* target = card && mode && source ? At(d.cards, *card) : nullptr;
             if (target == nullptr) {
                 return Refuse(r);
             }
             target->mode = *mode;
             target->modeValue = *source;
             return Accept(r);
         }},
        {"SMNP",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 3);
             SimPreviewCard* card = values ? At(d.cards, (*values)[0]) : nullptr;
             if (card == nullptr) {
                 return Refuse(r);
             }
             card->rows = (*values)[1];
             card->columns = (*values)[2];
             return Accept(r);
         }},
        {"GMNR",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 1);
             // Walls 1 to 6 are accepted. A wall never set by SMNR is inserted into the map here
             // and answers four zeros.
             if (!values || (*values)[0] < 1 || (*values)[0] > 6) {
                 return Refuse(r);
             }
             return Answer(r, r.args[0] + "," + Join(d.echo[(*values)[0]]));
         }},
        {"SMNR",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 5);
             if (!values || (*values)[0] < 1 || (*values)[0] > 6) {
                 return Refuse(r);
             }
             // The four values after the wall are stored as left, top, right and bottom.
             d.echo[(*values)[0]] = {(*values)[1], (*values)[2], (*values)[3], (*values)[4]};
             return Accept(r);
         }},
        {"RNET",
         [](SimPreviewData& d, const SimRequest& r) -> std::string {
             // Without a card prefix the device-wide constant is returned as it stands, with no
             // prefix added, as the device's own answer.
             if (!IsCardRequest(r)) {
                 return kDeviceNetworkReply;
             }
             const SimPreviewCard* card = AddressedCard(d, r);
             return card == nullptr ? Refuse(r) : Answer(r, Join(card->network));
         }},
        {"WNET",
         [](SimPreviewData& d, const SimRequest& r) {
             // A WNET for the device as a whole is accepted and stored nowhere.
             if (!IsCardRequest(r)) {
                 return Accept(r);
             }
             SimPreviewCard* card = AddressedCard(d, r);
             const auto values = Numbers(r, 18);
             if (card == nullptr || !values) {
                 return Refuse(r);
             }
             // All 18 values replace the card's network block, in the order RNET answers them.
             std::copy(values->begin(), values->end(), card->network.begin());
             return Accept(r);
         }},
        {"OVNM",
         [](SimPreviewData& d, const SimRequest& r) { return Answer(r, std::to_string(d.cameras.size())); }},
        {"OVIP",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 1);
             const SimCamera* camera = values ? At(d.cameras, (*values)[0]) : nullptr;
             return camera == nullptr ? Refuse(r) : Answer(r, r.args[0] + "," + camera->address);
         }},
        {"OVRP",
         [](SimPreviewData& d, const SimRequest& r) {
             const auto values = Numbers(r, 1);
             const SimCamera* camera = values ? At(d.cameras, (*values)[0]) : nullptr;
             if (camera == nullptr) {
                 return Refuse(r);
             }
             // The answer gives the number of URLs first and then each URL, so a client knows how
             // many fields follow.
             std::string body = r.args[0] + "," + std::to_string(camera->streamUrls.size());
             for (const std::string& url : camera->streamUrls) {
                 body += "," + url;
             }
             return Answer(r, body);
         }},
        {"OVTM", StreamValues(&SimCameraStream::timing)},
        {"OVMD", StreamValues(&SimCameraStream::mode)},
        {"OVPW",
         [](SimPreviewData& d, const SimRequest& r) {
             // User and password are kept as the raw argument text, not parsed as numbers.
             const auto number = r.args.size() == 3 ? Number(r.args[0]) : std::nullopt;
             SimCamera* camera = number ? At(d.cameras, *number) : nullptr;
             if (camera == nullptr) {
                 return Refuse(r);
             }
             camera->user = r.args[1];
             camera->password = r.args[2];
             return Accept(r);
         }},
    };
    return rules;
}

} // namespace

void InstallPreviewHandlers(DeviceSimulator& sim, SimPreview& preview) {
    InstallStateRules(sim, preview, Rules());
}

std::optional<std::string> AnswerPreviewNetwork(SimPreview& preview, const SimRequest& r) {
    // Only "nR" prefixes are handled here, so a merging simulator can fall back to the device's
    // own RNET and WNET for everything else.
    if (!IsCardRequest(r)) {
        return std::nullopt;
    }
    const auto& rules = Rules();
    // The rule is looked up by request code in the same table, so r.code is expected to be one the
    // table holds, such as RNET or WNET.
    const auto rule =
        std::find_if(rules.begin(), rules.end(), [&](const auto& entry) { return entry.first == r.code; });
    std::string reply;
    // The rule runs inside Edit, which gives it the same shared data the installed handlers use.
    preview.Edit([&](SimPreviewData& d) { reply = rule->second(d, r); });
    return reply;
}

} // namespace quorlen
