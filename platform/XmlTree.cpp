#include "platform/XmlTree.h"

#include <memory>
#include <tinyxml.h>
#include <vector>

namespace quorlen {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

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
        if (!isSpace(c)) {
            return false;
        }
    }
    return true;
}

// Reads the attributes of a start tag, `body` being what lies between its name and its '>' (a closing
// '/' taken off). Empty when they read; otherwise why not.
std::string readAttributes(TiXmlElement& element, std::string_view body) {
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (true) {
        while (i < n && isSpace(body[i])) {
            ++i;
        }
        if (i == n) {
            return {};
        }
        const std::size_t nameStart = i;
        while (i < n && !isSpace(body[i]) && body[i] != '=' && body[i] != '"' && body[i] != '\'' &&
               body[i] != '/') {
            ++i;
        }
        const std::string_view name = body.substr(nameStart, i - nameStart);
        while (i < n && isSpace(body[i])) {
            ++i;
        }
        if (!isName(name) || i == n || body[i] != '=') {
            return "a malformed attribute in <" + std::string(element.ValueStr()) + ">";
        }
        ++i;
        while (i < n && isSpace(body[i])) {
            ++i;
        }
        if (i == n || (body[i] != '"' && body[i] != '\'')) {
            return "an attribute value without quotes in <" + std::string(element.ValueStr()) + ">";
        }
        const std::size_t end = body.find(body[i], i + 1);
        if (end == std::string_view::npos) {
            return "an unterminated attribute value in <" + std::string(element.ValueStr()) + ">";
        }
        const std::string key(name);
        if (element.Attribute(key.c_str()) != nullptr) {
            return "the attribute " + key + " twice in <" + std::string(element.ValueStr()) + ">";
        }
        element.SetAttribute(key, decoded(body.substr(i + 1, end - i - 1)));
        i = end + 1;
    }
}

} // namespace

std::string ReadXmlTree(TiXmlDocument& doc, std::string_view xml, std::size_t maxDepth) {
    doc.Clear();
    // The elements open at this point, innermost last; each is owned by its parent or by the document.
    std::vector<TiXmlNode*> open{&doc};
    const std::size_t n = xml.size();
    auto fail = [&doc](std::string why) {
        doc.Clear();
        return why;
    };
    auto skipPast = [&](std::size_t from, std::string_view end) {
        const std::size_t at = xml.find(end, from);
        return at == std::string_view::npos ? n + 1 : at + end.size();
    };
    auto addText = [&](std::string_view text, bool cdata) {
        // Text outside every element is left out, as are texts of nothing but white space.
        if (open.size() > 1 && !text.empty() && (cdata || !onlySpace(text))) {
            auto node = std::make_unique<TiXmlText>(cdata ? std::string(text) : decoded(text));
            node->SetCDATA(cdata);
            open.back()->LinkEndChild(node.release());
        }
    };
    std::size_t i = 0;
    while (i < n) {
        const std::size_t lt = xml.find('<', i);
        addText(xml.substr(i, (lt == std::string_view::npos ? n : lt) - i), false);
        if (lt == std::string_view::npos) {
            break;
        }
        i = lt;
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = xml.find("]]>", i + 9);
            if (end != std::string_view::npos) {
                addText(xml.substr(i + 9, end - i - 9), true);
            }
            i = end == std::string_view::npos ? n + 1 : end + 3;
        } else if (rest.starts_with("<?")) {
            const std::size_t end = xml.find("?>", i + 2);
            if (end != std::string_view::npos && xml.find('>', i + 2) != end + 1) {
                return fail("a '>' inside a processing instruction");
            }
            i = end == std::string_view::npos ? n + 1 : end + 2;
        } else if (rest.starts_with("<!")) {
            i = skipPast(i + 2, ">");
        } else {
            const bool closing = rest.starts_with("</");
            std::size_t j = i + (closing ? 2 : 1);
            const std::size_t nameStart = j;
            while (j < n && !isSpace(xml[j]) && xml[j] != '/' && xml[j] != '>') {
                ++j;
            }
            const std::string_view name = xml.substr(nameStart, j - nameStart);
            if (name.empty()) {
                return fail("a tag without a name");
            }
            if (!isName(name)) {
                return fail("the tag name <" + std::string(name) + "> is no XML name");
            }
            const std::size_t bodyStart = j;
            std::size_t lastAt = std::string_view::npos;
            for (; j < n && xml[j] != '>'; ++j) {
                if (xml[j] == '"' || xml[j] == '\'') {
                    j = xml.find(xml[j], j + 1);
                    if (j == std::string_view::npos) {
                        return fail("an unterminated attribute value in <" + std::string(name) + ">");
                    }
                }
                if (!isSpace(xml[j])) {
                    lastAt = j;
                }
            }
            if (j >= n) {
                return fail("an unterminated tag <" + std::string(name) + ">");
            }
            const bool empty = lastAt != std::string_view::npos && xml[lastAt] == '/';
            if (closing) {
                if (open.size() == 1 || open.back()->ValueStr() != name) {
                    return fail("the closing tag </" + std::string(name) + "> does not match");
                }
                if (lastAt != std::string_view::npos) {
                    return fail("a closing tag </" + std::string(name) + "> with more than its name");
                }
                open.pop_back();
            } else {
                if (open.size() > maxDepth) { // the new element would lie below the bound
                    return fail("elements nested too deeply");
                }
                auto element = std::make_unique<TiXmlElement>(std::string(name));
                const std::size_t bodyEnd = empty ? lastAt : j;
                if (std::string why = readAttributes(*element, xml.substr(bodyStart, bodyEnd - bodyStart));
                    !why.empty()) {
                    return fail(why);
                }
                TiXmlNode* added = open.back()->LinkEndChild(element.release());
                if (!empty) {
                    open.push_back(added);
                }
            }
            i = j + 1;
        }
        if (i > n) {
            return fail("an unterminated comment, section or declaration");
        }
    }
    if (open.size() > 1) {
        return fail("the element <" + std::string(open.back()->ValueStr()) + "> is not closed");
    }
    if (doc.FirstChildElement() == nullptr) {
        return fail("no element");
    }
    return {};
}

} // namespace quorlen
