/*
 * Runs typed requests through the owning link's core. QueryFields sends a frame and keeps the
 * fields of a data reply, QueryCommand parses them all as 32-bit integers, and SetValueCommand
 * reports whether an output port acknowledged a write. The Cmd methods are fixed requests built on
 * QueryCommand; each chooses its prefix, its arguments and whether the short check is turned off.
 */
#include "link/CommandHandleToUI.h"

#include <charconv>
#include <utility>

#include "link/AbstractCommandManager.h"
#include "link/CommunicateManager.h"
#include "link/PortLabel.h"

namespace quorlen {

CCommandHandleToUI::~CCommandHandleToUI() = default;

// "+12" gives 12 and "-7" gives -7. "", "+", "+-3", "12a" and "2147483648" give nothing.
std::optional<std::int32_t> CCommandHandleToUI::ParseInt32(const std::string& field) {
    const char* first = field.data();
    const char* const last = field.data() + field.size();
    // from_chars takes a minus sign but not a plus.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::string>> CCommandHandleToUI::QueryFields(const std::string& prefix,
                                                                        const std::string& code,
                                                                        const std::vector<std::string>& args,
                                                                        bool shortCheckOff) const {
    const CAbstractCommandManager& core = m_link.TypedCore();
    auto reply = core.ClassifyReply(core.SendFrame(args, code, prefix), code, shortCheckOff);
    if (reply.category != ReplyCategory::Data) {
        return std::nullopt;
    }
    return std::move(reply.fields);
}

std::optional<std::vector<std::int32_t>>
CCommandHandleToUI::QueryCommand(const std::string& prefix, const std::string& code,
                                 const std::vector<std::string>& args, bool shortCheckOff) const {
    // One field that fails to parse discards the whole reply, so callers never see a partly
    // converted list.
    const auto fields = QueryFields(prefix, code, args, shortCheckOff);
    if (!fields) {
        return std::nullopt;
    }
    std::vector<std::int32_t> values;
    values.reserve(fields->size());
    for (const std::string& field : *fields) {
        const auto value = ParseInt32(field);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

bool CCommandHandleToUI::SetValueCommand(std::int32_t outputPort, const std::string& code,
                                         const std::vector<std::string>& args) const {
    const CAbstractCommandManager& core = m_link.TypedCore();
    // The prefix has the same "%dY" form as CClockCommand::Channel; only an acknowledged reply is
    // true, and a data reply is false.
    const std::string prefix = std::to_string(outputPort) + "Y";
    return core.ClassifyReply(core.SendFrame(args, code, prefix), code, false).category ==
           ReplyCategory::Acknowledged;
}

std::optional<std::vector<std::int32_t>>
CCommandHandleToUI::CmdGFNSValues(const std::string& portLabel, const std::vector<std::string>& args) const {
    return QueryCommand(portLabel, "GFNS", args, true);
}

std::optional<std::vector<std::int32_t>> CCommandHandleToUI::CmdGCHM(const std::string& inputLabel) const {
    // The input label goes second, after a fixed "0".
    return QueryCommand("", "GCHM", {"0", inputLabel}, true);
}

int CCommandHandleToUI::CmdGDRSCount(std::uint32_t inputAddress) const {
    const auto values = QueryCommand(FormatPortLabelX(inputAddress), "GDRS", {"0"}, true);
    // No reply, a non-integer reply and an empty one all count as 0, so a failure cannot be told
    // apart from a zero count.
    return values && !values->empty() ? values->front() : 0;
}

std::vector<std::int32_t> CCommandHandleToUI::CmdGPTN(std::uint32_t address) const {
    auto values = QueryCommand(FormatPortLabelX(address), "GPTN", {}, false);
    // A reply of two values or fewer gives an empty list. Otherwise only the first value is
    // dropped, so {a, b, c} gives {b, c}.
    if (!values || values->size() <= 2) {
        return {};
    }
    values->erase(values->begin());
    return std::move(*values);
}

} // namespace quorlen
