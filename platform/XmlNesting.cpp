#include "platform/XmlNesting.h"

#include <vector>

namespace quorlen {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string CheckXmlNesting(std::string_view xml, std::size_t maxDepth) {
    std::vector<std::string_view> open;
    const std::size_t n = xml.size();
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = xml.find(end, from);
        return at == std::string_view::npos ? n + 1 : at + end.size();
    };
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            // One parser ends it at "?>", the other at the first '>': they agree only without a '>' inside.
            const std::size_t end = xml.find("?>", i + 2);
            if (end != std::string_view::npos && xml.find('>', i + 2) != end + 1) {
                return "a '>' inside a processing instruction";
            }
            i = end == std::string_view::npos ? n + 1 : end + 2;
        } else if (rest.starts_with("<!")) {
            // A document type declaration or another markup declaration. One parser ends it at the first
            // '>', the other may read on through an internal subset in brackets: the first '>' is the
            // end that hides the least.
            i = skipPast(i + 2, ">");
        } else {
            const bool closing = rest.starts_with("</");
            std::size_t j = i + (closing ? 2 : 1);
            const std::size_t nameStart = j;
            while (j < n && !isSpace(xml[j]) && xml[j] != '/' && xml[j] != '>') {
                ++j;
            }
            const std::string_view name = xml.substr(nameStart, j - nameStart);
            if (name.empty()) {
                return "a tag without a name";
            }
            char last = 0;
            for (; j < n && xml[j] != '>'; ++j) {
                if (xml[j] == '"' || xml[j] == '\'') {
                    j = xml.find(xml[j], j + 1);
                    if (j == std::string_view::npos) {
                        return "an unterminated attribute value in <" + std::string(name) + ">";
                    }
                }
                if (!isSpace(xml[j])) {
                    last = xml[j];
                }
            }
            if (j >= n) {
                return "an unterminated tag <" + std::string(name) + ">";
            }
            if (closing) {
                if (open.empty() || open.back() != name) {
                    return "the closing tag </" + std::string(name) + "> does not match";
                }
                open.pop_back();
            } else if (last != '/') {
                open.push_back(name);
                if (open.size() > maxDepth) {
                    return "elements nested too deeply";
                }
            }
            i = j + 1;
        }
        if (i > n) {
            return "an unterminated comment, section or declaration";
        }
    }
    if (!open.empty()) {
        return "the element <" + std::string(open.back()) + "> is not closed";
    }
    return {};
}

} // namespace quorlen
