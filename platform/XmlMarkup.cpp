/*
 * Splits an XML string in one left-to-right pass into text, CDATA, start-tag and end-tag pieces,
 * hands each to a callback, and stops at the first non-empty reason from the walk or the callback.
 * Comments, processing instructions and declarations are stepped over and never handed on. Inside
 * a tag, quoted values are stepped over, so a '>' in them does not end the tag. A position of n +
 * 1 marks a part with no end, which the check at the bottom of each step turns into a refusal.
 */
#include "platform/XmlMarkup.h"

namespace quorlen {

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string WalkXmlMarkup(std::string_view xml,
                          const std::function<std::string(const XmlMarkupPiece&)>& take) {
    using Kind = XmlMarkupPiece::Kind;
    const std::size_t n = xml.size();
    // Returns the index just past `end`, or n + 1 when `end` is absent.
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = xml.find(end, from);
        return at == std::string_view::npos ? n + 1 : at + end.size();
    };
    std::size_t i = 0;
    while (i < n) {
        const std::size_t lt = xml.find('<', i);
        const std::size_t textEnd = lt == std::string_view::npos ? n : lt;
        // Only non-empty runs are handed, so two tags side by side give no empty text.
        if (textEnd > i) {
            if (std::string why = take({Kind::Text, xml.substr(i, textEnd - i), {}, false, false});
                !why.empty()) {
                return why;
            }
        }
        if (lt == std::string_view::npos) {
            break;
        }
        i = lt;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            // 9 is the length of "<![CDATA[": for "<![CDATA[x]]>" at 0, end is 10, the piece holds
            // "x" and i becomes 13.
            const std::size_t end = xml.find("]]>", i + 9);
            if (end == std::string_view::npos) {
                return "an unterminated comment, section or declaration";
            }
            if (std::string why = take({Kind::Section, xml.substr(i + 9, end - i - 9), {}, false, false});
                !why.empty()) {
                return why;
            }
            i = end + 3;
        } else if (rest.starts_with("<?")) {
            // One parser ends it at "?>", the other at the first '>': they agree only without a '>' inside.
            const std::size_t end = xml.find("?>", i + 2);
            // "<?a b?>" passes, since its first '>' follows the '?'; "<?a>b?>" has an earlier '>'
            // and is refused. Without "?>" the position becomes n + 1.
            if (end != std::string_view::npos && xml.find('>', i + 2) != end + 1) {
                return "a '>' inside a processing instruction";
            }
            i = end == std::string_view::npos ? n + 1 : end + 2;
        } else if (rest.starts_with("<!")) {
            // A document type declaration or another markup declaration. One parser ends it at the first
            // '>', another may read on through an internal subset in brackets: the first '>' is the end
            // that hides the least.
            i = skipPast(i + 2, ">");
        } else {
            const bool closing = rest.starts_with("</");
            std::size_t j = i + (closing ? 2 : 1);
            const std::size_t nameStart = j;
            // The name ends at white space, '/' or '>': "<a/>" gives "a", while "< a>" gives an
            // empty name.
            while (j < n && !IsXmlSpace(xml[j]) && xml[j] != '/' && xml[j] != '>') {
                ++j;
            }
            const std::string_view name = xml.substr(nameStart, j - nameStart);
            if (name.empty()) {
                return "a tag without a name";
            }
            const std::size_t bodyStart = j;
            std::size_t lastAt = std::string_view::npos; // the last byte that is no white space
            for (; j < n && xml[j] != '>'; ++j) {
                if (xml[j] == '"' || xml[j] == '\'') {
                    // Jumps to the matching quote; the loop's ++j steps past it, and the quote
                    // counts as the last byte that is no white space.
                    j = xml.find(xml[j], j + 1);
                    if (j == std::string_view::npos) {
                        return "an unterminated attribute value in <" + std::string(name) + ">";
                    }
                }
                if (!IsXmlSpace(xml[j])) {
                    lastAt = j;
                }
            }
            if (j >= n) {
                return "an unterminated tag <" + std::string(name) + ">";
            }
            XmlMarkupPiece piece{closing ? Kind::End : Kind::Start, name, {}, false, false};
            if (closing) {
                // "</a b>" has more than its name; "</a >" does not.
                piece.extra = lastAt != std::string_view::npos;
            } else {
                // Only a '/' right before the '>' counts: "<br/>" is self-closing with an empty
                // body, while in <a x="/"> the last byte is the quote.
                piece.selfClosing = lastAt != std::string_view::npos && xml[lastAt] == '/';
                const std::size_t bodyEnd = piece.selfClosing ? lastAt : j;
                piece.body = xml.substr(bodyStart, bodyEnd - bodyStart);
            }
            if (std::string why = take(piece); !why.empty()) {
                return why;
            }
            i = j + 1;
        }
        if (i > n) {
            return "an unterminated comment, section or declaration";
        }
    }
    return {};
}

} // namespace quorlen
