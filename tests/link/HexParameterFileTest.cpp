// The clock-data parameter file: its exact bytes, writing "GenerateXml.xml", and reading files back.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/HexParameterFile.h"
#include "link/HexParameterXml.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

// Two sets: the first has a DeviceID holding all five XML markup characters and two blocks; the
// second has only a type, blocknum and PortID. Together they exercise escaping, self-closing
// elements and an empty version attribute in kSampleXml.
HexParameterContent SampleContent() {
    HexParameterContent c;
    c.FileID = "00516F72766E0601";
    c.FileName = "HexFile";
    c.FileDate = "2018.9.4 19:6:56";
    tagHexFile device;
    device.type = "2100";
    device.version = "V1.2";
    device.blocknum = "2";
    device.DeviceID = "QZ<1>&\"'";
    device.PortID = "-1";
    // The seven block fields follow the XML order: id, HexPara len, type and text, then HexData
    // len, type and text. A len of "600" beside a short text shows that lengths are not checked
    // against the text.
    device.blocks.push_back({"11", "3", "base16", "0A0B0C", "600", "base16", "00 11\n22\n"});
    // Empty texts are written as self-closing HexPara and HexData elements.
    device.blocks.push_back({"12", "0", "base16", "", "0", "base16", ""});
    tagHexFile ports;
    ports.type = "2100";
    ports.blocknum = "0";
    // Neither DeviceID nor version is set, so the second set is written as <DeviceID/> with
    // version="".
    ports.PortID = "1X 2X";
    c.files = {device, ports};
    return c;
}

// One element per line with tab indentation. Element text is written verbatim, including the line
// feeds inside HexData.
const char* const kSampleXml = "<?xml version=\"1.0\" encoding=\"utf8\"?>\n"
                               "<File>\n"
                               "\t<FileID>00516F72766E0601</FileID>\n"
                               "\t<FileName>HexFile</FileName>\n"
                               "\t<FileDate>2018.9.4 19:6:56</FileDate>\n"
                               "\t<HexFile type=\"2100\" version=\"V1.2\" blocknum=\"2\">\n"
                               "\t\t<DeviceID>QZ&lt;1&gt;&amp;&quot;&apos;</DeviceID>\n"
                               "\t\t<PortID>-1</PortID>\n"
                               "\t\t<FileBlock id=\"11\">\n"
                               "\t\t\t<HexPara len=\"3\" type=\"base16\">0A0B0C</HexPara>\n"
                               "\t\t\t<HexData len=\"600\" type=\"base16\">00 11\n22\n</HexData>\n"
                               "\t\t</FileBlock>\n"
                               "\t\t<FileBlock id=\"12\">\n"
                               "\t\t\t<HexPara len=\"0\" type=\"base16\"/>\n"
                               "\t\t\t<HexData len=\"0\" type=\"base16\"/>\n"
                               "\t\t</FileBlock>\n"
                               "\t</HexFile>\n"
                               "\t<HexFile type=\"2100\" version=\"\" blocknum=\"0\">\n"
                               "\t\t<DeviceID/>\n"
                               "\t\t<PortID>1X 2X</PortID>\n"
                               "\t</HexFile>\n"
                               "</File>\n";

// An empty content still writes the three header elements as self-closing ones, and no HexFile at
// all.
TEST(HexParameterXmlTest, WritesTheExactLayout) {
    EXPECT_EQ(FormatHexParameterXml(SampleContent()), kSampleXml);
    EXPECT_EQ(FormatHexParameterXml(HexParameterContent{}), "<?xml version=\"1.0\" encoding=\"utf8\"?>\n"
                                                            "<File>\n"
                                                            "\t<FileID/>\n"
                                                            "\t<FileName/>\n"
                                                            "\t<FileDate/>\n"
                                                            "</File>\n");
}

// Format then parse must return exactly the same content, so neither side trims, collapses or
// re-encodes text.
TEST(HexParameterXmlTest, EveryTextSurvivesARoundTrip) {
    HexParameterContent c = SampleContent();
    // Spaces only, line feeds at either end, markup characters and non-ASCII text.
    c.FileName = "   ";
    c.files[0].blocks[0].paraText = "\n0A 0B\n0C  \n";
    c.files[0].blocks[1].dataText = " <&> ";
    c.files[1].DeviceID = "时钟 QZKT";
    // A block whose seven fields are all empty must also come back unchanged.
    c.files[1].blocks.push_back({"", "", "", "", "", "", ""});

    HexParameterContent read;
    std::string error;
    ASSERT_TRUE(ParseHexParameterXml(FormatHexParameterXml(c), read, &error)) << error;
    EXPECT_EQ(read, c);
}

struct ReadCase {
    const char* name;
    const char* xml;
    HexParameterContent expected; // read into a content that starts as Before()
};

// gtest shows only the case name, not the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Every header field and the one set are non-empty, so each read case shows which fields a parse
// overwrites and which it keeps.
HexParameterContent Before() {
    HexParameterContent c;
    c.FileID = "old id";
    c.FileName = "old name";
    c.FileDate = "old date";
    // The five strings are type, version, blocknum, DeviceID and PortID, followed by an empty
    // block list.
    c.files.push_back({"9", "9", "9", "9", "9", {}});
    return c;
}

// The aggregate fields follow the order FileID, FileName, FileDate, files.
HexParameterContent With(const char* id, const char* name, const char* date, std::vector<tagHexFile> files) {
    return {id, name, date, std::move(files)};
}

class HexParameterReadTest : public ::testing::TestWithParam<ReadCase> {};

// Parsing into the pre-filled content must succeed and leave exactly the expected value.
TEST_P(HexParameterReadTest, ReadsTheFile) {
    HexParameterContent content = Before();
    std::string error;
    ASSERT_TRUE(ParseHexParameterXml(GetParam().xml, content, &error)) << error;
    EXPECT_EQ(content, GetParam().expected);
}

// Header elements absent from the file keep their earlier values, but the set list is always
// replaced, even by an empty one. A repeated header element keeps its last value. Elements inside
// unknown elements, and a second File element, are ignored. A comment splits no text:
// "0A<!--x-->0B" reads as "0A0B".
INSTANTIATE_TEST_SUITE_P(
    Files, HexParameterReadTest,
    ::testing::Values(
        ReadCase{"EmptyFileKeepsTheHeaderAndEmptiesTheList", "<File/>",
                 With("old id", "old name", "old date", {})},
        ReadCase{"HeaderOnlyWhereGivenLaterDuplicatesWin",
                 "<File><FileID>a</FileID><FileDate>d</FileDate><FileID>b</FileID></File>",
                 With("b", "old name", "d", {})},
        ReadCase{"HexFileWithoutAttributesIsEmpty", "<File><HexFile><PortID>-1</PortID></HexFile></File>",
                 With("old id", "old name", "old date", {{"", "", "", "", "-1", {}}})},
        ReadCase{"BlockWithoutHexDataHasEmptyData",
                 "<File><HexFile type='2100' version='v' blocknum='1'><FileBlock id='7'>"
                 "<HexPara len='1' type='base16'>AB</HexPara></FileBlock></HexFile></File>",
                 With("old id", "old name", "old date",
                      {{"2100", "v", "1", "", "", {{"7", "1", "base16", "AB", "", "", ""}}}})},
        // Numbers are not checked: the texts and the blocks are taken as they stand.
        ReadCase{
            "CommentsAndUnknownElementsAreSkippedTextsKeptAsTheyStand",
            "<?xml version=\"1.0\"?>\n<!-- <File> -->\n<File>\n"
            "  <Extra><FileID>no</FileID></Extra>\n"
            "  <HexFile blocknum=\"x\" version=\"&lt;v&gt;\" type=\"2100\" note=\"a>b\">"
            "<!-- c --><DeviceID> QZ </DeviceID><Other/>"
            "<FileBlock id=\"1\"><HexData type=\"base16\" len=\"zz\"><![CDATA[0<1]]>\n 22</HexData>"
            "<HexPara len=\"2\" type=\"base16\">0A<!--x-->0B</HexPara></FileBlock>"
            "<FileBlock id=\"2\"/></HexFile>\n"
            "  <HexFile type=\"1\" version=\"2\" blocknum=\"3\"/>\n"
            "</File>\n<File><FileID>second</FileID></File>",
            With("old id", "old name", "old date",
                 {{"2100",
                   "<v>",
                   "x",
                   " QZ ",
                   "",
                   {{"1", "2", "base16", "0A0B", "zz", "base16", "0<1\n 22"}, {"2", "", "", "", "", "", ""}}},
                  {"1", "2", "3", "", "", {}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The XML is held as a std::string so that built inputs, such as truncated or deeply nested ones,
// fit.
struct BadCase {
    const char* name;
    std::string xml;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds 100000 nested <a> levels inside File. The parser must reject this with an error.
std::string DeeplyNested() {
    std::string xml = "<File>";
    for (int i = 0; i < 100000; ++i) {
        xml += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        xml += "</a>";
    }
    return xml + "</File>";
}

class HexParameterBadFileTest : public ::testing::TestWithParam<BadCase> {};

// A bad file must fail, set a non-empty error and leave the content equal to Before(). A failed
// parse therefore changes nothing, even when the breakage comes late in the file.
TEST_P(HexParameterBadFileTest, FailsAndKeepsTheContent) {
    HexParameterContent content = Before();
    std::string error;
    EXPECT_FALSE(ParseHexParameterXml(GetParam().xml, content, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(content, Before());
}

// A HexFile with none of type, version and blocknum is accepted, but one with only some of them
// fails. FileBlock needs an id; HexPara needs len and HexData needs type when present. Numeric
// references to NUL, including the empty "&#;", are refused.
INSTANTIATE_TEST_SUITE_P(
    Files, HexParameterBadFileTest,
    ::testing::Values(
        BadCase{"Empty", ""}, BadCase{"NotXml", "GenerateXml"},
        BadCase{"NoFileElement", "<Files><FileID/></Files>"},
        BadCase{"Truncated", std::string(kSampleXml).substr(0, 300)},
        BadCase{"MismatchedClosingTag", "<File><FileID>a</FileName></File>"},
        BadCase{"StrayClosingTag", "<File></HexFile></File>"},
        BadCase{"UnterminatedComment", "<File><!-- </File>"},
        BadCase{"UnterminatedAttribute", "<File><HexFile type=\"2100></HexFile></File>"},
        BadCase{"HexFileLacksVersion", "<File><HexFile type='2100' blocknum='1'/></File>"},
        BadCase{"BlockLacksId", "<File><HexFile><FileBlock/></HexFile></File>"},
        BadCase{"HexParaLacksLen",
                "<File><HexFile><FileBlock id='1'><HexPara type='base16'/></FileBlock></HexFile></File>"},
        BadCase{"HexDataLacksType",
                "<File><HexFile><FileBlock id='1'><HexData len='0'/></FileBlock></HexFile></File>"},
        // A later set that breaks the rules spoils the whole file, not just its own set.
        BadCase{"LaterSetBroken",
                "<File><HexFile type='1' version='2' blocknum='3'/><HexFile type='1'/></File>"},
        BadCase{"NestedTooDeeply", DeeplyNested()},
        // Each reads as a NUL, which no file written from it could carry.
        BadCase{"NulReferenceInText", "<File><FileID>a&#0;b</FileID></File>"},
        BadCase{"EmptyReferenceInAttribute",
                "<File><HexFile type='2100' version='&#;' blocknum='1'/></File>"},
        BadCase{"HexNulReferenceInBlock",
                "<File><HexFile type='1' version='2' blocknum='1'><FileBlock id='1'>"
                "<HexData len='1' type='base16'>&#x0;</HexData></FileBlock>"
                "</HexFile></File>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing goes to the current folder, so each test runs in a folder of its own.
class HexParameterFileTest : public test::DataHomeTest {
protected:
    // The current folder is saved and then switched to the temporary root; TearDown restores it,
    // so "GenerateXml.xml" is written inside this test's own folder.
    void SetUp() override {
        m_previous = fs::current_path();
        fs::current_path(m_home.Root());
    }
    void TearDown() override { fs::current_path(m_previous); }

    fs::path m_previous;
};

TEST_F(HexParameterFileTest, WritesGenerateXmlAndReplacesTheEarlierOne) {
    CHexParameterFile file;
    HexParameterContent first = SampleContent();
    // The first file holds five copies of the first set, so it is longer than the second one.
    first.files.resize(5, first.files[0]);
    ASSERT_TRUE(file.WriteHexParameterFile(first));
    ASSERT_TRUE(file.WriteHexParameterFile(SampleContent()));
    // The result must equal kSampleXml byte for byte, so the earlier, longer file is replaced
    // whole and leaves no trailing bytes.
    EXPECT_EQ(test::ReadBytes(m_home.Root() / "GenerateXml.xml"), kSampleXml);
    // Writing leaves the instance alone.
    EXPECT_EQ(file.GetContent(), HexParameterContent{});
}

TEST_F(HexParameterFileTest, ReadsAWrittenFileBack) {
    CHexParameterFile file;
    ASSERT_TRUE(file.WriteHexParameterFile(SampleContent()));
    // A successful read loads the written content and leaves GetLastError empty.
    ASSERT_TRUE(file.ReadHexParameterFile((m_home.Root() / "GenerateXml.xml").string()));
    EXPECT_EQ(file.GetContent(), SampleContent());
    EXPECT_TRUE(file.GetLastError().empty());
}

TEST_F(HexParameterFileTest, UnwritableFileReportsFailure) {
    // A folder in the file's place cannot be replaced.
    fs::create_directory(m_home.Root() / "GenerateXml.xml");
    CHexParameterFile file;
    EXPECT_FALSE(file.WriteHexParameterFile(SampleContent()));
    EXPECT_FALSE(file.GetLastError().empty());
    EXPECT_TRUE(fs::is_directory(m_home.Root() / "GenerateXml.xml"));
}

TEST_F(HexParameterFileTest, FailedReadKeepsTheLoadedContent) {
    CHexParameterFile file;
    test::WriteBytes(m_home.Root() / "good.xml", kSampleXml);
    // Cut at 400 bytes, the copy is no longer a whole document.
    test::WriteBytes(m_home.Root() / "bad.xml", std::string(kSampleXml).substr(0, 400));
    ASSERT_TRUE(file.ReadHexParameterFile((m_home.Root() / "good.xml").string()));

    // A truncated file, a missing file and a folder each fail to read. Every error names its path,
    // and the content loaded from good.xml stays in place.
    for (const fs::path& path : {m_home.Root() / "bad.xml", m_home.Root() / "missing.xml", m_home.Root()}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(file.ReadHexParameterFile(path.string()));
        EXPECT_NE(file.GetLastError().find(path.string()), std::string::npos);
        EXPECT_EQ(file.GetContent(), SampleContent());
    }
}

// A NUL in any text makes FormatHexParameterXml throw std::invalid_argument. WriteHexParameterFile
// then returns false, sets an error and leaves the earlier file's bytes untouched.
TEST_F(HexParameterFileTest, ANulInAnyTextIsNotWrittenAndTheEarlierFileStays) {
    CHexParameterFile file;
    ASSERT_TRUE(file.WriteHexParameterFile(SampleContent()));
    HexParameterContent withNul = SampleContent();
    withNul.files[0].blocks[1].dataText = std::string("0A\0", 3);
    EXPECT_THROW(FormatHexParameterXml(withNul), std::invalid_argument);
    EXPECT_FALSE(file.WriteHexParameterFile(withNul));
    EXPECT_FALSE(file.GetLastError().empty());
    EXPECT_EQ(test::ReadBytes(m_home.Root() / "GenerateXml.xml"), kSampleXml);
}

// Each call must return the same non-null pointer.
TEST(HexParameterFileInstanceTest, OneInstanceForTheProgram) {
    EXPECT_NE(GetHexParameterFile(), nullptr);
    EXPECT_EQ(GetHexParameterFile(), GetHexParameterFile());
}

} // namespace
} // namespace quorlen
