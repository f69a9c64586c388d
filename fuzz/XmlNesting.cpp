// The nesting scan against the parsers it guards, stated as the scan's own rule: where it accepts a text
// at a depth, elements with content nest no deeper than that, and only empty elements ("<a/>") lie one
// level below. Boost's property tree (the device's parameter files, the front matrix's replies) and the
// tree reader of the plan files must both keep to it; a parser that reads more elements than the scan
// saw (a section or comment it takes for markup) would recurse past the bound on a text the scan let
// through. The tree reader's own bound must hold on any text.
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/XmlNesting.h"
#include "platform/XmlTree.h"

using namespace quorlen;

namespace {

constexpr const char* kTarget = "XmlNesting";
// Small, so that short inputs reach it; the scan's rule does not depend on the figure.
constexpr std::size_t kDepth = 6;

// Levels of elements in a TinyXML tree, and whether the deepest level holds nothing (no element and no
// text), without recursion: the reader may build trees of any depth its bound allows.
struct TinyLevels {
    std::size_t depth = 0;
    bool deepestEmpty = true;
};

TinyLevels tinyLevels(const TiXmlNode& root) {
    TinyLevels levels;
    std::vector<std::pair<const TiXmlNode*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > levels.depth) {
            levels = {depth, true};
        }
        if (depth == levels.depth && depth > 0 && node->FirstChild() != nullptr) {
            levels.deepestEmpty = false;
        }
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
            if (child->ToElement() != nullptr) {
                pending.emplace_back(child, depth + 1);
            }
        }
    }
    return levels;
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
    // The reader's bound, whatever the scan says.
    TiXmlDocument bounded;
    if (ReadXmlTree(bounded, xml, kDepth).empty()) {
        FUZZ_EXPECT(kTarget, tinyLevels(bounded).depth <= kDepth);
    }

    if (!CheckXmlNesting(xml, kDepth).empty()) {
        return 0;
    }
    // Read with room to spare, so that a deeper reading than the scan's shows as such.
    TiXmlDocument doc;
    const std::string why = ReadXmlTree(doc, xml, 4 * kDepth);
    FUZZ_EXPECT(kTarget, why != "elements nested too deeply");
    if (why.empty()) {
        const TinyLevels levels = tinyLevels(doc);
        FUZZ_EXPECT(kTarget, levels.depth <= kDepth || (levels.depth == kDepth + 1 && levels.deepestEmpty));
    }

    boost::property_tree::ptree tree;
    try {
        std::istringstream in{std::string(xml)};
        boost::property_tree::read_xml(in, tree, 0);
    } catch (const boost::property_tree::xml_parser_error&) {
        return 0;
    }
    FUZZ_EXPECT(kTarget, treeDepth(tree) <= kDepth + 1);
    return 0;
}
