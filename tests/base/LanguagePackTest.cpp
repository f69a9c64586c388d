/*
 * Tests extraction of embedded language packs, choosing a pack by index with an English fallback,
 * and text lookup. ExtractLanguageIni picks the resource by the target's file name alone.
 * LoadLanguagePack uses an installed pack in place; otherwise it writes the English pack into the
 * temporary folder. GetLangText returns empty text for anything missing. The fixture records
 * notices and restores the previous pack path and notifier after each test.
 */
#include "base/LanguagePacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/TextCodec.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

std::string ResourceBytes(int id) {
    const auto res = FindEmbeddedResource(id, "ini");
    // An absent resource gives an empty string.
    return res ? std::string(reinterpret_cast<const char*>(res->data()), res->size()) : std::string();
}

// Index 1 names ENG, which the installed-pack test loads; index 3, EYU, has no pack.
const std::vector<std::string> kDefaultPacks = {"CHN", "ENG", "FANTI", "EYU"};

class LanguagePackTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_previousPath = GetLanguageFilePath();
        m_previousNotifier = SetUiNotifier(m_notifier);
    }
    void TearDown() override {
        SetLanguageFilePath(m_previousPath);
        SetUiNotifier(m_previousNotifier);
    }

    // Where LoadLanguagePack writes the English pack when the chosen one cannot be used.
    static fs::path EnglishFallback() { return TempFolder() / "Config" / "ENG.ini"; }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    fs::path m_previousPath;
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

TEST_F(LanguagePackTest, ExtractWritesThePackNamedByTheFileName) {
    struct Case {
        const char* fileName;
        int resource;
    };
    // Each file name is paired with the resource whose bytes the extracted file must equal.
    for (const Case& c : {Case{"CHN.ini", 514}, Case{"ENG.ini", 510}, Case{"FANTI.ini", 511}}) {
        SCOPED_TRACE(c.fileName);
        const fs::path target = m_home.Root() / "a" / "b" / c.fileName;
        // The missing folders a and b are created on the way.
        ASSERT_EQ(ExtractLanguageIni(target), 1);
        const std::string bytes = ReadBytes(target);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ResourceBytes(c.resource));
    }
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(LanguagePackTest, ExtractIgnoresPackNamesInTheFolders) {
    const fs::path target = m_home.Root() / "CHN" / "ENG.ini";
    ASSERT_EQ(ExtractLanguageIni(target), 1);
    EXPECT_EQ(ReadBytes(target), ResourceBytes(510));
}

TEST_F(LanguagePackTest, ExtractReplacesALongerFileCompletely) {
    const fs::path target = m_home.Root() / "ENG.ini";
    WriteBytes(target, std::string(ResourceBytes(510).size() + 1000, 'z'));
    ASSERT_EQ(ExtractLanguageIni(target), 1);
    EXPECT_EQ(ReadBytes(target), ResourceBytes(510));
}

TEST_F(LanguagePackTest, ExtractWithoutPackNameShowsNotFound) {
    const fs::path target = m_home.Root() / "EYU.ini";
    EXPECT_EQ(ExtractLanguageIni(target), 0);
    // A name with no embedded pack gives 0, one notice and no file.
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"没有找到资源 "});
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(LanguagePackTest, ExtractThatCannotWriteReportsFailure) {
    WriteBytes(m_home.Root() / "blocker", "x"); // a file where a folder is needed
    EXPECT_EQ(ExtractLanguageIni(m_home.Root() / "blocker" / "ENG.ini"), 0);
    fs::create_directories(m_home.Root() / "ENG.ini"); // a folder where the file is needed
    EXPECT_EQ(ExtractLanguageIni(m_home.Root() / "ENG.ini"), 0);
    // Write failures return 0 without a notice, unlike a missing resource.
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(LanguagePackTest, InstalledPackIsUsedWhereItIs) {
    int index = 1;
    ASSERT_EQ(LoadLanguagePack(index, kDefaultPacks), 1);
    EXPECT_EQ(GetLanguageFilePath(), ModuleDirectory() / "Config" / "ENG.ini");
    // The installed pack is used in place, so the fallback is never written.
    EXPECT_FALSE(fs::exists(EnglishFallback()));
    EXPECT_EQ(GetLangText("BaseFileManager", "PrintLog1"), "Create File [");
    EXPECT_EQ(GetLangText("BaseFileManager", "PrintLog3"), "Open File");
}

TEST_F(LanguagePackTest, MissingOrUnlistedPackFallsBackToEnglish) {
    struct Case {
        const char* what;
        int index;
        std::vector<std::string> packs;
    };
    const Case cases[] = {
        {"EYU has no pack", 3, kDefaultPacks},
        {"empty list, index 0", 0, {}},
        {"empty list, index 2", 2, {}},
        {"index past the list", 4, kDefaultPacks},
        {"negative index", -1, kDefaultPacks},
        {"name leading out of the folder", 0, {"../../ENG"}},
        {"empty name", 0, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no temporary folder and no pack path, so the fallback must be
        // written afresh.
        fs::remove_all(TempFolder());
        SetLanguageFilePath({});
        int index = c.index;
        ASSERT_EQ(LoadLanguagePack(index, c.packs), 1);
        // The index is passed by reference but stays as given, even when out of range.
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(GetLanguageFilePath(), EnglishFallback());
        EXPECT_EQ(ReadBytes(EnglishFallback()), ResourceBytes(510));
        EXPECT_EQ(GetLangText("BaseFileManager", "PrintLog2"), "Failed!");
    }
    // Falling back is silent and never creates EYU.ini among the installed packs.
    EXPECT_TRUE(m_notifier->Texts().empty());
    EXPECT_FALSE(fs::exists(ModuleDirectory() / "Config" / "EYU.ini"));
}

TEST_F(LanguagePackTest, FallbackThatCannotBeWrittenReportsFailure) {
    // A file in place of the temporary folder makes writing the fallback impossible.
    WriteBytes(TempFolder(), "not a folder");
    SetLanguageFilePath("/previous.ini");

    int index = 7;
    EXPECT_EQ(LoadLanguagePack(index, kDefaultPacks), 0);
    // An out-of-range index with no writable fallback returns 0 and keeps the previous path.
    EXPECT_EQ(GetLanguageFilePath(), "/previous.ini");

    // A listed but missing pack stays the path, as the lookups then find nothing.
    index = 3;
    EXPECT_EQ(LoadLanguagePack(index, kDefaultPacks), 0);
    EXPECT_EQ(GetLanguageFilePath(), ModuleDirectory() / "Config" / "EYU.ini");
}

TEST_F(LanguagePackTest, LookupGivesEmptyTextWhenAnythingIsMissing) {
    const fs::path pack = m_home.Root() / "pack.ini";
    WriteBytes(pack, "[Dlg]\r\nstrOk=OK\r\n");
    SetLanguageFilePath(pack);
    EXPECT_EQ(GetLangText("Dlg", "strOk"), "OK");
    EXPECT_EQ(GetLangText("Dlg", "strCancel"), "");
    EXPECT_EQ(GetLangText("Other", "strOk"), "");
    // A null section or key gives empty text.
    EXPECT_EQ(GetLangText(nullptr, "strOk"), "");
    EXPECT_EQ(GetLangText("Dlg", nullptr), "");

    SetLanguageFilePath({});
    // With no pack path set, every lookup is empty.
    EXPECT_EQ(GetLangText("Dlg", "strOk"), "");
}

TEST_F(LanguagePackTest, LookupReadsUtf16PacksAndCutsLongTexts) {
    const fs::path pack = m_home.Root() / "CHN.ini";
    const std::string longText(300, 'w');
    WriteBytes(pack, std::string("\xFF\xFE", 2) +
                         Utf8ToUtf16leBytes("[InitialManager]\r\nstrProcess7=初始化完成\r\nlong=" + longText +
                                            "\r\n"));
    SetLanguageFilePath(pack);
    EXPECT_EQ(GetLangText("InitialManager", "strProcess7"), "初始化完成");
    // The 300-character value comes back cut to its first 255.
    EXPECT_EQ(GetLangText("InitialManager", "long"), longText.substr(0, 255));
}

} // namespace
} // namespace quorlen
