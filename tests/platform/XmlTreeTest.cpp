// The tree reader used instead of TinyXML's parser: what it builds, the depth bound it keeps on any
// text, and what it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tinyxml.h>

#include "platform/XmlTree.h"
#include "support/RepeatText.h"

namespace quorlen {
namespace {

using test::Nested;
using test::Repeat;

// " a0='x' a1='x' ..." with `count` attributes.
std::string Attributes(int count) {
    // The names run a0, a1, …, so they never repeat and only the count can trip a bound: count 2
    // gives " a0='x' a1='x'".
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += " a" + std::to_string(i) + "='x'";
    }
    return out;
}

// Counts by walking the element's linked attribute list from the first.
int AttributeCount(const TiXmlElement& element) {
    int count = 0;
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
        ++count;
    }
    return count;
}

// An int copy of the bound, so kBound + 1 and kBound - 1 and comparisons with AttributeCount stay
// in int.
const int kBound = static_cast<int>(kMaxXmlAttributes);
// The exact refusal message; every over-bound case below puts the extra attribute on an element
// named Item.
const std::string kTooMany = "more than " + std::to_string(kMaxXmlAttributes) + " attributes in <Item>";

TEST(XmlTree, BuildsElementsAttributesAndTextsByteForByte) {
    const std::string xml = "\xEF\xBB\xBF" // a mark is read as text before the root and left out
                            "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?>\n"
                            "<!-- <b> --><XML a=\"1 &amp; 2\" b='&lt;&#x41;&#66;&#x0A;&unknown;&#300;'>"
                            "<Items>\n  <Item Title=\"\xD4\xA4\xB0\xB8\" \xB1\xB8\xD7\xA2=\"x\" ID=\"7\"/>"
                            "text &gt; <![CDATA[<c>&amp;]]></Items><!DOCTYPE x></XML>";
    TiXmlDocument doc;
    // A bound of 3 is just enough for XML, Items and Item.
    ASSERT_EQ(ReadXmlTree(doc, xml, 3), "");
    const TiXmlElement* root = doc.FirstChildElement("XML");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("a"), "1 & 2");
    // Numeric references are decoded (&#x41; to A, &#66; to B, &#x0A; to a newline), while the
    // unknown entity and &#300; stay as written.
    EXPECT_STREQ(root->Attribute("b"), "<AB\n&unknown;&#300;");
    const TiXmlElement* items = root->FirstChildElement("Items");
    ASSERT_NE(items, nullptr);
    const TiXmlElement* item = items->FirstChildElement("Item");
    ASSERT_NE(item, nullptr);
    // GBK bytes in attribute names and values are kept as they are, without conversion.
    EXPECT_STREQ(item->Attribute("Title"), "\xD4\xA4\xB0\xB8");
    EXPECT_STREQ(item->Attribute("\xB1\xB8\xD7\xA2"), "x");
    EXPECT_STREQ(item->FirstAttribute()->Name(), "Title"); // in the file's order
    // The self-closing Item has no children, so the text after it is its sibling.
    EXPECT_EQ(item->FirstChild(), nullptr);
    const TiXmlNode* text = item->NextSibling();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->ToText(), nullptr);
    // The text keeps its trailing space and decodes &gt;, while the CDATA section below keeps
    // &amp; undecoded.
    EXPECT_EQ(text->ValueStr(), "text > ");
    ASSERT_NE(text->NextSibling(), nullptr);
    EXPECT_EQ(text->NextSibling()->ValueStr(), "<c>&amp;");
    EXPECT_TRUE(text->NextSibling()->ToText()->CDATA());
}

// The outermost element is level 1; an empty element counts like any other.
TEST(XmlTree, KeepsItsDepthBoundWhateverTheText) {
    TiXmlDocument doc;
    // Nested(4), and Nested(3) around an empty <b/>, both reach exactly level 4 and pass.
    EXPECT_EQ(ReadXmlTree(doc, Nested(4), 4), "");
    EXPECT_EQ(ReadXmlTree(doc, Nested(3, "<b/>"), 4), "");
    EXPECT_NE(doc.FirstChildElement(), nullptr);
    const std::string tooDeep[] = {
        Nested(5),
        Nested(4, "<b/>"),
        Nested(4, "<b x='1'/>"),
        // Far past any stack, and unclosed: the reader stops at the bound, not at the end.
        Repeat("<a>", 200000),
    };
    for (const std::string& xml : tooDeep) {
        // Each refusal also clears the document, including the tree read at 715.
        EXPECT_EQ(ReadXmlTree(doc, xml, 4), "elements nested too deeply") << xml.substr(0, 80);
        EXPECT_EQ(doc.FirstChild(), nullptr);
    }
}

TEST(XmlTree, RefusesWhatIsNoTreeAndLeavesTheDocumentEmpty) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"nothing", ""},
        {"text only", "no markup"},
        {"the scan's hidden nesting", "<a>X<< \"><c><b><h\"/></a>"},
        {"mismatched closing tag", "<a><b></a></b>"},
        {"closing tag first", "</a><a>"},
        {"unclosed element", "<a><b></b>"},
        {"closing tag with attributes", "<a></a x='1'>"},
        {"unterminated tag", "<a"},
        {"unterminated value", "<a x='1>"},
        {"value without quotes", "<a x=1/>"},
        {"attribute without value", "<a x/>"},
        {"attribute twice", "<a x='1' x='2'/>"},
        {"stray slash", "<a / x='1'>"},
        {"tag without a name", "<a>< b/></a>"},
        {"tag name that is no name", "<a><1b/></a>"},
        {"attribute name that is no name", "<a 1st='1'/>"},
        {"unterminated comment", "<a><!-- </a>"},
        {"unterminated section", "<a><![CDATA[ </a>"},
        {"'>' inside an instruction", "<?pi a>b?><a/>"},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        // A tree is read first, so the empty check after a refusal shows that old content is
        // removed and not just left unchanged.
        ASSERT_EQ(ReadXmlTree(doc, "<old/>", 4), "");
        EXPECT_NE(ReadXmlTree(doc, c.xml, 4), "") << c.name;
        EXPECT_EQ(doc.FirstChild(), nullptr) << c.name;
    }
}

// TinyXML walks an element's list for every attribute it stores; the program writes ten at most.
TEST(XmlTree, ReadsAnElementUpToTheAttributeBoundAndRefusesOneMore) {
    TiXmlDocument doc;
    // Exactly kBound attributes are accepted, and in order, so the last one is a(kBound - 1).
    ASSERT_EQ(ReadXmlTree(doc, "<XML><Item" + Attributes(kBound) + "/></XML>", 4), "");
    const TiXmlElement* item = doc.FirstChildElement("XML")->FirstChildElement("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(AttributeCount(*item), kBound);
    EXPECT_EQ(item->LastAttribute()->Name(), "a" + std::to_string(kBound - 1));

    // The bound is each element's own: every one of them may reach it.
    const std::string full = "<Item" + Attributes(kBound) + "/>";
    // The root and both items each carry kBound attributes, so the bound is counted per element.
    ASSERT_EQ(ReadXmlTree(doc, "<XML" + Attributes(kBound) + ">" + full + full + "</XML>", 4), "");
    EXPECT_EQ(AttributeCount(*doc.FirstChildElement("XML")->LastChild()->ToElement()), kBound);

    // One attribute too many is refused whether the element is self-closing, has a closing tag, or
    // follows a full sibling.
    for (const std::string& xml : {"<XML><Item" + Attributes(kBound + 1) + "/></XML>",
                                   "<XML><Item" + Attributes(kBound + 1) + "></Item></XML>",
                                   "<XML>" + full + "<Item" + Attributes(kBound + 1) + "/></XML>"}) {
        EXPECT_EQ(ReadXmlTree(doc, xml, 4), kTooMany) << xml.substr(0, 80);
        EXPECT_EQ(doc.FirstChild(), nullptr);
    }
}

// 100,000 attributes on one item of the plan tree held every start for 44 s.
TEST(XmlTree, RefusesAHundredThousandAttributesOnOneItemAtOnce) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\" standalone=\"yes\" ?><XML><Items>"
                            "<Item Title=\"p\" ID=\"1\"" +
                            Attributes(100000) + "/></Items></XML>";
    TiXmlDocument doc;
    const auto start = std::chrono::steady_clock::now();
    // The Title and ID before the 100,000 attributes only add to the count; the five-second limit
    // shows the refusal comes early.
    EXPECT_EQ(ReadXmlTree(doc, xml, 4), kTooMany);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(doc.FirstChild(), nullptr);
}

// In the bound case, kBound - 1 attributes plus a0 again make exactly kBound, so the repeat is
// reported rather than the count.
TEST(XmlTree, RefusesARepeatedAttributeNameAndKeepsOtherNamesApart) {
    const struct {
        const char* name;
        std::string xml;
        std::string why;
    } cases[] = {
        {"side by side", "<a x='1' x='2'/>", "the attribute x twice in <a>"},
        {"other quotes and spaces", "<a x = \"1\"\n\tx='1'></a>", "the attribute x twice in <a>"},
        {"the first name again, last within the bound", "<Item" + Attributes(kBound - 1) + " a0='y'/>",
         "the attribute a0 twice in <Item>"},
        {"in a later element", "<r><a y='1'/><b y='1' z='2' y='3'/></r>", "the attribute y twice in <b>"},
    };
    for (const auto& c : cases) {
        TiXmlDocument doc;
        EXPECT_EQ(ReadXmlTree(doc, c.xml, 4), c.why) << c.name;
        EXPECT_EQ(doc.FirstChild(), nullptr) << c.name;
    }

    TiXmlDocument doc;
    // Names that differ by case, by suffix, by a dot or by one GBK byte are distinct, so all seven
    // are kept.
    ASSERT_EQ(ReadXmlTree(doc, "<a x='1' X='2' x1='3' x.1='4' xx='5' \xB1\xB8='6' \xB1\xB9='7'/>", 4), "");
    const TiXmlElement* a = doc.FirstChildElement("a");
    EXPECT_EQ(AttributeCount(*a), 7);
    EXPECT_STREQ(a->Attribute("X"), "2");
    EXPECT_STREQ(a->Attribute("\xB1\xB9"), "7");
}

} // namespace
} // namespace quorlen
