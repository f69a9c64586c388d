/*
 * Tests extracting an embedded resource to a file, plus the helpers AlignUp and VectorContains.
 * The fixture installs a RecordingNotifier for each test and restores the previous notifier
 * afterwards, so the texts shown by a failed extraction can be read back. The expected file bytes
 * come from FindEmbeddedResource itself, so the tests hold for whatever that resource contains.
 */
#include "link/ResourceUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class ResourceUtilsTest : public test::DataHomeTest {
protected:
    // SetUiNotifier hands back the notifier it replaced; keeping it lets TearDown put it back for
    // later tests.
    void SetUp() override { m_previous = SetUiNotifier(m_notifier); }
    void TearDown() override { SetUiNotifier(m_previous); }

    // The embedded resource's bytes as a string, or an empty string when the lookup finds nothing;
    // the first test asserts non-empty so an absent resource cannot pass as an empty file.
    static std::string AppDataBytes() {
        const auto res = FindEmbeddedResource(569, "XML");
        return res ? std::string(reinterpret_cast<const char*>(res->data()), res->size()) : std::string();
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    std::shared_ptr<UiNotifier> m_previous;
};

TEST_F(ResourceUtilsTest, ExtractCreatesFoldersAndReplacesLongerFile) {
    const std::string expected = AppDataBytes();
    ASSERT_FALSE(expected.empty());

    const fs::path target = m_home.Root() / "new" / "folders" / "AppData.xml";
    ASSERT_TRUE(ExtractResourceToFile(target, 569, "XML"));
    EXPECT_EQ(ReadBytes(target), expected);

    // A file three times as long is written first, so matching bytes afterwards prove the old
    // content is truncated rather than only overwritten at its start; the second call also shows
    // the lowercase type name is accepted.
    WriteBytes(target, std::string(expected.size() * 3, 'q'));
    ASSERT_TRUE(ExtractResourceToFile(target, 569, "xml"));
    EXPECT_EQ(ReadBytes(target), expected);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(ResourceUtilsTest, MissingResourceShowsNotFoundAndWritesNothing) {
    const fs::path target = m_home.Root() / "AppData.xml";
    EXPECT_FALSE(ExtractResourceToFile(target, 12345, "XML"));
    EXPECT_FALSE(ExtractResourceToFile(target, 569, "ini")); // right id, wrong type
    // Each failed lookup adds one notice, so two calls leave the same text twice.
    EXPECT_EQ(m_notifier->Texts(), (std::vector<std::string>{"没有找到资源 ", "没有找到资源 "}));
    EXPECT_FALSE(fs::exists(target));
}

// Creation fails both when a directory already sits at the target path and when a parent component
// is a regular file.
TEST_F(ResourceUtilsTest, FileThatCannotBeCreatedReportsFailure) {
    const fs::path folderInTheWay = m_home.Root() / "AppData.xml";
    fs::create_directories(folderInTheWay);
    EXPECT_FALSE(ExtractResourceToFile(folderInTheWay, 569, "XML"));
    WriteBytes(m_home.Root() / "file", "x");
    EXPECT_FALSE(ExtractResourceToFile(m_home.Root() / "file" / "AppData.xml", 569, "XML"));
}

TEST(ResourceUtilsSmallTest, AlignUp) {
    struct Case {
        std::size_t size, alignment, expected;
    };
    // AlignUp rounds up to the next multiple: 5 to 4 gives 8, 4097 to 4096 gives 8192, while an
    // aligned size such as 8 to 4, or zero, is returned unchanged.
    for (const Case& c : {Case{0, 4, 0}, Case{5, 4, 8}, Case{8, 4, 8}, Case{1, 1, 1}, Case{9, 8, 16},
                          Case{4097, 4096, 8192}, Case{3, 2, 4}}) {
        EXPECT_EQ(AlignUp(c.size, c.alignment), c.expected) << c.size << " to " << c.alignment;
    }
}

TEST(ResourceUtilsSmallTest, VectorContains) {
    EXPECT_FALSE(VectorContains(0, {}));
    EXPECT_TRUE(VectorContains(3, {1, 2, 3}));
    EXPECT_TRUE(VectorContains(-1, {-1}));
    EXPECT_FALSE(VectorContains(4, {1, 2, 3}));
}

} // namespace
} // namespace quorlen
