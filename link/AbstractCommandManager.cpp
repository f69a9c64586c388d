/*
 * Builds a "<prefix,CODE,args>" frame, sends it as GBK through the link's raw sender and splits
 * the decoded reply on commas. ClassifyReply then sorts those fields into a category. BuildFrame
 * and SplitReply are the wire-free halves that SendFrame joins around the link. ClassifyReply
 * works on the resulting SentFrame alone: it checks short replies for status words first and
 * otherwise falls back to data, where DataFields strips the brackets and the echo. The message map
 * is filled at construction and handed out only as a copy.
 */
#include "link/AbstractCommandManager.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "link/CommunicateManager.h"
#include "platform/TextCodec.h"

namespace quorlen {

namespace {

bool Contains(const std::string& field, std::string_view text) {
    return field.find(text) != std::string::npos;
}

// Status words count only in short replies; longer ones are data even when they end in one.
bool ShortReplyCategory(const std::vector<std::string>& v, ReplyCategory& category) {
    // The caller passes two to four fields, so v[1] and back() exist. The tests are substring
    // tests in a fixed order: RTNS/RTER win over everything, and "0" is tested before "1". So
    // "<3Y,GFNS,10>" gives last "10>" and is Refused, while "<3Y,GFNS,1>" is Supported.
    const std::string& last = v.back();
    const bool supportAnswer = Contains(v[1], "GFNS");
    if (Contains(last, "RTNS") || Contains(last, "RTER")) {
        category = ReplyCategory::Refused;
    } else if (supportAnswer && Contains(last, "0")) {
        category = ReplyCategory::Refused;
    } else if (supportAnswer && (Contains(last, "1") || Contains(last, "2"))) {
        category = ReplyCategory::Supported;
    } else if (Contains(last, "RTOK")) {
        category = ReplyCategory::Acknowledged;
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> DataFields(std::vector<std::string> v, const std::string& echoCode) {
    // The brackets stay on the fields after SplitReply, so they are stripped here. Example:
    // {"<3Y","RADV","35>"} becomes {"3Y","RADV","35"}, and the echo "RADV" then leaves {"35"}.
    std::erase(v.front(), '<');
    std::string& last = v.back();
    if (const auto end = last.find('>'); end != std::string::npos) {
        last.erase(end);
    }
    // Only the first field holding the echo counts, and everything up to it goes. If no field
    // holds it, all fields are kept. An empty echoCode matches the first field, so only that one
    // is dropped.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (Contains(v[i], echoCode)) {
            v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i + 1));
            break;
        }
    }
    return v;
}

} // namespace

CAbstractCommandManager::CAbstractCommandManager(CCommunicateManager& link) : m_link(link) {
    InitMessageMap(m_messageMap);
}

CAbstractCommandManager::~CAbstractCommandManager() = default;

void CAbstractCommandManager::InitMessageMap(MessageMap& map) {
    map.emplace("SUCCESS", "成功!");
    map.emplace("FAIL", "失败!");
    map.emplace("WCMS", "使能颜色参数设置");
    map.emplace("WSTN", "设置饱和度");
    map.emplace("WHUE", "设置色调");
    map.emplace("WCTP", "设置色温");
}

CAbstractCommandManager::MessageMap CAbstractCommandManager::CopyMessageMap() const {
    return m_messageMap;
}

std::string CAbstractCommandManager::BuildFrame(const std::vector<std::string>& args, const std::string& code,
                                                const std::string& prefix) {
    // Args are appended as they are. Example: args {"35"}, code "WADV", prefix "3Y" give
    // "<3Y,WADV,35>"; with an empty prefix the result is "<WADV,35>".
    std::string frame = "<";
    if (!prefix.empty()) {
        frame += prefix;
        frame += ',';
    }
    frame += code;
    for (const std::string& arg : args) {
        frame += ',';
        frame += arg;
    }
    frame += '>';
    return frame;
}

CAbstractCommandManager::SentFrame CAbstractCommandManager::SplitReply(std::string_view reply,
                                                                       const std::string& prefix) {
    SentFrame frame{false, prefix, {}};
    // An empty reply leaves sent false, which ClassifyReply reports as NoReply.
    if (reply.empty()) {
        return frame;
    }
    frame.sent = true;
    // token_compress_on merges adjacent commas, so "a,,b" yields two fields, not three. A
    // non-empty reply always yields at least one field.
    boost::algorithm::split(frame.fields, reply, boost::algorithm::is_any_of(","),
                            boost::algorithm::token_compress_on);
    return frame;
}

CAbstractCommandManager::SentFrame CAbstractCommandManager::SendFrame(const std::vector<std::string>& args,
                                                                      const std::string& code,
                                                                      const std::string& prefix) const {
    // The frame is encoded to GBK before sending and the reply decoded back, so callers see only
    // UTF-8.
    const std::string request = Utf8ToGbk(BuildFrame(args, code, prefix));
    const auto reply = m_link.SendRaw(reinterpret_cast<const unsigned char*>(request.data()),
                                      static_cast<int>(request.size()));
    // GBK trail bytes never take the values of ',', '<' or '>', so decoding before the split is safe.
    return SplitReply(GbkToUtf8(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size())),
                      prefix);
}

CAbstractCommandManager::ClassifiedReply CAbstractCommandManager::ClassifyReply(const SentFrame& frame,
                                                                                const std::string& echoCode,
                                                                                bool shortCheckOff) {
    const std::vector<std::string>& v = frame.fields;
    if (!frame.sent) {
        return {ReplyCategory::NoReply, {}};
    }
    // With shortCheckOff true, a reply of two or more fields skips straight to Data. Replies of
    // zero or one field reach the branches below either way, and five or more fields are Data.
    if (!shortCheckOff && v.size() >= 2 && v.size() <= 4) {
        ReplyCategory category{};
        if (ShortReplyCategory(v, category)) {
            return {category, {}};
        }
    } else if (v.empty()) {
        return {ReplyCategory::Empty, {}};
    } else if (v.size() == 1) {
        return {Contains(v.front(), "RTOK") ? ReplyCategory::Acknowledged : ReplyCategory::Empty, {}};
    }
    return {ReplyCategory::Data, DataFields(v, echoCode)};
}

} // namespace quorlen
