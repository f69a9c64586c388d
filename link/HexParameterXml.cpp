/*
 * Converts clock-data parameter content to and from XML text with Boost property trees. Formatting
 * builds one File element holding FileID, FileName and FileDate, then a HexFile per set and a
 * FileBlock per block with HexPara and HexData children, with attributes kept under the tree's
 * attribute child. Parsing first bounds the nesting depth on the raw text, then parses with
 * whitespace kept, walks the tree in document order through firstChild and the read helpers, and
 * writes to the caller's content only when every step succeeds. Both directions refuse NUL
 * characters, so any file this code writes can be read back.
 */
#include "link/HexParameterXml.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/XmlNesting.h"

namespace quorlen {

namespace pt = boost::property_tree;

namespace {

// The property tree keeps an element's attributes as children of a child under this key.
constexpr const char* kAttr = "<xmlattr>";
// The file nests four levels; the parser recurses once per level, so a hostile file must not nest
// without bound.
constexpr std::size_t kMaxDepth = 256;

// Returns the new child so callers can nest further elements or attributes beneath it.
pt::ptree& appendChild(pt::ptree& parent, const std::string& name, const std::string& text = {}) {
    // push_back, not put/add: keys are never read as paths, and equal names stay separate elements.
    return parent.push_back({name, pt::ptree(text)})->second;
}

// Each call appends a fresh attribute child, so it is called once per element; values are taken by
// pointer and must outlive the call.
void setAttributes(pt::ptree& element,
                   std::initializer_list<std::pair<const char*, const std::string*>> attrs) {
    pt::ptree& list = appendChild(element, kAttr);
    for (const auto& [name, value] : attrs) {
        appendChild(list, name, *value);
    }
}

// A NUL cannot stand in an XML text, not even as a reference: the parser reads "&#0;" or "&#;" as one and
// would then stop at it when the file is read again.
bool holdsNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

// Checks the same string fields that FormatHexParameterXml writes, header fields first, then each
// set and each block.
bool anyNul(const HexParameterContent& content) {
    if (holdsNul(content.FileID) || holdsNul(content.FileName) || holdsNul(content.FileDate)) {
        return true;
    }
    for (const tagHexFile& set : content.files) {
        for (const std::string* text : {&set.type, &set.version, &set.blocknum, &set.DeviceID, &set.PortID}) {
            if (holdsNul(*text)) {
                return true;
            }
        }
        for (const tagFileBlock& b : set.blocks) {
            for (const std::string* text :
                 {&b.id, &b.paraLen, &b.paraType, &b.paraText, &b.dataLen, &b.dataType, &b.dataText}) {
                if (holdsNul(*text)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The first child of that name in document order (the tree's own find picks any of equal names).
const pt::ptree* firstChild(const pt::ptree& tree, std::string_view name) {
    // A linear scan over the children, stopping at the first key that matches.
    for (const auto& [key, child] : tree) {
        if (key == name) {
            return &child;
        }
    }
    return nullptr;
}

// The value of a required attribute; nothing when the element lacks it.
const std::string* attribute(const pt::ptree& element, const char* name) {
    // Only the first attribute child is searched, and within it the first attribute of that name.
    const pt::ptree* attrs = firstChild(element, kAttr);
    const pt::ptree* value = attrs ? firstChild(*attrs, name) : nullptr;
    return value ? &value->data() : nullptr;
}

// Both attributes are required; the element's text is taken with its whitespace, and len is stored
// as text without being compared to it.
bool readPart(const pt::ptree& element, std::string& len, std::string& type, std::string& text,
              std::string& error) {
    const std::string* l = attribute(element, "len");
    const std::string* t = attribute(element, "type");
    if (!l || !t) {
        error = "a HexPara or HexData element lacks its len or type attribute";
        return false;
    }
    len = *l;
    type = *t;
    text = element.data();
    return true;
}

// Children other than HexPara and HexData are skipped; a repeated one overwrites the earlier
// values, and a missing one leaves those fields empty.
bool readBlock(const pt::ptree& element, tagFileBlock& block, std::string& error) {
    const std::string* id = attribute(element, "id");
    if (!id) {
        error = "a FileBlock element lacks its id attribute";
        return false;
    }
    block.id = *id;
    for (const auto& [name, child] : element) {
        if (name == "HexPara") {
            if (!readPart(child, block.paraLen, block.paraType, block.paraText, error)) {
                return false;
            }
        } else if (name == "HexData") {
            if (!readPart(child, block.dataLen, block.dataType, block.dataText, error)) {
                return false;
            }
        }
    }
    return true;
}

bool readHexFile(const pt::ptree& element, tagHexFile& set, std::string& error) {
    // The three attributes are demanded only when the element has an attribute list at all;
    // without one the set keeps empty type, version and block count.
    if (firstChild(element, kAttr)) {
        const std::string* type = attribute(element, "type");
        const std::string* version = attribute(element, "version");
        const std::string* blocknum = attribute(element, "blocknum");
        if (!type || !version || !blocknum) {
            error = "a HexFile element lacks its type, version or blocknum attribute";
            return false;
        }
        set.type = *type;
        set.version = *version;
        set.blocknum = *blocknum;
    }
    // A repeated DeviceID or PortID leaves the last one read.
    for (const auto& [name, child] : element) {
        if (name == "DeviceID") {
            set.DeviceID = child.data();
        } else if (name == "PortID") {
            set.PortID = child.data();
        } else if (name == "FileBlock") {
            tagFileBlock block;
            if (!readBlock(child, block, error)) {
                return false;
            }
            set.blocks.push_back(std::move(block));
        }
    }
    return true;
}

} // namespace

std::string FormatHexParameterXml(const HexParameterContent& content) {
    // Refuses before any tree is built, so nothing partial is produced.
    if (anyNul(content)) {
        throw std::invalid_argument("a text holds a NUL character, which no XML file can carry");
    }
    pt::ptree root;
    pt::ptree& file = appendChild(root, "File");
    appendChild(file, "FileID", content.FileID);
    appendChild(file, "FileName", content.FileName);
    appendChild(file, "FileDate", content.FileDate);
    for (const tagHexFile& set : content.files) {
        pt::ptree& hex = appendChild(file, "HexFile");
        setAttributes(hex, {{"type", &set.type}, {"version", &set.version}, {"blocknum", &set.blocknum}});
        appendChild(hex, "DeviceID", set.DeviceID);
        appendChild(hex, "PortID", set.PortID);
        for (const tagFileBlock& block : set.blocks) {
            pt::ptree& fb = appendChild(hex, "FileBlock");
            setAttributes(fb, {{"id", &block.id}});
            pt::ptree& para = appendChild(fb, "HexPara", block.paraText);
            setAttributes(para, {{"len", &block.paraLen}, {"type", &block.paraType}});
            pt::ptree& data = appendChild(fb, "HexData", block.dataText);
            setAttributes(data, {{"len", &block.dataLen}, {"type", &block.dataType}});
        }
    }
    std::ostringstream out;
    // Tab indentation, one per level, with the declaration naming "utf8"; the writer escapes the
    // texts.
    pt::write_xml(out, root, pt::xml_writer_make_settings<std::string>('\t', 1, "utf8"));
    return out.str();
}

bool ParseHexParameterXml(std::string_view xml, HexParameterContent& content, std::string* error) {
    // The depth is checked on the raw text before parsing, so the recursive parser never sees
    // deeper input.
    std::string why = CheckXmlNesting(xml, kMaxDepth);
    pt::ptree root;
    if (why.empty()) {
        try {
            // The view is copied into a string because the parser reads from a stream.
            std::istringstream in{std::string(xml)};
            // No flags: texts keep their spaces and line feeds, comments stay comment nodes.
            pt::read_xml(in, root, 0);
        } catch (const pt::xml_parser_error& e) {
            // The parser's line number goes into the message so the faulty spot can be found.
            why = "not well-formed XML (line " + std::to_string(e.line()) + ": " + e.message() + ")";
        }
    }
    if (why.empty()) {
        const pt::ptree* file = firstChild(root, "File");
        if (!file) {
            why = "no File element";
        } else {
            // Works on a copy: the set list starts empty and is replaced, while the header fields
            // keep their old values unless the file has them.
            HexParameterContent read = content;
            read.files.clear();
            for (const auto& [name, child] : *file) {
                if (name == "FileID") {
                    read.FileID = child.data();
                } else if (name == "FileName") {
                    read.FileName = child.data();
                } else if (name == "FileDate") {
                    read.FileDate = child.data();
                } else if (name == "HexFile") {
                    tagHexFile set;
                    if (!readHexFile(child, set, why)) {
                        // Stopping here leaves `why` set, so the partly filled copy is discarded
                        // below.
                        break;
                    }
                    read.files.push_back(std::move(set));
                }
            }
            // Checked after parsing because a character reference such as "&#0;" only becomes a
            // NUL once decoded.
            if (why.empty() && anyNul(read)) {
                why = "a character reference to NUL (such as &#0; or &#;)";
            }
            if (why.empty()) {
                content = std::move(read);
                return true;
            }
        }
    }
    // The reason is moved out only when the caller asked for it; `content` is not touched on this
    // path.
    if (error) {
        *error = std::move(why);
    }
    return false;
}

} // namespace quorlen
