/*
 * Reads and writes an output port's colour settings through the link's typed core and query paths.
 * ReadColorParameters sends RCMS, then RSTN, RHUE and RCTP for each channel in kColorChannels
 * order, and fills three maps keyed by the channel the device names in its reply. Writes go
 * through SetValueCommand, whose acknowledgement becomes kResultOk or kResultFailed. The code
 * functions give the writers and the outcome text a single source of command names.
 */
#include "link/ColorParameters.h"

#include <string>
#include <vector>

#include "link/AbstractCommandManager.h"
#include "link/CommandHandleToUI.h"
#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"

namespace quorlen {

namespace {

std::vector<std::string> AskFields(const CAbstractCommandManager& core, const std::string& prefix,
                                   const std::string& code, const std::vector<std::string>& args) {
    // The fields stay as text, with the short check on. Any reply that is not a data reply becomes
    // an empty list, which the callers treat as unanswered.
    auto reply = core.ClassifyReply(core.SendFrame(args, code, prefix), code, false);
    if (reply.category != ReplyCategory::Data) {
        return {};
    }
    return std::move(reply.fields);
}

int Acknowledged(bool acknowledged) {
    return acknowledged ? kResultOk : kResultFailed;
}

} // namespace

ColorParameters ReadColorParameters(CCommunicateManager& link, std::int32_t outputPort) {
    const CAbstractCommandManager& core = link.TypedCore();
    const std::string prefix = std::to_string(outputPort) + "Y";
    ColorParameters parameters;
    const auto enable = AskFields(core, prefix, "RCMS", {});
    // Only a reply of exactly one field "1" counts as enabled; "0", "01", two fields or no reply
    // leave it false.
    parameters.enabled = enable.size() == 1 && enable[0] == "1";

    struct Request {
        const char* code;
        std::map<std::int32_t, std::int32_t>* map;
    };
    const std::array<Request, 3> requests = {Request{"RSTN", &parameters.saturation},
                                             Request{"RHUE", &parameters.hue},
                                             Request{"RCTP", &parameters.colourTemperature}};
    // Twelve requests go out, channel by channel: red's three, then green's, blue's and white's.
    for (const std::int32_t channel : kColorChannels) {
        for (const Request& request : requests) {
            const auto fields = AskFields(core, prefix, request.code, {std::to_string(channel)});
            // The key is the channel the device names in its first field, not the one asked: a
            // reply "1,45" to RHUE stores hue[1] = 45. A reply with a non-integer field is skipped
            // silently.
            if (fields.size() != 2) {
                continue;
            }
            const auto key = CCommandHandleToUI::ParseInt32(fields[0]);
            const auto value = CCommandHandleToUI::ParseInt32(fields[1]);
            if (key && value) {
                (*request.map)[*key] = *value;
            }
        }
    }
    return parameters;
}

const char* ColorReadCode() {
    return "RCMS";
}

const char* ColorWriteCode(ColorGroup group) {
    switch (group) {
    case ColorGroup::Hue:
        return "WHUE";
    case ColorGroup::Temperature:
        return "WCTP";
    case ColorGroup::Saturation:
        break;
    }
    // Saturation falls out of the switch to WSTN, and so would any value outside the three named
    // groups.
    return "WSTN";
}

const char* ColorSwitchCode() {
    return "WCMS";
}

int WriteColorValue(CCommunicateManager& link, std::int32_t outputPort, ColorGroup group,
                    std::int32_t channel, std::int32_t value) {
    // The channel code goes before the value, both as decimal text.
    return Acknowledged(link.TypedQueries().SetValueCommand(
        outputPort, ColorWriteCode(group), {std::to_string(channel), std::to_string(value)}));
}

int WriteColorSwitch(CCommunicateManager& link, std::int32_t outputPort, bool open) {
    return Acknowledged(
        link.TypedQueries().SetValueCommand(outputPort, ColorSwitchCode(), {open ? "1" : "0"}));
}

std::string ColorSwitchOutcomeText(const CCommunicateManager& link, bool taken) {
    const auto texts = link.TypedCore().CopyMessageMap();
    auto text = [&texts](const char* key) {
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    };
    // The two texts are joined with no separator. A key missing from the map adds an empty string,
    // so with both keys missing the result is "".
    return text(ColorSwitchCode()) + text(taken ? "SUCCESS" : "FAIL");
}

} // namespace quorlen
