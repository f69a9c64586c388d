// The nesting scan against each parser it guards: whatever the scan accepts at a depth, TinyXML as the
// plan tree reads it and boost's property tree as the device's parameter files and the front matrix's
// replies read it reach no deeper. A parser that reads more elements than the scan saw (a section or
// comment it takes for markup) would recurse past the bound on a file the scan let through.
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <tinyxml.h>

#include "FuzzSupport.h"
#include "platform/XmlNesting.h"
#include "scenes/PlanFiles.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "XmlNesting";
// Small, so that short inputs reach it; the scan's rule does not depend on the figure.
constexpr std::size_t kDepth = 6;

// Levels of elements below `node`, counting it when it is one.
std::size_t tinyDepth(const TiXmlNode& node) {
    std::size_t deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling()) {
        deepest = std::max(deepest, tinyDepth(*child));
    }
    return deepest + (node.ToElement() != nullptr ? 1 : 0);
}

// Levels of elements in a property tree; attributes and comments are kept under names in angle brackets.
std::size_t treeDepth(const boost::property_tree::ptree& tree) {
    std::size_t deepest = 0;
    for (const auto& [name, child] : tree) {
        if (!name.starts_with('<')) {
            deepest = std::max(deepest, treeDepth(child) + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml = fuzz::AsText(data, size);
    if (!CheckXmlNesting(xml, kDepth).empty()) {
        return 0;
    }
    TiXmlDocument doc;
    ParsePlanTreeText(doc, xml);
    FUZZ_EXPECT(kTarget, tinyDepth(doc) <= kDepth);

    boost::property_tree::ptree tree;
    try {
        std::istringstream in{std::string(xml)};
        boost::property_tree::read_xml(in, tree, 0);
    } catch (const boost::property_tree::xml_parser_error&) {
        return 0;
    }
    FUZZ_EXPECT(kTarget, treeDepth(tree) <= kDepth);
    return 0;
}
