#pragma once
// Boost's property tree parser recurses once per element level and takes mismatched closing tags; this
// scan runs before it and refuses what it could not take safely. (Plan files are read by XmlTree.h,
// which keeps its own bound.)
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
