// The nesting check that runs before every XML parser: what hides elements (comments, sections,
// declarations, quoted values) and what a parser would read differently.
#include <gtest/gtest.h>

#include <string>

#include "platform/XmlNesting.h"
#include "support/RepeatText.h"

namespace quorlen {
namespace {

using test::Nested;
using test::Repeat;

TEST(XmlNesting, AcceptsWhatHidesNoElementsAndCountsOnlyRealNesting) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"text only", "no markup"},
        {"exactly the limit", Nested(4)},
        {"self-closing", "<a><b/><b x='1' /><b/></a>"},
        {"tags inside a comment", "<a><!-- <b><c><d><e> </a> --></a>"},
        {"tags inside CDATA", "<a><![CDATA[<b><c><d><e></a>]]></a>"},
        {"slash and > inside quoted values", "<a x=\"/>\" y='</a>'><b z=\"<c><d><e>\"/></a>"},
        {"declaration and instruction", "<?xml version=\"1.0\" encoding=\"gb2312\"?><?pi data?><a/>"},
        {"doctype with an internal subset", "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>"},
        {"several roots", "<a/><a></a>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckXmlNesting(c.xml, 4), "") << c.name;
    }
}

TEST(XmlNesting, RefusesDeepOrUnpairedStructureAndWhatParsersWouldReadApart) {
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"one past the limit", Nested(5)},
        // A '/' before a '>' inside a value closes nothing.
        {"slash-gt inside values", Repeat("<a x=\"/>\">", 99990)},
        // A closing tag inside a comment lowers nothing.
        {"closers in a comment", "<!--" + Repeat("</", 200000) + "-->" + Repeat("<a>", 200000)},
        {"closers in CDATA", "<r><![CDATA[" + Repeat("</r>", 10) + "]]>" + Repeat("<a>", 10) + "</r>"},
        {"mismatched closing tag", "<a><b></a></b>"},
        {"stray closing tag", "</a>"},
        {"element left open", "<a><b></b>"},
        {"tag without a name", "<a>< b></a>"},
        {"unterminated value", "<a x='1></a>"},
        {"unterminated tag", "<a"},
        {"unterminated comment", "<a><!-- </a>"},
        {"unterminated CDATA", "<a><![CDATA[ </a>"},
        // TinyXML ends a declaration at its first '>', the other parser at "?>": the elements between
        // would be seen by one and not by the other.
        {"> inside an instruction", "<?xml version='1.0' x='>'" + Repeat("<a>", 10) + "?><r/>"},
        {"unterminated instruction", "<?xml version='1.0'"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(CheckXmlNesting(c.xml, 4), "") << c.name;
    }
}

} // namespace
} // namespace quorlen
