#pragma once
// Core of the typed request path: one "<prefix,CODE,args>" frame out through the raw sender, the reply
// split into comma fields and judged into one of six categories. Texts are UTF-8 here and GBK on the wire.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

class CCommunicateManager;

enum class ReplyCategory : std::int32_t {
    Data = 0,         // the fields after the command echo
    NoReply = 1,      // nothing came back: no link, send failure, time-out
    Empty = 2,        // no field, or one field that is not an acknowledgement
    Refused = 3,      // RTNS / RTER, or a function-support answer holding "0"
    Supported = 4,    // a function-support answer holding "1" or "2"
    Acknowledged = 5, // RTOK
};

class CAbstractCommandManager {
public:
    using MessageMap = std::map<std::string, std::string>;

    struct SentFrame {
        bool sent = false; // a non-empty reply came back
        std::string prefix;
        std::vector<std::string> fields;
    };

    struct ClassifiedReply {
        ReplyCategory category = ReplyCategory::NoReply;
        std::vector<std::string> fields; // empty for every category but Data
    };

    // Frames go out through `link`, which owns this object.
    explicit CAbstractCommandManager(CCommunicateManager& link);
    virtual ~CAbstractCommandManager();
    CAbstractCommandManager(const CAbstractCommandManager&) = delete;
    CAbstractCommandManager& operator=(const CAbstractCommandManager&) = delete;

    // Puts in the device's built-in reply texts.
    virtual void InitMessageMap(MessageMap& map);
    MessageMap CopyMessageMap() const;

    // One exchange on the calling thread.
    SentFrame SendFrame(const std::vector<std::string>& args, const std::string& code,
                        const std::string& prefix) const;
    // With `shortCheckOff` false, replies of two to four fields are first examined for status words.
    static ClassifiedReply ClassifyReply(const SentFrame& frame, const std::string& echoCode,
                                         bool shortCheckOff);

    // The wire-independent halves of SendFrame.
    static std::string BuildFrame(const std::vector<std::string>& args, const std::string& code,
                                  const std::string& prefix);
    static SentFrame SplitReply(std::string_view reply, const std::string& prefix);

private:
    CCommunicateManager& m_link;
    MessageMap m_messageMap;
};

} // namespace quorlen
