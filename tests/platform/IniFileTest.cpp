/*
 * Tests CIniFile, which reads and writes a file of sections and key=value lines. The file is
 * either UTF-16LE behind an FF FE mark or 8-bit text: GBK where it decodes, or bytes kept as they
 * stand where it does not. Each test writes a file under the temporary data home, changes it with
 * SetString or SetInt and compares the exact bytes on disk. A write may change only the line it
 * touches, and it must keep the file's encoding, line ends and every other byte. Lookups ignore
 * case and use the first matching section and key, and values are trimmed and cut to 255 UTF-16
 * units. Later tests cover failed opens, refused names, files that cannot be written, concurrent
 * writers, and reads after the file changed under a parsed copy.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/TextCodec.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The UTF-16LE byte order mark; the explicit length 2 keeps both bytes in the string.
const std::string kBom("\xFF\xFE", 2);

// The UTF-16 form of a file: the mark, then the text converted to UTF-16LE bytes.
std::string Utf16File(const std::string& utf8) {
    return kBom + Utf8ToUtf16leBytes(utf8);
}

std::string Gbk(const std::string& utf8) {
    // value() expects the conversion to succeed, so callers pass only text that GBK can hold.
    return Utf8ToGbkChecked(utf8).value();
}

class IniFileTest : public test::DataHomeTest {
protected:
    // Every file lives under the test's temporary data home and is named test.ini unless told
    // otherwise.
    fs::path File(const std::string& name = "test.ini") const { return m_home.Root() / name; }
};

TEST_F(IniFileTest, OpenCreatesAFileHoldingOnlyTheByteOrderMark) {
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_EQ(ReadBytes(File()), kBom);

    // A read leaves the new file as it is and gives the default.
    EXPECT_EQ(ini.GetString("Lang", "CurLang", "dflt"), "dflt");
    // Opening a new file writes only the mark, and the read above must not add anything.
    EXPECT_EQ(ReadBytes(File()), kBom);

    // An existing file is not touched.
    WriteBytes(File("plain.ini"), "[a]\r\nb=c\r\n");
    CIniFile other;
    ASSERT_TRUE(other.Open(File("plain.ini")));
    EXPECT_EQ(ReadBytes(File("plain.ini")), "[a]\r\nb=c\r\n");
}

TEST_F(IniFileTest, FirstWriteToNewFileStoresUtf16AfterTheMark) {
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    ASSERT_TRUE(ini.SetString("Lang", "CurLang", "1"));
    // Spelled out by hand to pin the format: the mark, then each ASCII character followed by a
    // zero byte, with CR LF line ends. The 38 is the 19 characters of "[Lang]\r\nCurLang=1\r\n"
    // times two bytes each.
    const std::string golden =
        std::string("\xFF\xFE", 2) +
        std::string("[\0L\0a\0n\0g\0]\0\r\0\n\0C\0u\0r\0L\0a\0n\0g\0=\0001\0\r\0\n\0", 38);
    EXPECT_EQ(ReadBytes(File()), golden);

    ASSERT_TRUE(ini.SetString("Login", "LastUserName", "张三"));
    EXPECT_EQ(ReadBytes(File()), Utf16File("[Lang]\r\nCurLang=1\r\n[Login]\r\nLastUserName=张三\r\n"));
    // Section and key match in any case, and the UTF-8 value comes back unchanged through the
    // UTF-16 file.
    EXPECT_EQ(ini.GetString("login", "lastusername", ""), "张三");
}

TEST_F(IniFileTest, OpenInMissingFolderFailsAndReadsGiveDefaults) {
    CIniFile ini;
    const fs::path missing = m_home.Root() / "no" / "such" / "sys.ini";
    // The open fails and no folders are made; after that, reads give their defaults and writes
    // fail.
    EXPECT_FALSE(ini.Open(missing));
    EXPECT_EQ(ini.GetString("a", "b", "x"), "x");
    EXPECT_EQ(ini.GetInt("a", "b", 7), 7);
    EXPECT_FALSE(ini.SetString("a", "b", "c"));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(IniFileTest, ReadsGbkFileAndRewritesItKeepingOtherBytes) {
    // GBK bytes sit in a comment and in a value that has blanks around "=" and after it, and a
    // write to another section must keep all of them.
    const std::string before =
        Gbk("; 设置") + "\r\n[Font]\r\nName = " + Gbk("宋体") + " \r\n[Other]\r\nk=v\r\n";
    WriteBytes(File(), before);
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    // The value is decoded from GBK to UTF-8 and its blanks are trimmed.
    EXPECT_EQ(ini.GetString("font", "name", ""), "宋体");

    ASSERT_TRUE(ini.SetString("Other", "k", "新宋体"));
    // Only the k line changes, and the new value is stored in GBK like the rest of the file.
    EXPECT_EQ(ReadBytes(File()), Gbk("; 设置") + "\r\n[Font]\r\nName = " + Gbk("宋体") +
                                     " \r\n[Other]\r\nk=" + Gbk("新宋体") + "\r\n");
    EXPECT_EQ(ini.GetString("Other", "k", ""), "新宋体");
}

TEST_F(IniFileTest, EightBitFileThatIsNotGbkKeepsItsBytes) {
    // 0xFF is no GBK lead byte and 0x81 0x0D no GBK pair.
    const std::string before = std::string("[A]\r\nodd=\xFF\xFE\x80\r\nlead=\x81\r\n[B]\r\nx=1\r\n");
    WriteBytes(File(), before);
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_EQ(ini.GetInt("B", "x", 0), 1);
    ASSERT_TRUE(ini.SetInt("B", "x", 2));
    // The file stays 8-bit, and even the bytes GBK cannot decode are written back unchanged.
    EXPECT_EQ(ReadBytes(File()), std::string("[A]\r\nodd=\xFF\xFE\x80\r\nlead=\x81\r\n[B]\r\nx=2\r\n"));
}

TEST_F(IniFileTest, EightBitFileThatIsNotGbkReadsBackWhatWasWritten) {
    WriteBytes(File(), std::string("[A]\r\nodd=\xFF\r\n"));
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    // A non-GBK 8-bit file is read as one character per byte, so the byte 0xFF reads as U+00FF.
    EXPECT_EQ(ini.GetString("A", "odd", ""), "\u00FF");
    // Latin-1 text fits byte for byte and reads back the same.
    ASSERT_TRUE(ini.SetString("A", "name", "caf\u00E9"));
    EXPECT_EQ(ini.GetString("A", "name", ""), "caf\u00E9");
    EXPECT_EQ(ReadBytes(File()), std::string("[A]\r\nodd=\xFF\r\nname=caf\xE9\r\n"));
    // Text the file cannot hold is refused rather than stored as bytes that read back as other text.
    EXPECT_FALSE(ini.SetString("A", "name", "\u5F20\u4E09"));
    EXPECT_FALSE(ini.SetString("New", "k", "\u5F20"));
    // The refused writes leave the file exactly as the accepted write left it.
    EXPECT_EQ(ReadBytes(File()), std::string("[A]\r\nodd=\xFF\r\nname=caf\xE9\r\n"));
}

// Each case is run on the 8-bit and on the UTF-16 form of the same text.
struct WriteCase {
    const char* name;
    // before is the whole file ahead of the write and after is the whole file expected once it is
    // done, both as 8-bit text; the test converts both to UTF-16 when its second parameter is
    // true.
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// Worked examples: "y = 2 " becomes "y =20", because the text up to "=" is kept and everything
// after it is replaced. A new key goes after the section's last non-blank line. A missing final
// line end is added before anything new. A line break in a value becomes a blank, so the CR LF in
// "one\r\n[B]" gives two blanks.
const WriteCase kWriteCases[] = {
    {"ReplaceInPlaceKeepsOtherLines", "; top\r\n[A]\r\nx=1\r\ny = 2 \r\n\r\n[B]\r\nx=3\r\n", "A", "y", "20",
     "; top\r\n[A]\r\nx=1\r\ny =20\r\n\r\n[B]\r\nx=3\r\n"},
    {"ReplaceKeepsKeySpellingOfFile", "[Lang]\r\ncurLANG=0\r\n", "LANG", "CurLang", "2",
     "[Lang]\r\ncurLANG=2\r\n"},
    {"ReplaceFirstOfDuplicateKeys", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\nk=2\r\n"},
    {"AddKeyAfterLastNonBlankLineOfSection", "[A]\r\nx=1\r\n; note\r\n\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
     "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
    {"AddKeyToEmptySection", "[A]\r\n\r\n[B]\r\n", "A", "z", "3", "[A]\r\nz=3\r\n\r\n[B]\r\n"},
    {"AddKeyToLastSectionWithoutLineEnd", "[A]\r\nx=1", "a", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
    {"AddSectionAtEnd", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"AddSectionAfterMissingLineEnd", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
    {"KeepLfLinesWriteCrLf", "[A]\nx=1\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\r\n[B]\ny=2\n"},
    {"KeyBeforeAnySectionIsNotInTheSection", "x=1\r\n[A]\r\n", "A", "x", "2", "x=1\r\n[A]\r\nx=2\r\n"},
    {"LineBreaksInValueBecomeBlanks", "", "A", "k", "one\r\n[B]\nk=two", "[A]\r\nk=one  [B] k=two\r\n"},
};

// Lets gtest print a case by its name rather than by its raw fields.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<std::tuple<WriteCase, bool>> {};

TEST_P(IniWriteTest, ChangesOnlyTheLineItWrites) {
    const auto& [c, utf16] = GetParam();
    const auto form = [utf16 = utf16](const std::string& text) { return utf16 ? Utf16File(text) : text; };
    WriteBytes(File(), form(c.before));
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    ASSERT_TRUE(ini.SetString(c.section, c.key, c.value));
    EXPECT_EQ(ReadBytes(File()), form(c.after));
}

// Every case runs on both file forms, and its name gets the suffix _Utf16 or _8bit.
INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest,
                         ::testing::Combine(::testing::ValuesIn(kWriteCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Utf16" : "_8bit");
                         });

// Each long value has 300 characters. The ASCII one is cut to 255 bytes. Each CJK character takes
// three UTF-8 bytes but one UTF-16 unit, so its cut keeps 255 characters, which is 765 bytes.
// Blanks and tabs around both the key and the value of the padded line are trimmed.
TEST_F(IniFileTest, ReadsValuesTrimmedAndCutTo255Characters) {
    const std::string ascii(300, 'a');
    std::string cjk;
    for (int i = 0; i < 300; ++i) {
        cjk += "字";
    }
    WriteBytes(File(), Utf16File("[S]\r\nascii=" + ascii + "\r\ncjk=" + cjk + "\r\n  Padded\t=  x y \t\r\n"));
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_EQ(ini.GetString("S", "ascii", ""), ascii.substr(0, 255));
    const std::string cut = ini.GetString("S", "cjk", "");
    // The 255 limit counts UTF-16 units, not UTF-8 bytes.
    EXPECT_EQ(Utf8ToUtf16(cut).size(), 255u);
    EXPECT_EQ(cut, cjk.substr(0, 255 * 3));
    EXPECT_EQ(ini.GetString("s", "PADDED", ""), "x y");
}

TEST_F(IniFileTest, LookupIsLimitedToTheFirstMatchingSection) {
    WriteBytes(File(), "[A]\r\nk=1\r\n[B]\r\nm=2\r\n[a]\r\nk=3\r\nn=4\r\n");
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    // The later "[a]" spells the same section again; the lookup stops in the first [A], so k reads
    // 1.
    EXPECT_EQ(ini.GetInt("a", "K", -1), 1);
    EXPECT_EQ(ini.GetInt("A", "m", -1), -1); // m belongs to B
    EXPECT_EQ(ini.GetInt("B", "m", -1), 2);
}

TEST_F(IniFileTest, IntegerParsing) {
    struct Case {
        const char* line; // empty: key absent
        int expected;
    };
    // Leading blanks are skipped, digits stop at the first other character, "0x10" reads as 0, and
    // out-of-range values clamp. An empty value reads as 0; only an absent key gives the default
    // 1.
    const Case cases[] = {
        {"abc", 0},   {"", 0},    {" -12x", -12},           {"+7", 7},
        {"0x10", 0},  {"42", 42}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(absent)");
        WriteBytes(File(),
                   c.line ? std::string("[RecordQuality]\r\n0=") + c.line + "\r\n" : "[RecordQuality]\r\n");
        CIniFile ini;
        ASSERT_TRUE(ini.Open(File()));
        EXPECT_EQ(ini.GetInt("RecordQuality", "0", 1), c.expected);
    }
}

// A section name holding "]" and line breaks, a key holding "=", and an empty key would each
// change how the file parses, so all three writes are refused and the file keeps only its mark.
TEST_F(IniFileTest, RefusesNamesThatWouldChangeTheFileStructure) {
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_FALSE(ini.SetString("A]\r\n[B", "k", "v"));
    EXPECT_FALSE(ini.SetString("A", "k=x", "v"));
    EXPECT_FALSE(ini.SetString("A", "", "v"));
    EXPECT_EQ(ReadBytes(File()), kBom);
}

// Both hold for the super-user too, which is how the tests usually run.
TEST_F(IniFileTest, ReadOnlyFileIsNotRewritten) {
    WriteBytes(File(), "[A]\r\nk=1\r\n");
    ::chmod(File().c_str(), 0444);
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    // The refused write leaves the old value readable.
    EXPECT_FALSE(ini.SetString("A", "k", "2"));
    EXPECT_EQ(ReadBytes(File()), "[A]\r\nk=1\r\n");
    EXPECT_EQ(ini.GetString("A", "k", ""), "1");
}

TEST_F(IniFileTest, FolderInPlaceOfTheFileIsLeftAlone) {
    // A folder stands where the file should be: Open still succeeds, but a write must neither
    // replace the folder nor touch its contents.
    fs::create_directory(File());
    WriteBytes(File() / "inside", "kept");
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_FALSE(ini.SetString("A", "k", "2"));
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(ReadBytes(File() / "inside"), "kept");
}

// Eight threads each make 25 writes through their own CIniFile, with odd keys in one shared
// section and even keys in a per-thread section. Every value must be there afterwards, which fails
// if two writers' read-modify-write cycles overlap.
TEST_F(IniFileTest, ConcurrentWritersLoseNoUpdate) {
    constexpr int kThreads = 8;
    constexpr int kKeys = 25;
    {
        CIniFile ini;
        // Creates the file once, before any thread runs.
        ASSERT_TRUE(ini.Open(File()));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k) {
                CIniFile ini; // one short-lived object per call, as the settings manager uses it
                // The return value is not checked here; the final reads catch any write that was
                // lost.
                ini.Open(File());
                ini.SetInt(k % 2 ? "Shared" : "T" + std::to_string(t),
                           "t" + std::to_string(t) + "k" + std::to_string(k), t * 100 + k);
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(ini.GetInt(k % 2 ? "Shared" : "T" + std::to_string(t),
                                 "t" + std::to_string(t) + "k" + std::to_string(k), -1),
                      t * 100 + k)
                << "thread " << t << " key " << k;
        }
    }
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_home.Root())) {
        ++entries;
    }
    // The ini file must be the only entry left in the folder.
    EXPECT_EQ(entries, 1);
}

TEST(IniFormatTest, FormatIniValueIsDecimal) {
    EXPECT_EQ(CIniFile::FormatIniValue(0), "0");
    EXPECT_EQ(CIniFile::FormatIniValue(-2000), "-2000");
    // INT_MIN's magnitude does not fit in int, yet it must print with all its digits.
    EXPECT_EQ(CIniFile::FormatIniValue(INT_MIN), "-2147483648");
}

} // namespace
} // namespace quorlen

namespace quorlen {
namespace {

// Reads are served from a parsed copy while the file stays as it was; any change reaches the next read.
TEST_F(IniFileTest, ReadsFollowEveryChangeOfTheFile) {
    WriteBytes(File(), "[a]\r\nb=one\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // old enough to be kept parsed
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    EXPECT_EQ(ini.GetString("a", "b", ""), "one");
    // The second read comes from the parsed copy of the unchanged file.
    EXPECT_EQ(ini.GetString("a", "b", ""), "one");

    // Rewritten in place with the same size and its old modification time put back.
    struct stat before {};
    // The rewrite below keeps the same size ("one" and "two" have equal length) and gets these
    // times back, so neither size nor modification time shows the change, yet the read must return
    // "two".
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    {
        std::FILE* f = std::fopen(File().c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fputs("[a]\r\nb=two\r\n", f);
        std::fclose(f);
    }
    // utimensat takes the access time first and the modification time second.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), times, 0), 0);
    EXPECT_EQ(ini.GetString("a", "b", ""), "two");

    // Replaced by another file, and written through another reader.
    WriteBytes(File(), "[a]\r\nb=three\r\n");
    EXPECT_EQ(ini.GetString("a", "b", ""), "three");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ini.GetString("a", "b", ""), "three");
    CIniFile writer;
    ASSERT_TRUE(writer.Open(File()));
    ASSERT_TRUE(writer.SetString("a", "b", "four"));
    // A write made through another CIniFile object must reach this object's next read.
    EXPECT_EQ(ini.GetString("a", "b", ""), "four");
    fs::remove(File());
    // Once the file is removed, reads give the default.
    EXPECT_EQ(ini.GetString("a", "b", "gone"), "gone");
}

TEST_F(IniFileTest, SnapshotKeepsTheFileAsItWasRead) {
    WriteBytes(File(), "[a]\r\nb=one\r\nn=7\r\n");
    CIniFile ini;
    ASSERT_TRUE(ini.Open(File()));
    // The snapshot keeps the content parsed at this moment, so later changes to the file do not
    // reach it.
    const CIniSnapshot snapshot = ini.Snapshot();
    WriteBytes(File(), "[a]\r\nb=two\r\n");
    EXPECT_EQ(snapshot.GetString("A", "B", ""), "one"); // the same matching rules as a read
    EXPECT_EQ(snapshot.GetInt("a", "n", 0), 7);
    EXPECT_EQ(snapshot.GetString("a", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini.GetString("a", "b", ""), "two");
    fs::remove(File());
    // A snapshot of a missing file gives defaults.
    EXPECT_EQ(ini.Snapshot().GetString("a", "b", "dflt"), "dflt");
}

} // namespace
} // namespace quorlen
