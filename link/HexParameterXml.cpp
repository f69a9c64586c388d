#include "link/HexParameterXml.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <utility>
#include <vector>

namespace quorlen {

namespace pt = boost::property_tree;

namespace {

constexpr const char* kAttr = "<xmlattr>";
// The file nests four levels; the parser recurses once per level, so a hostile file must not nest
// without bound.
constexpr std::size_t kMaxDepth = 256;

pt::ptree& appendChild(pt::ptree& parent, const std::string& name, const std::string& text = {}) {
    // push_back, not put/add: keys are never read as paths, and equal names stay separate elements.
    return parent.push_back({name, pt::ptree(text)})->second;
}

void setAttributes(pt::ptree& element,
                   std::initializer_list<std::pair<const char*, const std::string*>> attrs) {
    pt::ptree& list = appendChild(element, kAttr);
    for (const auto& [name, value] : attrs) {
        appendChild(list, name, *value);
    }
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The parser accepts mismatched closing tags and recurses without limit; this catches both before it runs.
// Returns the reason when the element structure is broken.
std::string checkElementNesting(std::string_view xml) {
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
            i = skipPast(i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            // A document type declaration; its internal subset may hold '>' inside brackets.
            int brackets = 0;
            std::size_t j = i + 2;
            for (; j < n && !(xml[j] == '>' && brackets == 0); ++j) {
                brackets += xml[j] == '[' ? 1 : xml[j] == ']' ? -1 : 0;
            }
            i = j < n ? j + 1 : n + 1;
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
                if (open.size() > kMaxDepth) {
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

// The first child of that name in document order (the tree's own find picks any of equal names).
const pt::ptree* firstChild(const pt::ptree& tree, std::string_view name) {
    for (const auto& [key, child] : tree) {
        if (key == name) {
            return &child;
        }
    }
    return nullptr;
}

// The value of a required attribute; nothing when the element lacks it.
const std::string* attribute(const pt::ptree& element, const char* name) {
    const pt::ptree* attrs = firstChild(element, kAttr);
    const pt::ptree* value = attrs ? firstChild(*attrs, name) : nullptr;
    return value ? &value->data() : nullptr;
}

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
    pt::write_xml(out, root, pt::xml_writer_make_settings<std::string>('\t', 1, "utf8"));
    return out.str();
}

bool ParseHexParameterXml(std::string_view xml, HexParameterContent& content, std::string* error) {
    std::string why = checkElementNesting(xml);
    pt::ptree root;
    if (why.empty()) {
        try {
            std::istringstream in{std::string(xml)};
            // No flags: texts keep their spaces and line feeds, comments stay comment nodes.
            pt::read_xml(in, root, 0);
        } catch (const pt::xml_parser_error& e) {
            why = "not well-formed XML (line " + std::to_string(e.line()) + ": " + e.message() + ")";
        }
    }
    if (why.empty()) {
        const pt::ptree* file = firstChild(root, "File");
        if (!file) {
            why = "no File element";
        } else {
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
                        break;
                    }
                    read.files.push_back(std::move(set));
                }
            }
            if (why.empty()) {
                content = std::move(read);
                return true;
            }
        }
    }
    if (error) {
        *error = std::move(why);
    }
    return false;
}

} // namespace quorlen
