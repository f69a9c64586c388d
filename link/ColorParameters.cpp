#include "link/ColorParameters.h"

#include <string>
#include <vector>

#include "link/AbstractCommandManager.h"
#include "link/CommandHandleToUI.h"

namespace quorlen {

namespace {

std::vector<std::string> AskFields(const std::string& prefix, const std::string& code,
                                   const std::vector<std::string>& args) {
    const CAbstractCommandManager* core = GetAbstractCommandManager();
    auto reply = core->ClassifyReply(core->SendFrame(args, code, prefix), code, false);
    if (reply.category != ReplyCategory::Data) {
        return {};
    }
    return std::move(reply.fields);
}

} // namespace

ColorParameters ReadColorParameters(std::int32_t outputPort) {
    const std::string prefix = std::to_string(outputPort) + "Y";
    ColorParameters parameters;
    const auto enable = AskFields(prefix, "RCMS", {});
    parameters.enabled = enable.size() == 1 && enable[0] == "1";

    struct Request {
        const char* code;
        std::map<std::int32_t, std::int32_t>* map;
    };
    const std::array<Request, 3> requests = {Request{"RSTN", &parameters.saturation},
                                             Request{"RHUE", &parameters.hue},
                                             Request{"RCTP", &parameters.colourTemperature}};
    for (const std::int32_t channel : kColorChannels) {
        for (const Request& request : requests) {
            const auto fields = AskFields(prefix, request.code, {std::to_string(channel)});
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

} // namespace quorlen
