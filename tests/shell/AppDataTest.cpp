/*
 * Exercises the settings file that CAppData saves and reloads: its element names and order, UTF-8
 * text with CRLF line ends, a full round trip, the embedded default, and how varied or faulty
 * files are read. A RecordingNotifier swapped in by the fixture captures message boxes, so a test
 * can demand either silence or exactly one error box. elements() scans tags with their depth,
 * attributes and text, and snapshot() turns an instance into twelve comparable entries in file
 * order. A faulty read must take a leading run of those entries from the file and leave the rest
 * unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "shell/AppData.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The exact text the notifier must receive, once, for any read that fails.
const std::string kErrorBox = "配置文件错误!";

// The 25 element names expected at depth 2 of a saved file, in this order. The reader matches them
// exactly, and any other spelling of one of them, even m_bgHeight for m_bgHeiht, is a read fault.
const std::vector<std::string> kMemberNames = {
    "m_LanguageList",
    "m_LanguageFileName",
    "m_SubTitleText",
    "m_SubTitleSize",
    "m_InputLogoTextContent",
    "m_InputLogo.lfHeight",
    "m_InputLogo.lfWidth",
    "m_InputLogo.lfEscapement",
    "m_InputLogo.lfOrientation",
    "m_InputLogo.lfWeight",
    "m_InputLogo.lfItalic",
    "m_InputLogo.lfUnderline",
    "m_InputLogo.lfStrikeOut",
    "m_InputLogo.lfCharSet",
    "m_InputLogo.lfOutPrecision",
    "m_InputLogo.lfClipPrecision",
    "m_InputLogo.lfQuality",
    "m_InputLogo.lfPitchAndFamily",
    "m_InputLogo.lfFaceName",
    "m_InputColor",
    "m_bgPaths",
    "m_bgStartX",
    "m_bgStartY",
    "m_bgWidth",
    "m_bgHeiht",
};

// One opening tag as elements() sees it; text is empty when another tag follows at once.
struct Element {
    int depth;
    std::string name;
    std::string attributes;
    std::string text; // character data directly after the opening tag
};

// Opening tags of an XML text with their nesting depth (0 for the outermost element).
std::vector<Element> elements(const std::string& xml) {
    std::vector<Element> out;
    int depth = 0;
    std::size_t pos = 0;
    // Processing instructions and DOCTYPE are skipped, a closing tag lowers the depth, and a
    // self-closing tag does not raise it. For example, "<a><b x="1">t</b><c/></a>" gives a at
    // depth 0, b at depth 1 with attributes x="1" and text t, and c at depth 1.
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        const std::size_t end = xml.find('>', pos);
        // A '<' with no '>' after it ends the scan, so a cut document yields only its complete
        // tags.
        if (end == std::string::npos) {
            break;
        }
        const std::string tag = xml.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') {
            continue;
        }
        if (tag[0] == '/') {
            --depth;
            continue;
        }
        const std::size_t space = tag.find(' ');
        // The text runs to the next '<', or to the end of the input if there is none.
        Element e{depth, tag.substr(0, space), space == std::string::npos ? "" : tag.substr(space + 1),
                  xml.substr(pos, xml.find('<', pos) - pos)};
        out.push_back(e);
        if (tag.back() != '/') {
            ++depth;
        }
    }
    return out;
}

// Returns an empty text when the resource is missing, which the first assertion of
// EmbeddedDefaultLoads rejects.
std::string embeddedDefault() {
    const auto res = FindEmbeddedResource(569, "XML");
    return res ? std::string(reinterpret_cast<const char*>(res->data()), res->size()) : std::string();
}

// The document with another archive library version in its header.
std::string withArchiveVersion(std::string text, const std::string& version) {
    // Replaces the value of the archive's version attribute, so version="15" becomes, for example,
    // version="99". The text must contain the signature attribute.
    const std::string key = "signature=\"serialization::archive\" version=\"";
    const std::size_t start = text.find(key) + key.size();
    return text.replace(start, text.find('"', start) - start, version);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

class AppDataTest : public test::DataHomeTest {
protected:
    // SetUiNotifier returns the notifier it replaces, which is kept so TearDown can put it back.
    void SetUp() override { m_previous = SetUiNotifier(m_notifier); }
    void TearDown() override { SetUiNotifier(m_previous); }

    static void writeDocument(const std::string& text) { WriteBytes(CAppData::FilePath(), text); }

    // An instance read from the embedded default, then given values of its own in every member.
    static std::unique_ptr<CAppData> filledInstance(const std::string& tag) {
        // Reloads from the default first, because no setter here sets the language lists. Every
        // other value carries the tag, so instances made with "A-" and "B-" differ in each member
        // they set.
        writeDocument(embeddedDefault());
        auto data = std::make_unique<CAppData>();
        data->Reload();
        data->SetSubTitleText(tag + "字幕");
        data->SetSubTitleSize(tag + "size");
        data->SetInputLogoTextContent(tag + "标志");
        CAppData::LogoFont font;
        font.lfHeight = 11;
        font.SetFaceName(tag + "face");
        data->SetInputLogo(font);
        data->SetInputColor(111);
        // The background lists go to slot 1 of wall 2, the only pair snapshot() reads.
        data->SetBgInfo({tag + "p"}, 1, 2, {tag + "x"}, {tag + "y"}, {tag + "w"}, {tag + "h"});
        return data;
    }

    // Every member of the instance, in file order, as comparable text.
    static std::vector<std::vector<std::string>> snapshot(const CAppData& d) {
        // Twelve entries in file order: two language lists, three texts, the font as height and
        // face name, the colour, and the five background lists of slot 1, wall 2. The taken counts
        // in ReadErrorsKeepMembersBeforeTheFault index these entries, not the 25 elements of the
        // file.
        const CAppData::LogoFont font = d.GetInputLogo();
        return {d.GetLanguageList(),
                d.GetLanguageFileNames(),
                {d.GetSubTitleText()},
                {d.GetSubTitleSize()},
                {d.GetInputLogoTextContent()},
                {std::to_string(font.lfHeight), font.GetFaceName()},
                {std::to_string(d.GetInputColor())},
                d.GetBgPaths(1, 2),
                d.GetBgStartX(1, 2),
                d.GetBgStartY(1, 2),
                d.GetBgWidth(1, 2),
                d.GetBgHeight(1, 2)};
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<UiNotifier> m_previous;
};

TEST_F(AppDataTest, WritesMembersUnderTheirNamesInFileOrder) {
    filledInstance("A-")->Save();
    const std::string text = ReadBytes(CAppData::FilePath());

    // rfind with position 0 only checks whether the text starts with this prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                         "<!DOCTYPE boost_serialization>\r\n"
                         "<boost_serialization signature=\"serialization::archive\" version=\"",
                         0),
              0u);

    const std::vector<Element> all = elements(text);
    ASSERT_GE(all.size(), 2u);
    // all[0] is boost_serialization, because the declaration and DOCTYPE are skipped, so all[1] is
    // the saved object.
    EXPECT_EQ(all[1].depth, 1);
    EXPECT_EQ(all[1].name, "appData");
    EXPECT_EQ(all[1].attributes, "class_id=\"0\" tracking_level=\"0\" version=\"0\"");

    std::vector<Element> members;
    for (const Element& e : all) {
        if (e.depth == 2) {
            members.push_back(e);
        }
    }
    std::vector<std::string> names;
    for (const Element& e : members) {
        names.push_back(e.name);
    }
    EXPECT_EQ(names, kMemberNames);

    // Class information appears once, on the first list of the file.
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members[0].attributes, "class_id=\"1\" tracking_level=\"0\" version=\"0\"");
    int withClassInfo = 0;
    for (const Element& e : all) {
        withClassInfo += e.attributes.find("class_id") != std::string::npos ? 1 : 0;
    }
    // Two elements carry class information: the object itself (class_id 0) and the first list
    // (class_id 1). Later lists of the same type repeat none.
    EXPECT_EQ(withClassInfo, 2);

    // Face name: a count of 32 and 32 character codes; background tables: 6 walls of 2 lists each.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Element& e = all[i];
        // The face name is saved as a fixed count of 32 codes, whatever its length, with one item
        // element per code.
        if (e.name == "m_InputLogo.lfFaceName") {
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1].name, "count");
            EXPECT_EQ(all[i + 1].text, "32");
            int items = 0;
            for (std::size_t j = i + 1; j < all.size() && all[j].depth > e.depth; ++j) {
                items += all[j].name == "item" ? 1 : 0;
            }
            EXPECT_EQ(items, 32);
            EXPECT_EQ(all[i + 2].text, "65"); // 'A' of "A-face"
        }
        // The height table holds 6 walls, and each wall item starts with a count of 2 slots.
        if (e.name == "m_bgHeiht") {
            EXPECT_EQ(all[i + 1].text, "6");
            int walls = 0;
            for (std::size_t j = i + 1; j < all.size() && all[j].depth > e.depth; ++j) {
                if (all[j].depth == e.depth + 1 && all[j].name == "item") {
                    ++walls;
                    EXPECT_EQ(all[j + 1].name, "count");
                    EXPECT_EQ(all[j + 1].text, "2");
                }
            }
            EXPECT_EQ(walls, 6);
        }
    }
}

TEST_F(AppDataTest, FileIsUtf8WithCrLfLineEnds) {
    filledInstance("A-")->Save();
    const std::string text = ReadBytes(CAppData::FilePath());
    ASSERT_FALSE(text.empty());
    // The first language of the default is written as raw UTF-8, not as a character reference.
    EXPECT_NE(text.find("<item>中文</item>\r\n"), std::string::npos);
    // Every LF must follow a CR and every CR must precede an LF, so no line end is bare.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
}

TEST_F(AppDataTest, RoundTripKeepsEveryMember) {
    auto original = filledInstance("A-");
    // These values stress the writer and reader: a newline and all five XML special characters,
    // negative and 255 font fields, a CJK face name, a negative colour, and slot 0 of wall 5,
    // which snapshot() does not cover.
    original->SetSubTitleText("第一行\n第二行 <&>\"'");
    CAppData::LogoFont font;
    font.lfHeight = -32;
    font.lfWidth = 7;
    font.lfEscapement = 900;
    font.lfOrientation = -900;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfUnderline = 1;
    font.lfStrikeOut = 1;
    font.lfCharSet = 134;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 5;
    font.lfPitchAndFamily = 255;
    font.SetFaceName("宋体");
    original->SetInputLogo(font);
    original->SetInputColor(-2);
    original->SetBgInfo({"/图片/一.png", "/图片/二.png"}, 0, 5, {"0", "1920"}, {"0", "0"}, {"1920", "1920"},
                        {"1080", "1080"});
    original->Save();

    CAppData read;
    read.Reload();
    // A good file reads without any message box.
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_EQ(snapshot(read), snapshot(*original));
    EXPECT_EQ(read.GetInputLogo(), font);
    EXPECT_EQ(read.GetInputLogo().GetFaceName(), "宋体");
    EXPECT_EQ(read.GetBgPaths(0, 5), (std::vector<std::string>{"/图片/一.png", "/图片/二.png"}));
    EXPECT_EQ(read.GetBgStartX(0, 5), (std::vector<std::string>{"0", "1920"}));
    EXPECT_EQ(read.GetBgHeight(0, 5), (std::vector<std::string>{"1080", "1080"}));
}

TEST_F(AppDataTest, EmbeddedDefaultLoads) {
    const std::string document = embeddedDefault();
    ASSERT_FALSE(document.empty());
    // The embedded default carries archive version 15 and CRLF line ends, like the files Save
    // writes.
    EXPECT_NE(document.find("version=\"15\""), std::string::npos);
    EXPECT_NE(document.find(">\r\n"), std::string::npos);
    writeDocument(document);

    CAppData data;
    data.Reload();
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_EQ(data.GetLanguageList(), (std::vector<std::string>{"中文", "英文", "繁体", "俄语"}));
    EXPECT_EQ(data.GetLanguageFileNames(), (std::vector<std::string>{"CHN", "ENG", "FANTI", "EYU"}));
    EXPECT_EQ(data.GetSubTitleText(), "fxgdfgfdg");
    EXPECT_EQ(data.GetSubTitleSize(), "864x192");
    EXPECT_EQ(data.GetInputLogoTextContent(), "");
    EXPECT_FALSE(data.GetInputLogo().GetFaceName().empty());
    EXPECT_NE(data.GetInputLogo().lfHeight, 0);
    // Every slot of every wall starts empty in the default.
    for (int wall = 0; wall < CAppData::kWallCount; ++wall) {
        for (int slot = 0; slot < CAppData::kSlotCount; ++slot) {
            EXPECT_TRUE(data.GetBgPaths(slot, wall).empty());
            EXPECT_TRUE(data.GetBgHeight(slot, wall).empty());
        }
    }
}

TEST_F(AppDataTest, MissingFileLeavesContentsAndSaysNothing) {
    auto data = filledInstance("A-");
    const auto before = snapshot(*data);
    // With the file gone, Reload keeps every value set before and shows no box.
    std::filesystem::remove(CAppData::FilePath());
    data->Reload();
    EXPECT_EQ(snapshot(*data), before);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

// Variations of a good document that still read whole and silently.
TEST_F(AppDataTest, ToleratedVariationsReadWhole) {
    filledInstance("B-")->Save();
    const std::string good = ReadBytes(CAppData::FilePath());
    CAppData reference;
    // reference holds the values the unchanged file reads to; each variant must read to the same
    // values without a box.
    reference.Reload();

    // The cut case keeps the document through the object's closing tag and line end, dropping the
    // closing tag of boost_serialization.
    const std::string rootClose = "</appData>\r\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"root named otherwise",
         replaceAll(replaceAll(good, "<appData ", "<settings "), "</appData>", "</settings>")},
        {"cut after the root", good.substr(0, good.find(rootClose) + rootClose.size())},
        {"LF line ends", replaceAll(good, "\r\n", "\n")},
    };
    // The root element's name is not checked, anything after its closing tag is ignored, and bare
    // LF line ends are read like CRLF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_notifier->Clear();
        writeDocument(c.text);
        CAppData data;
        data.Reload();
        EXPECT_TRUE(m_notifier->Texts().empty());
        EXPECT_EQ(snapshot(data), snapshot(reference));
    }
}

// A faulty file shows the box once; members before the fault are taken, the others keep their values.
TEST_F(AppDataTest, ReadErrorsKeepMembersBeforeTheFault) {
    filledInstance("A-")->Save();
    const std::string docA = ReadBytes(CAppData::FilePath());
    // docB differs from docA in the tag prefix, the first language, the colour and the font
    // height, so most entries show which file they came from.
    std::string docB = replaceAll(docA, "A-", "B-");
    docB = replaceAll(docB, "中文", "汉语");
    docB = replaceAll(docB, "<m_InputColor>111<", "<m_InputColor>222<");
    docB = replaceAll(docB, "<m_InputLogo.lfHeight>11<", "<m_InputLogo.lfHeight>22<");
    ASSERT_NE(docA, docB);

    // Renames both the opening and the closing tag of one element.
    const auto renamed = [&](const std::string& from, const std::string& to) {
        return replaceAll(replaceAll(docB, "<" + from + ">", "<" + to + ">"), "</" + from + ">",
                          "</" + to + ">");
    };
    struct Case {
        const char* name;
        std::string text;
        std::size_t taken; // members read from the faulty file, in file order
    } cases[] = {
        {"second member renamed", renamed("m_LanguageFileName", "m_LanguageFileNames"), 1},
        {"m_bgHeight in place of m_bgHeiht", renamed("m_bgHeiht", "m_bgHeight"), 11},
        {"opening tag renamed only", replaceAll(docB, "<m_bgHeiht>", "<m_bgHeight>"), 11},
        {"closing tag renamed only", replaceAll(docB, "</m_bgHeiht>", "</m_bgHeight>"), 11},
        {"font field renamed", renamed("m_InputLogo.lfWeight", "m_InputLogo.lfWeigth"), 5},
        {"cut inside m_SubTitleSize", docB.substr(0, docB.find("<m_SubTitleSize>") + 18), 3},
        {"forged list count", replaceAll(docB, "<count>4</count>", "<count>4000000000</count>"), 0},
        {"too many walls", replaceAll(docB, "<count>6</count>", "<count>7</count>"), 7},
        {"face name longer than 32", replaceAll(docB, "<count>32</count>", "<count>33</count>"), 5},
        {"number that is no number", replaceAll(docB, "<m_InputColor>222<", "<m_InputColor>red<"), 6},
        {"newer archive version", withArchiveVersion(docB, "99"), 0},
        {"archive version that is no number", withArchiveVersion(docB, "x"), 0},
        {"no XML at all", "AppData", 0},
        {"empty file", "", 0},
    };
    // Taken counts index snapshot() entries. Renaming lfWeight keeps 5, because the font counts as
    // one entry and its earlier lfHeight is dropped with it. Changing every count of 6 breaks
    // m_bgPaths first, which is entry 7. Cutting 18 characters past the start of <m_SubTitleSize>
    // keeps two characters of its value and 3 entries. A damaged header, or no XML at all, takes
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // data is read from docA first and fromB from docB, so before and after hold the two
        // values each entry may end with.
        writeDocument(docA);
        CAppData data;
        data.Reload();
        const auto before = snapshot(data);
        writeDocument(docB);
        CAppData fromB;
        fromB.Reload();
        const auto after = snapshot(fromB);
        // If the two snapshots were equal, the per-entry check below could not tell which file an
        // entry came from.
        ASSERT_NE(before, after);
        // Cleared after the good reads, so only the boxes of the faulty read are counted.
        m_notifier->Clear();

        writeDocument(c.text);
        data.Reload();
        ASSERT_EQ(m_notifier->Texts(), std::vector<std::string>{kErrorBox});
        const auto got = snapshot(data);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], i < c.taken ? after[i] : before[i]) << "member " << i;
        }
    }
}

TEST_F(AppDataTest, SetBgInfoReplacesOnlyItsWallAndSlot) {
    CAppData data;
    // The first index is the slot (0-1) and the second the wall (0-5); each call replaces the five
    // lists of that one pair.
    data.SetBgInfo({"a.png"}, 0, 2, {"1"}, {"2"}, {"3"}, {"4"});
    data.SetBgInfo({"b.png", "c.png"}, 1, 2, {"5", "6"}, {"7", "8"}, {"9", "10"}, {"11", "12"});

    EXPECT_EQ(data.GetBgPaths(0, 2), std::vector<std::string>{"a.png"});
    EXPECT_EQ(data.GetBgStartX(0, 2), std::vector<std::string>{"1"});
    EXPECT_EQ(data.GetBgStartY(0, 2), std::vector<std::string>{"2"});
    EXPECT_EQ(data.GetBgWidth(0, 2), std::vector<std::string>{"3"});
    EXPECT_EQ(data.GetBgHeight(0, 2), std::vector<std::string>{"4"});
    EXPECT_EQ(data.GetBgPaths(1, 2), (std::vector<std::string>{"b.png", "c.png"}));
    EXPECT_EQ(data.GetBgHeight(1, 2), (std::vector<std::string>{"11", "12"}));
    // Slot 1 of wall 3 was never set, so it reads as empty.
    EXPECT_TRUE(data.GetBgPaths(1, 3).empty());

    // Indexes outside 0-1 / 0-5 change nothing and read as empty.
    const int outside[][2] = {{2, 0}, {-1, 0}, {0, 6}, {0, -1}};
    for (const auto& idx : outside) {
        // Out-of-range calls must not land on any valid pair; the check at the end shows slot 0 of
        // wall 2 unchanged.
        data.SetBgInfo({"x"}, idx[0], idx[1], {"x"}, {"x"}, {"x"}, {"x"});
        EXPECT_TRUE(data.GetBgPaths(idx[0], idx[1]).empty());
    }
    EXPECT_EQ(data.GetBgPaths(0, 2), std::vector<std::string>{"a.png"});
}

TEST(AppDataLogoFontTest, FaceNameKeepsAtMost31UnitsAndWholeCharacters) {
    CAppData::LogoFont font;
    // Forty ASCII characters keep 31, and index 31 holds the terminator, so the stored name fits
    // the 32-code field.
    font.SetFaceName(std::string(40, 'A'));
    EXPECT_EQ(font.GetFaceName(), std::string(31, 'A'));
    EXPECT_EQ(font.lfFaceName[31], 0);

    // 30 units, then a character of two units that does not fit whole.
    font.SetFaceName(std::string(30, 'B') + "😀");
    // 30 units plus the two-unit character would make 32, one past the 31 allowed, so the whole
    // character is dropped rather than half of it.
    EXPECT_EQ(font.GetFaceName(), std::string(30, 'B'));

    font.SetFaceName("Noto Sans");
    EXPECT_EQ(font.GetFaceName(), "Noto Sans");
}

} // namespace
} // namespace quorlen
