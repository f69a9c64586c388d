#pragma once
// The markup walk shared by the nesting scan (XmlNesting.h) and the tree reader (XmlTree.h), so that both
// read markup the same way. Comments, CDATA sections, processing instructions, declarations and quoted
// attribute values hold no elements. Where parsers end such a part at different places, the walk ends it
// at the earlier one or refuses the text.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorlen {

struct XmlMarkupPiece {
    enum class Kind { Text, Section, Start, End };
    Kind kind = Kind::Text;
    // Start and End: the tag's name. Text and Section: the text as it stands (entities kept).
    std::string_view name;
    // Start: what lies between the name and the '>', a closing '/' taken off.
    std::string_view body;
    // Start: closed by "/>".
    bool selfClosing = false;
    // End: holds more than its name.
    bool extra = false;
};

// Hands each piece of `xml` to `take` in order; text between tags is handed even when it is only white
// space. Empty when the walk reached the end; otherwise why not (English, for the log and a message's
// detail): the walk's own reason, or the first non-empty reason `take` gave, where the walk stops.
std::string WalkXmlMarkup(std::string_view xml,
                          const std::function<std::string(const XmlMarkupPiece&)>& take);

bool IsXmlSpace(char c);

} // namespace quorlen
