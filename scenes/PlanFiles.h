#pragma once
// System plans on disk: the plan tree ("tree.xml", TinyXML, texts in GBK) with the attributes of every
// group and plan, and one command file per plan ("<id>Plan.xml", a boost wide XML archive). Both live in
// the plans folder under the program data folder, beside the external device list.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Notice.h"

class TiXmlDocument;

namespace quorlen {

// One command of a plan. Texts are UTF-8.
struct CPlanCommdInfo {
    std::int32_t m_planID = 0;
    std::string m_commandName;
    std::string m_funcType;
    std::int32_t m_Enable = 0;
    std::string m_commandContent;
    std::string m_controlDev;
    // Milliseconds before the command when the plan is run by hand; 0 or less is none.
    std::int32_t m_delayTime = 0;

    bool operator==(const CPlanCommdInfo&) const = default;
};

// Attribute name -> value of one tree item ("ID", "Title", "isGroup", "autoPoll", "timepoll",
// "isTimeCall", "timecall", "iconIndex", "vK", "wM"); names in ordinal order.
using PlanAttributes = std::map<std::string, std::string>;
// Item id -> its attributes.
using PlanAttributeMap = std::map<int, PlanAttributes>;

inline constexpr const char* kFuncTypeScene = "拼接场景调用";
inline constexpr const char* kFuncTypeCustom = "自定义命令";
inline constexpr const char* kEnabledText = "是";
inline constexpr const char* kDisabledText = "否";

// One item of the plan tree: a group or a plan, labelled, with its id.
struct PlanTreeItem {
    std::string label;
    int id = 0;
    bool expanded = false;
    std::vector<PlanTreeItem> children;
};

// Levels of items a plan tree may nest: TinyXML and the tree's readers and writers recurse once per level,
// so a deeper file is refused whole instead of overflowing the stack.
inline constexpr int kMaxPlanTreeDepth = 128;

// A plan tree file that exists but was not loaded: the tree stays as it was and the file is left alone.
inline constexpr const char* kPlanTreeNotRead = "预案树文件无法读取,预案未加载,文件保持原样!";

// What reading a tree file came to. A missing file is not read and says nothing.
struct PlanTreeLoad {
    bool read = false;
    std::string notice; // for the operator: empty, or kPlanTreeNotRead with the file and the reason
    explicit operator bool() const { return read; }
};

// Reads a tree file's text the way the loader does: one byte per character, as the file is written
// ("gb2312"), whatever its declaration or a leading UTF-8 mark says, and no deeper than a tree may
// nest (the reader stops there). Empty when it was read, otherwise why not.
std::string ParsePlanTreeText(TiXmlDocument& doc, std::string_view bytes);

// The plan tree and the map of its items' attributes, without any widget: the views show it.
class CTreeCtrlXML {
public:
    std::vector<PlanTreeItem>& Items() { return m_items; }
    const std::vector<PlanTreeItem>& Items() const { return m_items; }
    void DeleteAllItems() { m_items.clear(); }

    PlanAttributeMap GetItemAttributes() const { return m_attributes; }
    void SetItemAttributes(PlanAttributeMap attributes) { m_attributes = std::move(attributes); }

    // Appends the items of a tree file to the tree and its entries to the map. Not read (nothing changed)
    // when the file cannot be read, nests deeper than kMaxPlanTreeDepth, is not well-formed or has no "XML"
    // root; an existing file that is not read gets a notice. Attribute names that are not GBK text are
    // left out, as no file could carry them again.
    PlanTreeLoad LoadFromXml(const std::filesystem::path& file);
    PlanTreeLoad LoadFromBytes(std::string_view bytes);
    // Writes the tree with the attributes of the map. False when the file could not be written, or when
    // what would be written would not read back as this tree (a tree deeper than kMaxPlanTreeDepth, an
    // attribute name that is no XML name in GBK); the file then keeps what it held.
    bool SaveToXml(const std::filesystem::path& file) const;
    // Nothing when the tree cannot be written (see SaveToXml).
    std::optional<std::string> FormatXml() const;

private:
    // Why the bytes were not read; empty when they were.
    std::string loadBytes(std::string_view bytes);

    std::vector<PlanTreeItem> m_items;
    PlanAttributeMap m_attributes;
};

std::filesystem::path PlansFolder();
// "<plans>/tree.xml".
std::filesystem::path PlanTreePath();
// "<plans>/<id>Plan.xml".
std::filesystem::path PlanCommandPath(int planId);

// A command file that exists but is not a readable archive: the plan runs without commands.
inline constexpr const char* kPlanFileDamaged = "预案命令文件已损坏,该预案没有命令!";
// A plan file could not be written; the file keeps what it held.
inline constexpr const char* kPlanFileNotSaved = "预案文件保存失败!";
// The two as the operator is told them.
inline const Notice kPlanFileDamagedNotice =
    Notice::FromPack("DlgSystemPlan", "strFileDamaged", kPlanFileDamaged, MsgIcon::Warning);
inline const Notice kPlanFileNotSavedNotice =
    Notice::FromPack("DlgSystemPlan", "strFileNotSaved", kPlanFileNotSaved, MsgIcon::Warning);

struct PlanCommandList {
    std::vector<CPlanCommdInfo> commands;
    // The file exists but could not be read as a command list (commands is then empty).
    bool damaged = false;
};

// The commands held in the bytes of a command file; command elements may carry any name.
PlanCommandList ParsePlanCommands(std::string_view bytes);
// A missing file is a plan without commands.
PlanCommandList LoadPlanCommands(int planId);
std::string FormatPlanCommands(const std::vector<CPlanCommdInfo>& commands);
// Replaces the plan's command file, creating the plans folder. False when it could not be written.
bool SavePlanCommands(int planId, const std::vector<CPlanCommdInfo>& commands);
// Removes the plan's command file; a missing file is fine.
void DeletePlanFile(int planId);

// The record the editor stores for a row of its command list: enabled only for "是", the delay the
// decimal value of its text (0 for text that is not a number).
CPlanCommdInfo CommandFromRow(int planId, const std::string& name, const std::string& type,
                              const std::string& enabled, const std::string& content,
                              const std::string& device, const std::string& delay);

// Every piece between separators, empty ones too; a text without separators is one piece.
std::vector<std::string> SplitString(std::string_view text, char separator);
// The decimal value of an attribute, 0 when absent or not a number.
int AttributeNumber(const PlanAttributes& entry, const char* name);
// Whether the attribute is present with exactly this value.
bool AttributeIs(const PlanAttributes& entry, const char* name, std::string_view value);
// A "H:M:S" attribute split into three decimal values; false when absent or not exactly three pieces.
bool AttributeTime(const PlanAttributes& entry, const char* name, int& h, int& m, int& s);

} // namespace quorlen
