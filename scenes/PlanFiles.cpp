/*
 * Reads and writes the plan tree and the per-plan command files. The plan tree is a TinyXML
 * document of nested "Item" elements with GBK text and per-item attributes. Each command file is a
 * Boost wide XML archive holding a count followed by that many commands. Both readers cap file
 * size and nesting depth and report failure through their results; the tree loader parses into
 * copies and changes the tree only on success. Saving the tree formats the document, checks that a
 * fresh tree reads it back, and only then replaces the file.
 */
#include "scenes/PlanFiles.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>

#include <climits>
#include <sstream>
#include <system_error>
#include <tinyxml.h>

#include "platform/FileReplace.h"
#include "platform/LineEnds.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/XmlTree.h"
#include "scenes/ThirdPartyDevice.h"
#include "shell/WideXmlArchive.h"

namespace fs = std::filesystem;
namespace bs = boost::serialization;

namespace boost::serialization {

// The tag names and their order are the file format. load reads them in this same order, so
// changing either breaks existing files. Text fields go through wide strings because the archive
// is a wide one.
template <class Archive> void save(Archive& ar, const quorlen::CPlanCommdInfo& c, unsigned /*version*/) {
    using quorlen::Utf8ToWide;
    const std::wstring name = Utf8ToWide(c.m_commandName);
    const std::wstring type = Utf8ToWide(c.m_funcType);
    const std::wstring content = Utf8ToWide(c.m_commandContent);
    const std::wstring device = Utf8ToWide(c.m_controlDev);
    ar << make_nvp("m_planID", c.m_planID);
    ar << make_nvp("m_commandName", name);
    ar << make_nvp("m_funcType", type);
    ar << make_nvp("m_Enable", c.m_Enable);
    ar << make_nvp("m_commandContent", content);
    ar << make_nvp("m_controlDev", device);
    ar << make_nvp("m_delayTime", c.m_delayTime);
}

// Text is read into wide strings and converted to UTF-8 only after every field has been read.
template <class Archive> void load(Archive& ar, quorlen::CPlanCommdInfo& c, unsigned /*version*/) {
    std::wstring name, type, content, device;
    ar >> make_nvp("m_planID", c.m_planID);
    ar >> make_nvp("m_commandName", name);
    ar >> make_nvp("m_funcType", type);
    ar >> make_nvp("m_Enable", c.m_Enable);
    ar >> make_nvp("m_commandContent", content);
    ar >> make_nvp("m_controlDev", device);
    ar >> make_nvp("m_delayTime", c.m_delayTime);
    using quorlen::WideToUtf8;
    c.m_commandName = WideToUtf8(name);
    c.m_funcType = WideToUtf8(type);
    c.m_commandContent = WideToUtf8(content);
    c.m_controlDev = WideToUtf8(device);
}

} // namespace boost::serialization

// Lets the separate save and load templates above serve together as the type's serialization.
BOOST_SERIALIZATION_SPLIT_FREE(quorlen::CPlanCommdInfo)

namespace quorlen {

namespace {

// 16 << 20 is 16,777,216 bytes, the 16 MiB named in the tree loader's message.
constexpr std::uintmax_t kMaxPlanFileSize = 16u << 20;

int ToInt(long long value) {
    // Out-of-range values saturate: 3,000,000,000 becomes 2,147,483,647.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// False when the tree nests deeper than a file may, or a name cannot be written as GBK.
bool WriteItem(TiXmlNode& parent, const PlanTreeItem& item, const PlanAttributeMap& attributes, int depth) {
    // Top-level items start at depth 1, so kMaxPlanTreeDepth levels are allowed.
    if (depth > kMaxPlanTreeDepth) {
        return false;
    }
    TiXmlElement element("Item");
    element.SetAttribute("Title", Utf8ToGbk(item.label));
    if (const auto found = attributes.find(item.id); found != attributes.end()) {
        // Every attribute other than the Title written from the label, ID included, comes from the
        // item's attribute map.
        for (const auto& [name, value] : found->second) {
            const std::optional<std::string> gbkName = Utf8ToGbkChecked(name);
            // A name with no checked GBK form, or an empty one, refuses the whole write.
            if (!gbkName || gbkName->empty()) {
                return false;
            }
            element.SetAttribute(*gbkName, Utf8ToGbk(value));
        }
    }
    TiXmlNode* added = parent.InsertEndChild(element);
    for (const PlanTreeItem& child : item.children) {
        // A refusal anywhere below ends the whole write.
        if (!WriteItem(*added, child, attributes, depth + 1)) {
            return false;
        }
    }
    return true;
}

// False when the items nest deeper than a file may (the whole file is then refused).
bool LoadItem(const TiXmlElement& element, std::vector<PlanTreeItem>& siblings, PlanAttributeMap& attributes,
              int depth) {
    if (depth > kMaxPlanTreeDepth) {
        return false;
    }
    const char* id = element.Attribute("ID");
    const char* title = element.Attribute("Title");
    if (id == nullptr || title == nullptr) {
        return true; // dropped with everything nested in it
    }
    PlanAttributes entry;
    // Every attribute, ID and Title included, goes into the entry.
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
        // A name that is not GBK would be written back with replacement characters, which no XML name
        // may hold, and the whole file would no longer read: such an attribute is left out.
        if (std::optional<std::string> name = GbkToUtf8Checked(a->Name())) {
            entry[std::move(*name)] = GbkToUtf8(a->Value());
        }
    }
    PlanTreeItem item;
    item.id = ToInt(DecimalValue(id));
    item.label = GbkToUtf8(title);
    // Entries are keyed by the parsed id, so a later item with the same id replaces the earlier
    // entry.
    attributes[item.id] = std::move(entry);
    // Children are collected before the item is pushed, so each level keeps document order.
    for (const TiXmlElement* child = element.FirstChildElement("Item"); child != nullptr;
         child = child->NextSiblingElement("Item")) {
        if (!LoadItem(*child, item.children, attributes, depth + 1)) {
            return false;
        }
    }
    siblings.push_back(std::move(item));
    return true;
}

PlanTreeLoad notRead(const std::string& why) {
    // The reason follows the fixed kPlanTreeNotRead text on its own line.
    return {false, std::string(kPlanTreeNotRead) + "\n" + why};
}

PlanCommandList ParseWithName(std::string_view bytes, const char* commandName) {
    PlanCommandList list;
    ReadWideXml(bytes, [&](auto& ar, std::wistream&) {
        std::int32_t count = 0;
        // A negative count reads no command.
        ar >> bs::make_nvp("plansNum", count);
        // One by one: a forged count cannot make the reader allocate ahead of the file.
        for (std::int32_t i = 0; i < count; ++i) {
            CPlanCommdInfo command;
            ar >> bs::make_nvp(commandName, command);
            list.commands.push_back(std::move(command));
        }
    });
    return list;
}

} // namespace

std::string ParsePlanTreeText(TiXmlDocument& doc, std::string_view bytes) {
    // A UTF-8 mark would otherwise stand before the declaration; the texts are read as GBK all the same.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    // "XML" and "Items" hold the items.
    return ReadXmlTree(doc, bytes, kMaxPlanTreeDepth + 2);
}

PlanTreeLoad CTreeCtrlXML::LoadFromBytes(std::string_view bytes) {
    const std::string why = loadBytes(bytes);
    return why.empty() ? PlanTreeLoad{true, {}} : notRead(why);
}

std::string CTreeCtrlXML::loadBytes(std::string_view bytes) {
    TiXmlDocument doc;
    if (std::string why = ParsePlanTreeText(doc, bytes); !why.empty()) {
        return why;
    }
    const TiXmlElement* root = doc.FirstChildElement("XML");
    if (root == nullptr) {
        return "no XML root element";
    }
    std::vector<PlanTreeItem> loaded;
    // Works on copies, so a failed load leaves the current items and attributes as they were.
    PlanAttributeMap attributes = m_attributes;
    if (const TiXmlElement* items = root->FirstChildElement("Items")) {
        for (const TiXmlElement* item = items->FirstChildElement("Item"); item != nullptr;
             item = item->NextSiblingElement("Item")) {
            if (!LoadItem(*item, loaded, attributes, 1)) {
                return "elements nested too deeply";
            }
        }
    }
    const bool wasEmpty = m_items.empty();
    for (PlanTreeItem& item : loaded) {
        // Loaded items are appended after any items already in the tree.
        m_items.push_back(std::move(item));
    }
    if (wasEmpty && !m_items.empty()) {
        // Only a tree that was empty before gets its first item expanded.
        m_items.front().expanded = true;
    }
    m_attributes = std::move(attributes);
    return {};
}

PlanTreeLoad CTreeCtrlXML::LoadFromXml(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        // A missing file yields a default result, not a notRead message.
        return {};
    }
    const std::optional<std::string> bytes = ReadFileBytes(file, kMaxPlanFileSize);
    if (!bytes) {
        return notRead(file.string() + ": the file could not be read or is larger than 16 MiB");
    }
    const std::string why = loadBytes(*bytes);
    return why.empty() ? PlanTreeLoad{true, {}} : notRead(file.string() + ": " + why);
}

std::optional<std::string> CTreeCtrlXML::FormatXml() const {
    TiXmlDocument doc;
    // The declaration names gb2312, the encoding the writer's text is converted to.
    doc.InsertEndChild(TiXmlDeclaration("1.0", "gb2312", "yes"));
    TiXmlNode* root = doc.InsertEndChild(TiXmlElement("XML"));
    TiXmlNode* items = root->InsertEndChild(TiXmlElement("Items"));
    for (const PlanTreeItem& item : m_items) {
        if (!WriteItem(*items, item, m_attributes, 1)) {
            return std::nullopt;
        }
    }
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return printer.Str();
}

bool CTreeCtrlXML::SaveToXml(const fs::path& file) const {
    const std::optional<std::string> bytes = FormatXml();
    // Only what reads back replaces the file: otherwise every plan would be lost at the next start.
    if (!bytes || !CTreeCtrlXML().LoadFromBytes(*bytes)) {
        return false;
    }
    // Parent folders are created first; false from either step means the file was not replaced.
    return CreateParentFolders(file) && ReplaceFileBytes(file, *bytes);
}

fs::path PlansFolder() {
    return ProgramDataFolder() / "plans";
}

fs::path PlanTreePath() {
    return PlansFolder() / "tree.xml";
}

fs::path PlanCommandPath(int planId) {
    // Plan 7 becomes "7Plan.xml" in the plans folder.
    return PlansFolder() / (std::to_string(planId) + "Plan.xml");
}

PlanCommandList ParsePlanCommands(std::string_view bytes) {
    // Written files name the commands "planInfo"; older writers said "plan". The archive checks the
    // names of closing tags, so the second name gets its own pass.
    for (const char* name : {"planInfo", "plan"}) {
        try {
            return ParseWithName(bytes, name);
        } catch (const boost::archive::xml_archive_exception&) {
            continue; // a closing tag named otherwise: the other name may fit
        } catch (const std::exception&) {
            // Any other failure stops without trying the remaining name.
            break;
        }
    }
    // When both passes fail, the result matches that of an unreadable file: no commands and the
    // second member true.
    return {{}, true};
}

PlanCommandList LoadPlanCommands(int planId) {
    const fs::path file = PlanCommandPath(planId);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        // A missing file gives an empty default list, not that failure result.
        return {};
    }
    const std::optional<std::string> bytes = ReadFileBytes(file, kMaxPlanFileSize);
    if (!bytes) {
        return {{}, true};
    }
    return ParsePlanCommands(*bytes);
}

std::string FormatPlanCommands(const std::vector<CPlanCommdInfo>& commands) {
    std::wostringstream out;
    {
        // The inner scope ends the archive, which completes the XML, before the stream's text is
        // taken.
        boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
        const auto count = static_cast<std::int32_t>(commands.size());
        ar << bs::make_nvp("plansNum", count);
        for (const CPlanCommdInfo& command : commands) {
            ar << bs::make_nvp("planInfo", command);
        }
    }
    // The wide text is converted to UTF-8, with CRLF line ends.
    return LfToCrLf(WideToUtf8(out.str()));
}

bool SavePlanCommands(int planId, const std::vector<CPlanCommdInfo>& commands) {
    const fs::path path = PlanCommandPath(planId);
    // Archive exceptions become false before any file is touched.
    try {
        const std::string bytes = FormatPlanCommands(commands);
        return CreateParentFolders(path) && ReplaceFileBytes(path, bytes);
    } catch (const std::exception&) {
        return false;
    }
}

void DeletePlanFile(int planId) {
    std::error_code ec;
    // The error code absorbs a missing file.
    fs::remove(PlanCommandPath(planId), ec);
}

CPlanCommdInfo CommandFromRow(int planId, const std::string& name, const std::string& type,
                              const std::string& enabled, const std::string& content,
                              const std::string& device, const std::string& delay) {
    CPlanCommdInfo c;
    c.m_planID = planId;
    c.m_commandName = name;
    c.m_funcType = type;
    // Only an exact match with kEnabledText enables the command; anything else gives 0.
    c.m_Enable = enabled == kEnabledText ? 1 : 0;
    c.m_commandContent = content;
    c.m_controlDev = device;
    // The delay text goes through DecimalValue and is clamped to int.
    c.m_delayTime = ToInt(DecimalValue(delay));
    return c;
}

std::vector<std::string> SplitString(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // "a::b" with ':' gives "a", "" and "b". Empty text gives one empty piece, and a trailing
    // separator gives a trailing empty piece.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

int AttributeNumber(const PlanAttributes& entry, const char* name) {
    const auto found = entry.find(name);
    // A missing attribute reads as 0.
    return found == entry.end() ? 0 : ToInt(DecimalValue(found->second));
}

bool AttributeIs(const PlanAttributes& entry, const char* name, std::string_view value) {
    const auto found = entry.find(name);
    // Uses an exact, case-sensitive comparison; a missing attribute gives false.
    return found != entry.end() && found->second == value;
}

bool AttributeTime(const PlanAttributes& entry, const char* name, int& h, int& m, int& s) {
    const auto found = entry.find(name);
    if (found == entry.end()) {
        return false;
    }
    const std::vector<std::string> pieces = SplitString(found->second, ':');
    // Exactly three pieces are needed, each passed through DecimalValue and clamped. "8:30" splits
    // into two and fails, leaving h, m and s untouched.
    if (pieces.size() != 3) {
        return false;
    }
    h = ToInt(DecimalValue(pieces[0]));
    m = ToInt(DecimalValue(pieces[1]));
    s = ToInt(DecimalValue(pieces[2]));
    return true;
}

} // namespace quorlen
