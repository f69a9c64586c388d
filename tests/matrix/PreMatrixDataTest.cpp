/*
 * Tests the front-matrix settings record: turning the typed input count into numbered default
 * input names, combining the wiring text with the last switch state into a map from device input
 * to front input, and saving and loading the record as an XML archive in which only the password
 * is protected. The name and map tests need no file, while the file tests use the data-home
 * fixture and read and write FilePath() directly. Both directions are checked for failure: a
 * missing, damaged or unwritable file leaves the record in memory, or the earlier file on disk, as
 * it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/PreMatrixData.h"
#include "platform/DataProtection.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The file tests rely on this fixture starting without a record file, because
// AMissingOrDamagedFile expects the first Load to fail.
class PreMatrixDataTest : public test::DataHomeTest {};

// Holds values that need XML escaping (&, <, >, quotes), a CR LF inside the wiring, non-ASCII
// text, an empty name and a negative switch key, so the round-trip and layout tests cover
// escaping, line endings and map ordering.
CPreMatrixData filled() {
    CPreMatrixData d;
    d.m_inputNum = "3";
    d.m_matrixLink = "front-matrix.local";
    d.m_matrixConnects = "1=3\r\n2=4 & <5>";
    d.m_matrixInputName = {"矩阵输入1", "Cam \"A\"", ""};
    d.m_SwitchStatus = {{7, 1}, {2, 3}, {-1, 0}};
    d.m_loginUser = "op&erator";
    d.m_loginPassword = "pa<ss>wörd";
    return d;
}

// The count is read as a leading integer: leading spaces and a '+' are accepted and trailing junk
// is ignored, so "  2x" gives 2. No digits, a negative count or zero gives an empty list. Names
// are the fixed prefix plus a 1-based number.
TEST(PreMatrixInputNames, ComeFromTheTypedCountReadAsTheCLibraryReadsIt) {
    const struct {
        const char* typed;
        std::vector<std::string> names;
    } cases[] = {
        {"4", {"矩阵输入1", "矩阵输入2", "矩阵输入3", "矩阵输入4"}},
        {"  2x", {"矩阵输入1", "矩阵输入2"}},
        {"+1", {"矩阵输入1"}},
        {"abc", {}},
        {"", {}},
        {"-3", {}},
        {"0", {}},
    };
    for (const auto& c : cases) {
        CPreMatrixData d;
        // A stale name shows that MakeInputNames replaces the list rather than appending to it,
        // even when the result is empty.
        d.m_matrixInputName = {"old"};
        d.m_inputNum = c.typed;
        d.MakeInputNames();
        EXPECT_EQ(d.m_matrixInputName, c.names) << c.typed;
    }
}

// A count far beyond the int range is clamped to kMaxInputs instead of failing or overflowing, and
// the last name carries that limit as its number.
TEST(PreMatrixInputNames, AHugeCountStopsAtTheLimit) {
    CPreMatrixData d;
    d.m_inputNum = "99999999999999999999";
    d.MakeInputNames();
    ASSERT_EQ(d.m_matrixInputName.size(), static_cast<std::size_t>(CPreMatrixData::kMaxInputs));
    EXPECT_EQ(d.m_matrixInputName.back(), "矩阵输入" + std::to_string(CPreMatrixData::kMaxInputs));
}

// Each wiring line reads "front output=device input", and the switch state maps a front output to
// the front input last switched to it. For example, "1=3" with state {1:7} gives "3"→"7", while
// "2=4" is dropped when output 2 has no state entry. In the third case, "5" has no "=" and "1=2=3"
// has two, so only "1=9" remains and gives "9"→"2".
TEST(PreMatrixBackInputMap, MapsWiredDeviceInputsToTheFrontInputLastSwitched) {
    const struct {
        const char* wiring;
        std::map<int, int> state;
        FrontMatrixMap expected;
    } cases[] = {
        {"1=3\r\n2=4", {{1, 7}}, {{"3", "7"}}},
        {"1=3\r\n2=4", {{1, 7}, {2, 8}}, {{"3", "7"}, {"4", "8"}}},
        {"5\r\n1=2=3\r\n1=9", {{1, 2}, {5, 1}}, {{"9", "2"}}},        // no "=" or two: skipped
        {"1==3", {{1, 4}}, {{"3", "4"}}},                             // runs of "=" count as one
        {"\r\n\r\n1=3\n\n\r2=3\r\n", {{1, 5}, {2, 6}}, {{"3", "6"}}}, // later line wins; empty lines vanish
        {" 1=03", {{1, 5}}, {{"03", "5"}}},                           // the device input stays as written
        {"x=3", {{0, 5}}, {{"3", "5"}}},                              // no digits reads as front output 0
        {"", {{1, 1}}, {}},
    };
    for (const auto& c : cases) {
        CPreMatrixData d;
        d.m_matrixConnects = c.wiring;
        d.m_SwitchStatus = c.state;
        EXPECT_EQ(d.GetBackInputMap(), c.expected) << c.wiring;
    }
}

// The comparison uses operator== on the whole record, so every field of filled(), escaped and
// non-ASCII values included, must survive the archive.
TEST_F(PreMatrixDataTest, SaveThenLoadGivesBackEveryField) {
    const CPreMatrixData saved = filled();
    ASSERT_TRUE(saved.Save());
    CPreMatrixData loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded, saved);
}

// Neither the escaped nor the raw form of the password may appear in the file. The wiring's CR LF
// is written as CR CR LF, and the map items come out in key order (-1, 2, 7), with only the first
// item carrying class_id attributes.
TEST_F(PreMatrixDataTest, TheFileIsTheArchiveLayoutWithThePasswordOnlyProtected) {
    ASSERT_TRUE(filled().Save());
    const std::string file = ReadBytes(CPreMatrixData::FilePath());
    EXPECT_EQ(file.find("pa&lt;ss&gt;w"), std::string::npos);
    EXPECT_EQ(file.find("wörd"), std::string::npos);
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<!DOCTYPE "
                         "boost_serialization>\r\n<boost_serialization signature=\"serialization::archive\" "
                         "version=\"",
                         0),
              0u);
    // Only the opening tag of m_loginPassword is listed, because its protected content is not
    // predictable text.
    const std::vector<std::string> inOrder = {
        "<save_data class_id=\"0\" tracking_level=\"0\" version=\"1\">",
        "<m_inputNum>3</m_inputNum>",
        "<m_matrixLink>front-matrix.local</m_matrixLink>",
        "<m_matrixConnects>1=3\r\r\n2=4 &amp; &lt;5&gt;</m_matrixConnects>",
        "<m_matrixInputName class_id=\"1\" tracking_level=\"0\" version=\"0\">",
        "<count>3</count>",
        "<item_version>0</item_version>",
        "<item>矩阵输入1</item>",
        "<item>Cam &quot;A&quot;</item>",
        "<item></item>",
        "<m_SwitchStatus class_id=\"2\" tracking_level=\"0\" version=\"0\">",
        "<count>3</count>",
        "<item_version>0</item_version>",
        "<item class_id=\"3\" tracking_level=\"0\" version=\"0\">",
        "<first>-1</first>",
        "<second>0</second>",
        "<item>",
        "<first>2</first>",
        "<item>",
        "<first>7</first>",
        "<second>1</second>",
        "</m_SwitchStatus>",
        "<m_loginUser>op&amp;erator</m_loginUser>",
        "<m_loginPassword>",
        "</save_data>",
        "</boost_serialization>",
    };
    // Each search starts after the end of the previous match, so the test enforces the order of
    // the fragments as well as their presence.
    std::size_t at = 0;
    for (const std::string& part : inOrder) {
        const std::size_t found = file.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << file;
        at = found + part.size();
    }
}

// As an older program wrote it: archive version 15, record version 0, no login settings.
const char* kVersion0File = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                            "<!DOCTYPE boost_serialization>\r\n"
                            "<boost_serialization signature=\"serialization::archive\" version=\"15\">\r\n"
                            "<any_name class_id=\"0\" tracking_level=\"0\" version=\"0\">\r\n"
                            "\t<m_inputNum>2</m_inputNum>\r\n"
                            "\t<m_matrixLink>192.168.0.9</m_matrixLink>\r\n"
                            "\t<m_matrixConnects>1=3\r\r\n2=4</m_matrixConnects>\r\n"
                            "\t<m_matrixInputName class_id=\"1\" tracking_level=\"0\" version=\"0\">\r\n"
                            "\t\t<count>2</count>\r\n"
                            "\t\t<item_version>0</item_version>\r\n"
                            "\t\t<item>矩阵输入1</item>\r\n"
                            "\t\t<item>矩阵输入2</item>\r\n"
                            "\t</m_matrixInputName>\r\n"
                            "\t<m_SwitchStatus class_id=\"2\" tracking_level=\"0\" version=\"0\">\r\n"
                            "\t\t<count>2</count>\r\n"
                            "\t\t<item_version>0</item_version>\r\n"
                            "\t\t<item class_id=\"3\" tracking_level=\"0\" version=\"0\">\r\n"
                            "\t\t\t<first>1</first>\r\n"
                            "\t\t\t<second>2</second>\r\n"
                            "\t\t</item>\r\n"
                            "\t\t<item>\r\n"
                            "\t\t\t<first>2</first>\r\n"
                            "\t\t\t<second>1</second>\r\n"
                            "\t\t</item>\r\n"
                            "\t</m_SwitchStatus>\r\n"
                            "</any_name>\r\n"
                            "</boost_serialization>\r\n\r\n";

// A record of version 0 lacks both login fields, so Load resets them to the default value and
// overwrites what was set beforehand. The CR CR LF in the file reads back as CR LF, and the loaded
// wiring and state give "3"→"2" and "4"→"1".
TEST_F(PreMatrixDataTest, AnOlderFileWithoutTheLoginLoadsWithTheDefaultLogin) {
    WriteBytes(CPreMatrixData::FilePath(), kVersion0File);
    CPreMatrixData d;
    d.m_loginUser = "someone";
    d.m_loginPassword = "else";
    ASSERT_TRUE(d.Load());
    EXPECT_EQ(d.m_inputNum, "2");
    EXPECT_EQ(d.m_matrixLink, "192.168.0.9");
    EXPECT_EQ(d.m_matrixConnects, "1=3\r\n2=4");
    EXPECT_EQ(d.m_matrixInputName, (std::vector<std::string>{"矩阵输入1", "矩阵输入2"}));
    EXPECT_EQ(d.m_SwitchStatus, (std::map<int, int>{{1, 2}, {2, 1}}));
    EXPECT_EQ(d.m_loginUser, "vomk");
    EXPECT_EQ(d.m_loginPassword, "vomk");
    EXPECT_EQ(d.GetBackInputMap(), (FrontMatrixMap{{"3", "2"}, {"4", "1"}}));
}

// After the save, the protection key is replaced, so the stored password can no longer be opened.
// Load still succeeds, keeps the plain user name and falls back to the default password instead of
// failing.
TEST_F(PreMatrixDataTest, APasswordThatCannotBeOpenedCountsAsAbsent) {
    CPreMatrixData d = filled();
    ASSERT_TRUE(d.Save());
    // Another key (another user or computer) cannot open the stored form.
    std::filesystem::remove(DataProtectionKeyPath());
    ASSERT_TRUE(ProtectData("new key"));
    CPreMatrixData loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.m_loginUser, "op&erator");
    EXPECT_EQ(loaded.m_loginPassword, "vomk");
}

// With no file, Load returns false and leaves every field unchanged.
TEST_F(PreMatrixDataTest, AMissingOrDamagedFileLoadsNothingAndKeepsTheRecord) {
    CPreMatrixData d = filled();
    EXPECT_FALSE(d.Load());
    EXPECT_EQ(d, filled());

    const std::string good(kVersion0File);
    // Each variant must make Load fail: empty, not XML, truncated before the names, a renamed
    // element, a count too large, and an archive version of 999. Comparing m_SwitchStatus
    // afterwards shows that a failed load writes nothing partial into the map.
    const std::vector<std::string> damaged = {
        "",
        "not xml at all",
        good.substr(0, good.find("<m_matrixInputName")),                               // cut
        std::string(good).replace(good.find("<m_matrixLink>"), 14, "<m_matrixLinks>"), // a field renamed
        std::string(good).replace(good.find("<count>2</count>"), 16, "<count>99999999999</count>"),
        std::string(good).replace(good.find("version=\"15\""), 12, "version=\"999\""),
    };
    for (const std::string& bytes : damaged) {
        WriteBytes(CPreMatrixData::FilePath(), bytes);
        CPreMatrixData again = filled();
        EXPECT_FALSE(again.Load()) << bytes;
        EXPECT_EQ(again.m_SwitchStatus, filled().m_SwitchStatus) << bytes;
    }
}

// A directory at FilePath() + ".tmp" blocks the write. Save must return false, and the earlier
// file must keep exactly its earlier bytes.
TEST_F(PreMatrixDataTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    ASSERT_TRUE(filled().Save());
    const std::string before = ReadBytes(CPreMatrixData::FilePath());
    // A folder where the temporary file would go stops the write.
    std::filesystem::create_directories(std::filesystem::path(CPreMatrixData::FilePath()).concat(".tmp"));
    CPreMatrixData other;
    EXPECT_FALSE(other.Save());
    EXPECT_EQ(ReadBytes(CPreMatrixData::FilePath()), before);
}

} // namespace
} // namespace quorlen
