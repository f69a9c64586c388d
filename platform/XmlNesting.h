#pragma once
// The XML parsers the program uses (boost's property tree, TinyXML) recurse once per element level and
// take mismatched closing tags; this scan runs before them and refuses what they could not take safely.
// Comments, CDATA sections, processing instructions, declarations and quoted attribute values hold no
// elements. Where the parsers end such a part at different places, the scan ends it at the earlier one or
// refuses the text, so the depth it finds is never below the depth a parser reaches.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorlen {

// Empty when every element is closed by a tag of its own name and none nests deeper than `maxDepth`;
// otherwise why not (English, for the log and a message's detail).
std::string CheckXmlNesting(std::string_view xml, std::size_t maxDepth);

} // namespace quorlen
