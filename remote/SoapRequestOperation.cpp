#include "remote/SoapRequestOperation.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quorlen {

namespace {

// The signal list comes from the model; every other operation sends a command to the device.
constexpr std::array<std::string_view, 1> kOperationsWithoutLink = {"getSignls"};

constexpr std::size_t kNone = std::string_view::npos;

bool endsName(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The '>' that ends the tag opened at `at`, past any quoted attribute value (which may hold one).
std::size_t tagEnd(std::string_view xml, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return kNone;
}

std::string_view localName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == kNone ? name : name.substr(colon + 1);
}

} // namespace

std::string_view SoapRequestOperation(std::string_view request) {
    const std::size_t headerEnd = request.find("\r\n\r\n");
    if (headerEnd == kNone) {
        return {};
    }
    const std::string_view xml = request.substr(headerEnd + 4);
    int depth = 0; // of the next element: the envelope is 0, its header and body 1
    bool inBody = false;
    for (std::size_t at = xml.find('<'); at != kNone; at = xml.find('<', at)) {
        const std::string_view rest = xml.substr(at);
        if (rest.starts_with("<?") || rest.starts_with("<!--")) {
            const std::string_view close = rest[1] == '?' ? "?>" : "-->";
            const std::size_t end = xml.find(close, at + (rest[1] == '?' ? 2 : 4));
            if (end == kNone) {
                return {};
            }
            at = end + close.size();
            continue;
        }
        if (rest.starts_with("<!")) {
            return {}; // a declaration or a character section: no envelope a client sends
        }
        const std::size_t end = tagEnd(xml, at);
        if (end == kNone) {
            return {};
        }
        if (rest.starts_with("</")) {
            if (inBody || --depth < 0) {
                return {};
            }
            at = end + 1;
            continue;
        }
        std::size_t nameEnd = at + 1;
        while (nameEnd < end && !endsName(xml[nameEnd])) {
            ++nameEnd;
        }
        const std::string_view name = localName(xml.substr(at + 1, nameEnd - at - 1));
        if (inBody) {
            return name;
        }
        const bool empty = xml[end - 1] == '/';
        if (depth == 1 && name == "Body") {
            if (empty) {
                return {};
            }
            inBody = true;
        }
        if (!empty) {
            ++depth;
        }
        at = end + 1;
    }
    return {};
}

bool SoapOperationNeedsLink(std::string_view operation) {
    return std::find(kOperationsWithoutLink.begin(), kOperationsWithoutLink.end(), operation) ==
           kOperationsWithoutLink.end();
}

bool SoapRequestMayNeedLink(std::string_view request) {
    // The description is served by the GET handler alone.
    if (request.starts_with("GET ")) {
        return false;
    }
    return SoapOperationNeedsLink(SoapRequestOperation(request));
}

} // namespace quorlen
