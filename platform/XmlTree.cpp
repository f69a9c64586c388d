#include "platform/XmlTree.h"

#include <array>
#include <functional>
#include <memory>
#include <tinyxml.h>
#include <vector>

#include "platform/XmlMarkup.h"

namespace quorlen {

namespace {

bool isDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Names as TinyXML read them: a letter or '_' first, then letters, digits, '_', '-', '.' or ':'; a byte
// above ASCII counts as a letter. What no XML reader takes is refused here, so that it is never saved.
bool isNameByte(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    const bool letter = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'));
}

bool isName(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!isNameByte(name[i], i == 0)) {
            return false;
        }
    }
    return !name.empty();
}

// The character an entity at the start of `text` stands for, and its length; none when it is no
// entity this reader replaces.
struct Entity {
    char value = 0;
    std::size_t length = 0;
};

Entity entityAt(std::string_view text) {
    static constexpr struct {
        std::string_view name;
        char value;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& named : kNamed) {
        if (text.starts_with(named.name)) {
            return {named.value, named.name.size()};
        }
    }
    if (!text.starts_with("&#")) {
        return {};
    }
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    unsigned value = 0;
    const std::size_t first = i;
    // Past three hexadecimal or decimal digits the value could only be above 255.
    for (; i < text.size() && i - first < 4 && isDigit(text[i], hex); ++i) {
        const char c = text[i];
        const unsigned digit =
            c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + digit;
    }
    if (i == first || i >= text.size() || text[i] != ';' || value == 0 || value > 0xFF) {
        return {};
    }
    return {static_cast<char>(value), i + 1};
}

std::string decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Entity entity = text[i] == '&' ? entityAt(text.substr(i)) : Entity{};
        if (entity.length != 0) {
            out += entity.value;
            i += entity.length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

bool onlySpace(std::string_view text) {
    for (const char c : text) {
        if (!IsXmlSpace(c)) {
            return false;
        }
    }
    return true;
}

// The attribute names of one element, so that a repeated one is found at once: TinyXML's own lookup walks
// the element's list. A fixed table, as an element carries kMaxXmlAttributes at most; it is emptied slot
// by slot, so a file of many small elements costs no more than their attributes.
class AttributeNames {
public:
    std::size_t Count() const { return m_count; }

    // False when `name` is there already. Only below kMaxXmlAttributes names; a name is never empty.
    bool Add(std::string_view name) {
        std::size_t at = std::hash<std::string_view>{}(name) % kSlots;
        for (; !m_slots[at].empty(); at = (at + 1) % kSlots) {
            if (m_slots[at] == name) {
                return false;
            }
        }
        m_slots[at] = name;
        m_used[m_count++] = at;
        return true;
    }

    void Clear() {
        for (std::size_t i = 0; i < m_count; ++i) {
            m_slots[m_used[i]] = {};
        }
        m_count = 0;
    }

private:
    static constexpr std::size_t kSlots = 2 * kMaxXmlAttributes; // half full at most
    std::array<std::string_view, kSlots> m_slots{};
    std::array<std::size_t, kMaxXmlAttributes> m_used{};
    std::size_t m_count = 0;
};

// Reads the attributes of a start tag, `body` being what lies between its name and its '>' (a closing
// '/' taken off). Empty when they read; otherwise why not. `names` is the caller's scratch table, whose
// views point into `body`. TinyXML stores an attribute only through a walk of the element's list as well:
// the bound on their number keeps that walk short.
std::string readAttributes(TiXmlElement& element, std::string_view body, AttributeNames& names) {
    names.Clear();
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (true) {
        while (i < n && IsXmlSpace(body[i])) {
            ++i;
        }
        if (i == n) {
            return {};
        }
        if (names.Count() == kMaxXmlAttributes) {
            return "more than " + std::to_string(kMaxXmlAttributes) + " attributes in <" +
                   std::string(element.ValueStr()) + ">";
        }
        const std::size_t nameStart = i;
        while (i < n && !IsXmlSpace(body[i]) && body[i] != '=' && body[i] != '"' && body[i] != '\'' &&
               body[i] != '/') {
            ++i;
        }
        const std::string_view name = body.substr(nameStart, i - nameStart);
        while (i < n && IsXmlSpace(body[i])) {
            ++i;
        }
        if (!isName(name) || i == n || body[i] != '=') {
            return "a malformed attribute in <" + std::string(element.ValueStr()) + ">";
        }
        ++i;
        while (i < n && IsXmlSpace(body[i])) {
            ++i;
        }
        if (i == n || (body[i] != '"' && body[i] != '\'')) {
            return "an attribute value without quotes in <" + std::string(element.ValueStr()) + ">";
        }
        const std::size_t end = body.find(body[i], i + 1);
        if (end == std::string_view::npos) {
            return "an unterminated attribute value in <" + std::string(element.ValueStr()) + ">";
        }
        if (!names.Add(name)) {
            return "the attribute " + std::string(name) + " twice in <" + std::string(element.ValueStr()) +
                   ">";
        }
        element.SetAttribute(std::string(name), decoded(body.substr(i + 1, end - i - 1)));
        i = end + 1;
    }
}

} // namespace

std::string ReadXmlTree(TiXmlDocument& doc, std::string_view xml, std::size_t maxDepth) {
    doc.Clear();
    // The elements open at this point, innermost last; each is owned by its parent or by the document.
    std::vector<TiXmlNode*> open{&doc};
    AttributeNames names; // of the element being read
    auto addText = [&open](std::string_view text, bool cdata) {
        // Text outside every element is left out, as are texts of nothing but white space.
        if (open.size() > 1 && !text.empty() && (cdata || !onlySpace(text))) {
            auto node = std::make_unique<TiXmlText>(cdata ? std::string(text) : decoded(text));
            node->SetCDATA(cdata);
            open.back()->LinkEndChild(node.release());
        }
    };
    std::string why = WalkXmlMarkup(xml, [&](const XmlMarkupPiece& piece) -> std::string {
        using Kind = XmlMarkupPiece::Kind;
        if (piece.kind == Kind::Text || piece.kind == Kind::Section) {
            addText(piece.name, piece.kind == Kind::Section);
            return {};
        }
        const std::string name(piece.name);
        if (piece.kind == Kind::End) {
            if (open.size() == 1 || open.back()->ValueStr() != name) {
                return "the closing tag </" + name + "> does not match";
            }
            if (piece.extra) {
                return "a closing tag </" + name + "> with more than its name";
            }
            open.pop_back();
            return {};
        }
        if (!isName(name)) {
            return "the tag name <" + name + "> is no XML name";
        }
        if (open.size() > maxDepth) { // the new element would lie below the bound
            return "elements nested too deeply";
        }
        auto element = std::make_unique<TiXmlElement>(name);
        if (std::string bad = readAttributes(*element, piece.body, names); !bad.empty()) {
            return bad;
        }
        TiXmlNode* added = open.back()->LinkEndChild(element.release());
        if (!piece.selfClosing) {
            open.push_back(added);
        }
        return {};
    });
    if (why.empty() && open.size() > 1) {
        why = "the element <" + std::string(open.back()->ValueStr()) + "> is not closed";
    }
    if (why.empty() && doc.FirstChildElement() == nullptr) {
        why = "no element";
    }
    if (!why.empty()) {
        doc.Clear();
    }
    return why;
}

} // namespace quorlen
