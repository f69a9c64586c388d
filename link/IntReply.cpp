#include "link/IntReply.h"

#include <algorithm>

#include "link/CommunicateManager.h"

namespace quorlen {

namespace {
// The senders' value array: replies are parsed into it whole, so a count check sees every value sent.
constexpr std::size_t kReplyValues = 8192;
} // namespace

IntReply IntReply::Ask(CCommunicateManager& link, const char* code, std::initializer_list<std::int32_t> args,
                       int prefixType, std::uint32_t unit) {
    IntReply reply;
    reply.m_values.assign(kReplyValues, 0);
    std::copy(args.begin(), args.end(), reply.m_values.begin());
    reply.m_status = link.SendCommand(code, reply.m_values, static_cast<int>(args.size()), prefixType, unit);
    return reply;
}

} // namespace quorlen
