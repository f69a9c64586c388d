/*
 * Tests how files of the wide XML archive are read: each case writes bytes shaped one way into the
 * test's data home, or nothing, and reads them back with a reader that fills a Doc. Each case then
 * checks the WideXmlFile result and what the reader stored. A second test checks that a reader
 * which throws after reading makes the file Damaged but keeps what it stored, and that reading
 * from bytes lets the failure reach the caller.
 */
#include <gtest/gtest.h>

#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/TextCodec.h"
#include "shell/WideXmlArchive.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

namespace bs = boost::serialization;

// A root element "doc" holding a number and a name, as the program writes its documents.
std::string Written(int number, const std::wstring& name) {
    std::wostringstream out;
    {
        // no_codecvt keeps the archive from setting its own conversion on the stream; WideToUtf8
        // turns the wide text into bytes afterwards, once the inner scope has destroyed the
        // archive and its closing tags are written.
        boost::archive::xml_woarchive ar(out, boost::archive::no_codecvt);
        ar << bs::make_nvp("number", number) << bs::make_nvp("name", name);
    }
    return WideToUtf8(out.str());
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb"; a CR already there would not stop a
// second one.
std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

struct Doc {
    // -1 stays when the reader never stored a number, as the Damaged and Missing cases without a
    // readable number expect.
    int number = -1;
    std::wstring name;
};

class WideXmlFileTest : public test::DataHomeTest {};

TEST_F(WideXmlFileTest, EachFileShapeIsReadOrRefusedAsItsCallersExpect) {
    const std::string good = Written(42, L"\u5927\u5c4f wall");
    const std::string version = "signature=\"serialization::archive\" version=\"";
    // Points just past the opening quote of the archive's version; the next line swaps the digits
    // up to the closing quote for 999, so the header claims a later version.
    const auto at = good.find(version) + version.size();
    const std::string newer = good.substr(0, at) + "999" + good.substr(good.find('"', at));
    const struct {
        const char* what;
        std::string bytes; // nothing written when empty
        WideXmlFile expected;
        int number; // what the read stored
    } cases[] = {
        {"as written", good, WideXmlFile::Read, 42},
        {"CR LF line ends", CrLf(good), WideXmlFile::Read, 42},
        {"cut after the root's elements", good.substr(0, good.rfind("</boost_serialization>")),
         WideXmlFile::Read, 42},
        {"a newer library's layout", newer, WideXmlFile::Damaged, -1},
        {"no archive", "hello", WideXmlFile::Damaged, -1},
        {"cut inside the root", good.substr(0, good.find("<name")), WideXmlFile::Damaged, 42},
        {"missing", "", WideXmlFile::Missing, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file named after its description, so no case reads another's
        // bytes; the missing case leaves its path absent.
        const auto path = m_home.Root() / (std::string(c.what) + ".xml");
        if (!c.bytes.empty()) {
            test::WriteBytes(path, c.bytes);
        }
        Doc doc;
        // A read that fails partway keeps what was stored before the failure: "cut inside the
        // root" stores 42 and still comes back Damaged.
        const WideXmlFile read = ReadWideXmlFile(path, [&doc](auto& ar, std::wistream&) {
            ar >> bs::make_nvp("number", doc.number) >> bs::make_nvp("name", doc.name);
        });
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(doc.number, c.number);
        // The name is checked only on Read, since a damaged read may stop before reaching it.
        if (read == WideXmlFile::Read) {
            EXPECT_EQ(doc.name, L"\u5927\u5c4f wall");
        }
    }
}

TEST_F(WideXmlFileTest, AReaderThatRefusesWhatItReadMakesTheFileDamaged) {
    const auto path = m_home.Root() / "doc.xml";
    test::WriteBytes(path, Written(7, L"x"));
    int number = 0;
    const WideXmlFile read = ReadWideXmlFile(path, [&number](auto& ar, std::wistream&) {
        ar >> bs::make_nvp("number", number);
        throw std::runtime_error("refused");
    });
    EXPECT_EQ(read, WideXmlFile::Damaged);
    EXPECT_EQ(number, 7) << "what the reader stored before stays";
    // From bytes the failure reaches the caller.
    EXPECT_THROW(ReadWideXml("<x/>", [](auto&, std::wistream&) {}), std::exception);
}

} // namespace
} // namespace quorlen
