/*
 * Keeps a stack of open element names while the markup walk hands over pieces: a start tag that is
 * not self-closing pushes its name, and an end tag must match the top and pops it.
 */
#include "platform/XmlNesting.h"

#include <vector>

#include "platform/XmlMarkup.h"

namespace quorlen {

std::string CheckXmlNesting(std::string_view xml, std::size_t maxDepth) {
    std::vector<std::string_view> open;
    std::string why = WalkXmlMarkup(xml, [&open, maxDepth](const XmlMarkupPiece& piece) -> std::string {
        using Kind = XmlMarkupPiece::Kind;
        if (piece.kind == Kind::End) {
            if (open.empty() || open.back() != piece.name) {
                return "the closing tag </" + std::string(piece.name) + "> does not match";
            }
            open.pop_back();
        } else if (piece.kind == Kind::Start && !piece.selfClosing) {
            open.push_back(piece.name);
            // Counted after the push: with maxDepth 2, a third nested start makes the size 3 and
            // is refused.
            if (open.size() > maxDepth) {
                return "elements nested too deeply";
            }
        }
        return {};
    });
    if (why.empty() && !open.empty()) {
        why = "the element <" + std::string(open.back()) + "> is not closed";
    }
    return why;
}

} // namespace quorlen
