#pragma once
// Builds a TinyXML tree without TinyXML's parser, which recurses once per element level: a file of
// tens of thousands of levels overflowed the stack, and a scan run before it could not follow every
// way that parser reads markup. This reader works in one loop and stops at the depth bound, so the
// bound holds whatever the text is. It reads the markup through the nesting scan's walk (XmlMarkup.h):
// comments, CDATA sections, processing instructions and declarations hold no elements, and every
// element is closed by a tag of its own name.
//
// One byte is one character, whatever the text declares: names and values keep their bytes (the
// caller decodes them). The five named entities and character references up to 255 are replaced;
// any other '&' stays as it is, as TinyXML left it.
#include <cstddef>
#include <string>
#include <string_view>

class TiXmlDocument;

namespace quorlen {

// Attributes one element may carry. The program writes ten at most (an item of the plan tree), so a file
// with more was not written by it; and TinyXML walks an element's list for every attribute it stores,
// so without a bound one element of 100,000 attributes took most of a minute.
inline constexpr std::size_t kMaxXmlAttributes = 64;

// Fills `doc` (emptied first) with the elements, attributes and texts of `xml`. Empty when the text was
// read; otherwise why not (English, for the log and a message's detail), and `doc` is left empty. No
// element may lie deeper than `maxDepth` levels, the outermost being level 1, nor carry more than
// kMaxXmlAttributes attributes.
std::string ReadXmlTree(TiXmlDocument& doc, std::string_view xml, std::size_t maxDepth);

} // namespace quorlen
