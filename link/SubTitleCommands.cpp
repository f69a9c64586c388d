/*
 * Sends the subtitle segment queries and settings of a wall through the typed request path,
 * refusing argument texts that hold a frame character. Queries ask for a fixed number of reply
 * fields and parse them as 32-bit integers; settings pass through the typed set path and return
 * its result.
 */
#include "link/SubTitleCommands.h"

#include <algorithm>

#include "link/CommandHandleToUI.h"
#include "link/CommandOnlySet.h"
#include "link/CommunicateManager.h"

namespace quorlen {

namespace {

bool IsPlainArgument(const std::string& text) {
    // The view is five bytes long so that the zero byte is searched for too; a plain literal would
    // end before it.
    return text.find_first_of(std::string_view(",<>\"\0", 5)) == std::string::npos;
}

bool ArePlainArguments(const std::vector<std::string>& args) {
    return std::all_of(args.begin(), args.end(), IsPlainArgument);
}

bool Set(CCommunicateManager& link, const std::string& code, const std::vector<std::string>& args) {
    // The && means a refused argument sends nothing at all.
    return ArePlainArguments(args) && link.TypedSets().ExecuteSetCommand(args, code, "");
}

} // namespace

std::optional<std::int32_t> SubTitleCommands::CmdGTLQ(CCommunicateManager& link,
                                                      const std::string& wallArgument) {
    if (!IsPlainArgument(wallArgument)) {
        return std::nullopt;
    }
    const auto fields = link.TypedQueries().QueryCommand<std::string, 2>("", "GTLQ", {wallArgument});
    if (!fields) {
        return std::nullopt;
    }
    // Only the second of the two reply fields is read.
    return CCommandHandleToUI::ParseInt32((*fields)[1]);
}

std::optional<std::array<std::int32_t, 8>> SubTitleCommands::CmdGTLL(CCommunicateManager& link,
                                                                     const std::vector<std::string>& args) {
    if (!ArePlainArguments(args)) {
        return std::nullopt;
    }
    const auto fields = link.TypedQueries().QueryCommand<std::string, 8>("", "GTLL", args);
    if (!fields) {
        return std::nullopt;
    }
    std::array<std::int32_t, 8> segment{};
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const auto value = CCommandHandleToUI::ParseInt32((*fields)[i]);
        // One field that is not a 32-bit integer fails the whole read, so no partial array is ever
        // returned.
        if (!value) {
            return std::nullopt;
        }
        segment[i] = *value;
    }
    return segment;
}

bool SubTitleCommands::CmdGTLG(CCommunicateManager& link, const std::string& wallArgument) {
    if (!IsPlainArgument(wallArgument)) {
        return false;
    }
    const auto fields = link.TypedQueries().QueryCommand<std::string, 2>("", "GTLG", {wallArgument});
    // Only the exact text "1" counts as on. Any other reply, or a failed query, gives false.
    return fields && (*fields)[1] == "1";
}

bool SubTitleCommands::CmdSTLQ(CCommunicateManager& link, const std::vector<std::string>& args) {
    return Set(link, "STLQ", args);
}

bool SubTitleCommands::CmdSTLL(CCommunicateManager& link, const std::vector<std::string>& args) {
    return Set(link, "STLL", args);
}

bool SubTitleCommands::CmdSTLG(CCommunicateManager& link, const std::string& wallArgument, bool on) {
    // The wall argument is checked inside Set along with the "1" or "0".
    return Set(link, "STLG", {wallArgument, on ? "1" : "0"});
}

} // namespace quorlen
