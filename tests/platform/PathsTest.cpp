/*
 * Checks where the program's writable folders resolve: under a test data home all of them move
 * into it, otherwise XDG_DATA_HOME and XDG_CACHE_HOME are followed before HOME. It also checks
 * that the shipped Config/ENG.ini is found under the module directory and that CreateParentFolders
 * reports failure when part of a path is already a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Paths.h"
#include "support/ScopedEnv.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

// The data folders go under the root's data directory and the temporary folder under its cache
// directory.
TEST(Paths, DataHomeMovesEveryWritableFolder) {
    test::TempDataHome home;
    EXPECT_EQ(LocalAppDataFolder(), home.Root() / "data");
    EXPECT_EQ(ConfigFolder(), home.Root() / "data" / "Quorlen Controller" / "Config");
    EXPECT_EQ(TempFolder(), home.Root() / "cache");
    EXPECT_EQ(ProgramDataFolder(), home.Root() / "data" / "Quorlen Controller" / "Program");
}

TEST(Paths, FollowsXdgThenHome) {
    // QUORLEN_DATA_HOME is cleared for the whole test so that only the XDG and HOME variables
    // decide.
    ScopedEnv q("QUORLEN_DATA_HOME", nullptr);
    {
        ScopedEnv d("XDG_DATA_HOME", "/x/data");
        ScopedEnv c("XDG_CACHE_HOME", "/x/cache");
        EXPECT_EQ(LocalAppDataFolder(), fs::path("/x/data"));
        // The cache gets a program subfolder, while the data home is returned as given.
        EXPECT_EQ(TempFolder(), fs::path("/x/cache/quorlen-controller"));
    }
    // A relative XDG_DATA_HOME is not used; with XDG_CACHE_HOME unset as well, both fall back to
    // the folders under HOME.
    ScopedEnv d("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv c("XDG_CACHE_HOME", nullptr);
    ScopedEnv h("HOME", "/home/op");
    EXPECT_EQ(LocalAppDataFolder(), fs::path("/home/op/.local/share"));
    EXPECT_EQ(TempFolder(), fs::path("/home/op/.cache/quorlen-controller"));
}

TEST(Paths, ModuleDirectoryHoldsTheShippedPacks) {
    EXPECT_TRUE(fs::exists(ModuleDirectory() / "Config" / "ENG.ini"));
}

TEST(Paths, CreateParentFolders) {
    test::TempDataHome home;
    EXPECT_TRUE(CreateParentFolders(home.Root() / "a" / "b" / "c.txt"));
    EXPECT_TRUE(fs::is_directory(home.Root() / "a" / "b"));
    // A regular file in the middle of a path cannot hold folders, so creating the parents of a
    // path through it returns false.
    test::WriteBytes(home.Root() / "file", "x");
    EXPECT_FALSE(CreateParentFolders(home.Root() / "file" / "sub" / "c.txt"));
}

} // namespace
} // namespace quorlen
