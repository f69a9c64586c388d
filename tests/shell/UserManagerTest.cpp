/*
 * Exercises CUserManager against a per-test data home: each test builds a manager, which loads or
 * creates the user store at DefaultPath, then builds a fresh one to check what reached the file.
 * Helpers write records in the fixed 304-byte clear-text legacy layout and reseal stored files
 * with a trailing SHA-256, so the loader's conversion, validation and set-aside paths can be
 * driven byte by byte. The tests pin down the rules for ids, names and levels, salted hashed
 * credentials, id-ordered insertion, placement of the built-in Admin, and how unusable files move
 * to numbered .bad copies without being overwritten.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "platform/TextCodec.h"
#include "shell/UserCredential.h"
#include "shell/UserFile.h"
#include "shell/UserManager.h"
#include "support/TempDataHome.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Writes value as four little-endian bytes at offset, going through uint32_t so a negative id such
// as -1 becomes FF FF FF FF; 304 becomes 30 01 00 00. bytes must already reach offset + 4.
void putI32(std::string& bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

// One 304-byte record of the old clear-text form.
std::string legacyRecord(std::int32_t id, const std::string& name, const std::string& password,
                         std::int32_t level) {
    // Layout traced from the writes below: id at 0, name as UTF-16LE from 4 up to 260 (256 bytes),
    // password as UTF-16LE in 260..299, level at 300. Bytes that are not written stay zero.
    std::string rec(kLegacyUserRecordSize, '\0');
    putI32(rec, 0, id);
    const std::string n = Utf8ToUtf16leBytes(name);
    rec.replace(4, n.size(), n);
    const std::string p = Utf8ToUtf16leBytes(password);
    // Passwords are cut to 40 bytes, so a 20-character ASCII password fills the field exactly and
    // leaves no zero unit before the level.
    rec.replace(260, std::min<std::size_t>(p.size(), 40), p.substr(0, 40));
    putI32(rec, 300, level);
    return rec;
}

// Searches for both the UTF-8 and the UTF-16LE spelling, because the legacy records hold UTF-16LE;
// a hit in either means the password sits in clear in the bytes.
bool containsPassword(const std::string& bytes, const std::string& password) {
    return bytes.find(password) != std::string::npos ||
           bytes.find(Utf8ToUtf16leBytes(password)) != std::string::npos;
}

// GetUser takes a position here, so the result lists ids in storage order, which the tests use to
// check id ordering.
std::vector<int> idsOf(const CUserManager& users) {
    std::vector<int> ids;
    for (int i = 0; i < users.GetUserCount(); ++i) {
        ids.push_back(users.GetUser(i)->id);
    }
    return ids;
}

// The first test asserts that no store exists at its start, so each test begins from a missing
// file under its own data home.
class UserManagerTest : public test::DataHomeTest {
protected:
    fs::path StorePath() const { return CUserManager::DefaultPath(); }
};

// A missing file yields one Admin with id 0 and an empty credential that opens only with the empty
// password; once the manager is gone the store exists and a second manager reads the same account.
TEST_F(UserManagerTest, FirstStartCreatesTheBuiltInAdminWithoutPassword) {
    ASSERT_FALSE(fs::exists(StorePath()));
    {
        CUserManager users;
        ASSERT_EQ(users.GetUserCount(), 1);
        const tagUserData admin = *users.GetUser(0);
        EXPECT_EQ(admin.id, 0);
        EXPECT_EQ(admin.name, "Admin");
        EXPECT_EQ(admin.level, kLevelAdministrator);
        EXPECT_TRUE(admin.credential.IsEmpty());
        EXPECT_TRUE(CUserManager::CheckPassword(admin, ""));
        EXPECT_FALSE(CUserManager::CheckPassword(admin, "admin"));
        // An empty set-aside path means no damaged file was moved away.
        EXPECT_TRUE(users.GetSetAsidePath().empty());
    }
    EXPECT_TRUE(fs::exists(StorePath()));
    CUserManager again;
    ASSERT_EQ(again.GetUserCount(), 1);
    EXPECT_EQ(again.GetUser(0)->name, "Admin");
    EXPECT_TRUE(again.GetUser(0)->credential.IsEmpty());
}

TEST_F(UserManagerTest, AccountsOfEveryLevelAreAddedCheckedUpdatedAndRemoved) {
    struct Case {
        int id;
        const char* name;
        const char* password;
        int level;
    };
    const Case cases[] = {
        {1, "operator", "op_pass1", kLevelNormalUser},
        {2, "scene", "sc_pass2", kLevelSceneUser},
        {3, "nopass", "", kLevelNormalUser},
    };
    {
        CUserManager users;
        for (const Case& c : cases) {
            // AddUser returns 1 on success and 0 on refusal; the manager below reads all three
            // accounts back next to Admin.
            EXPECT_EQ(users.AddUser(c.id, c.name, c.password, c.level), 1) << c.name;
        }
    }
    CUserManager users; // everything comes back from the file
    ASSERT_EQ(users.GetUserCount(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = users.FindUser(c.name);
        ASSERT_GE(index, 0);
        const tagUserData account = *users.GetUser(index);
        EXPECT_EQ(account.id, c.id);
        EXPECT_EQ(account.level, c.level);
        EXPECT_TRUE(CUserManager::CheckPassword(account, c.password));
        EXPECT_FALSE(CUserManager::CheckPassword(account, std::string(c.password) + "x"));
        // The empty password opens only the account that was given none ("nopass").
        EXPECT_EQ(CUserManager::CheckPassword(account, ""), std::string(c.password).empty());
    }
    EXPECT_EQ(users.FindUser("Operator"), -1); // names match exactly
    EXPECT_EQ(users.FindAdmin(), 0);

    // A new password replaces the credential; no password keeps it.
    EXPECT_EQ(users.UpdateUser(1, "operator2", std::string("new_pw"), kLevelSceneUser), 1);
    // std::nullopt keeps the credential while the name and level still change; an unknown id such
    // as 9 returns 0 and writes nothing.
    EXPECT_EQ(users.UpdateUser(2, "scene", std::nullopt, kLevelNormalUser), 1);
    EXPECT_EQ(users.UpdateUser(9, "ghost", std::string("x"), kLevelNormalUser), 0);
    {
        CUserManager reread;
        const tagUserData op = *reread.GetUser(reread.FindUser("operator2"));
        EXPECT_EQ(op.id, 1);
        EXPECT_EQ(op.level, kLevelSceneUser);
        EXPECT_TRUE(CUserManager::CheckPassword(op, "new_pw"));
        EXPECT_FALSE(CUserManager::CheckPassword(op, "op_pass1"));
        const tagUserData sc = *reread.GetUser(reread.FindUser("scene"));
        EXPECT_EQ(sc.level, kLevelNormalUser);
        EXPECT_TRUE(CUserManager::CheckPassword(sc, "sc_pass2"));
    }

    // 99 and -1 match no account and are ignored, so the count stays at four.
    users.RemoveUser(99);
    users.RemoveUser(-1);
    EXPECT_EQ(users.GetUserCount(), 4);
    users.RemoveUser(1);
    EXPECT_EQ(idsOf(users), (std::vector<int>{0, 2, 3}));
    // A fresh manager reads the file, confirming the removal was persisted.
    EXPECT_EQ(idsOf(CUserManager()), (std::vector<int>{0, 2, 3}));
    // GetUser is positional: with three accounts left, position 3 is past the end and yields no
    // value.
    EXPECT_FALSE(users.GetUser(3).has_value());
}

// Each refusal must leave the account list and the stored bytes exactly as they were, for AddUser
// and InsertUser alike.
TEST_F(UserManagerTest, InvalidAccountsAreRefusedAndChangeNothing) {
    CUserManager users;
    ASSERT_EQ(users.AddUser(1, "taken", "", kLevelNormalUser), 1);
    const std::string before = ReadBytes(StorePath());
    struct Case {
        const char* what;
        int id;
        std::string name;
        int level;
    };
    // A name of 128 units is refused while 127 is accepted below, and level 4 is refused.
    const Case cases[] = {
        {"negative id", -1, "a", kLevelNormalUser},
        {"id in use", 1, "b", kLevelNormalUser},
        {"empty name", 2, "", kLevelNormalUser},
        {"name of 128 units", 2, std::string(128, 'n'), kLevelNormalUser},
        {"unknown level", 2, "c", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same data is also offered to InsertUser, which takes a ready account with no
        // password argument.
        EXPECT_EQ(users.AddUser(c.id, c.name, "pw", c.level), 0);
        tagUserData account;
        account.id = c.id;
        account.name = c.name;
        account.level = c.level;
        EXPECT_EQ(users.InsertUser(account), 0);
    }
    // UpdateUser applies the same name and level checks, here a 128-unit name and level 7, and
    // refuses both without touching the record.
    EXPECT_EQ(users.UpdateUser(1, std::string(128, 'n'), std::nullopt, kLevelNormalUser), 0);
    EXPECT_EQ(users.UpdateUser(1, "taken", std::nullopt, 7), 0);
    EXPECT_EQ(users.GetUserCount(), 2);
    EXPECT_EQ(users.GetUser(1)->name, "taken");
    EXPECT_EQ(ReadBytes(StorePath()), before);

    // 127 units is accepted, so the limit lies exactly between 127 and 128.
    EXPECT_EQ(users.AddUser(2, std::string(127, 'n'), "", kLevelSceneUser), 1);
}

// After a password change the file holds neither the current nor the replaced password in either
// encoding, grants no group or other permission bits, and no .tmp sibling remains.
TEST_F(UserManagerTest, StoredFileHoldsNoClearPasswordAndIsPrivate) {
    const std::vector<std::string> passwords = {"first_secret", "zz_second_99"};
    {
        CUserManager users;
        users.AddUser(1, "alpha", passwords[0], kLevelNormalUser);
        users.AddUser(2, "beta", "temporary_pw", kLevelSceneUser);
        users.UpdateUser(2, "beta", passwords[1], kLevelSceneUser);
    }
    const std::string bytes = ReadBytes(StorePath());
    ASSERT_FALSE(bytes.empty());
    for (const std::string& pw : passwords) {
        EXPECT_FALSE(containsPassword(bytes, pw)) << pw;
    }
    EXPECT_FALSE(containsPassword(bytes, "temporary_pw"));
    const fs::perms perms = fs::status(StorePath()).permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_FALSE(fs::exists(StorePath().string() + ".tmp"));
}

// Two accounts with the same password must end up with different hashes because each draws its own
// salt of kCredentialSaltBytes; both still verify.
TEST_F(UserManagerTest, EveryAccountGetsItsOwnSalt) {
    CUserManager users;
    users.AddUser(1, "one", "same_pw", kLevelNormalUser);
    users.AddUser(2, "two", "same_pw", kLevelNormalUser);
    const tagCredential a = users.GetUser(1)->credential;
    const tagCredential b = users.GetUser(2)->credential;
    EXPECT_EQ(a.salt.size(), kCredentialSaltBytes);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(CUserManager::CheckPassword(*users.GetUser(1), "same_pw"));
    EXPECT_TRUE(CUserManager::CheckPassword(*users.GetUser(2), "same_pw"));
}

// A clear-text legacy file is read, rewritten in the stored format starting with "QUS", and its
// old passwords then verify against the new credentials.
TEST_F(UserManagerTest, LegacyFileIsConvertedAndOldPasswordsStillWork) {
    const std::string twenty = "abcdefghij0123456789"; // fills its field: no terminator
    const std::string records = legacyRecord(0, "boss", "boss_pw", kLevelAdministrator) +
                                legacyRecord(1, "opérateur", twenty, kLevelNormalUser);
    ASSERT_EQ(records.size(), 608u);
    // 92 trailing bytes are less than one 304-byte record, so they must be ignored rather than
    // make the file count as damaged: no .bad appears.
    for (const std::size_t trailing : {std::size_t{0}, std::size_t{92}}) {
        SCOPED_TRACE(trailing);
        WriteBytes(StorePath(), records + std::string(trailing, '\x7F'));
        {
            CUserManager users;
            ASSERT_EQ(users.GetUserCount(), 2);
            EXPECT_EQ(idsOf(users), (std::vector<int>{0, 1}));
            EXPECT_EQ(users.GetUser(0)->name, "boss");
            EXPECT_EQ(users.GetUser(0)->level, kLevelAdministrator);
            // The non-ASCII name must survive the UTF-16LE to UTF-8 conversion.
            EXPECT_EQ(users.GetUser(1)->name, "opérateur");
            EXPECT_EQ(users.GetUser(1)->level, kLevelNormalUser);
        }
        const std::string rewritten = ReadBytes(StorePath());
        EXPECT_EQ(rewritten.substr(0, 3), "QUS");
        EXPECT_FALSE(containsPassword(rewritten, "boss_pw"));
        EXPECT_FALSE(containsPassword(rewritten, twenty));
        EXPECT_FALSE(fs::exists(StorePath().string() + ".bad"));

        CUserManager reread;
        ASSERT_EQ(reread.GetUserCount(), 2);
        EXPECT_TRUE(CUserManager::CheckPassword(*reread.GetUser(0), "boss_pw"));
        EXPECT_TRUE(CUserManager::CheckPassword(*reread.GetUser(1), twenty));
        EXPECT_FALSE(CUserManager::CheckPassword(*reread.GetUser(1), "boss_pw"));
    }
}

// When legacy records lack an Admin, one is added with the lowest free id at its id position:
// {0,1} gives id 2 at position 2, {0,2} gives id 1 at position 1, {3} gives id 0 at position 0.
TEST_F(UserManagerTest, BuiltInAdminTakesAFreeIdInIdOrder) {
    struct Case {
        const char* what;
        std::vector<int> legacyIds;
        int adminId;
        int adminPosition;
    };
    const Case cases[] = {
        {"id 0 taken", {0, 1}, 2, 2},
        {"gap after 0", {0, 2}, 1, 1},
        {"0 free", {3}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file;
        for (int id : c.legacyIds) {
            file +=
                legacyRecord(id, "user" + std::to_string(id), "pw" + std::to_string(id), kLevelNormalUser);
        }
        WriteBytes(StorePath(), file);
        CUserManager users;
        ASSERT_EQ(users.GetUserCount(), static_cast<int>(c.legacyIds.size()) + 1);
        EXPECT_EQ(users.FindAdmin(), c.adminPosition);
        const tagUserData admin = *users.GetUser(c.adminPosition);
        EXPECT_EQ(admin.name, "Admin");
        EXPECT_EQ(admin.id, c.adminId);

        // The forced first password lands on the administrator, not on a legacy account.
        ASSERT_EQ(users.UpdateUser(admin.id, "Admin", std::string("fresh_pw"), kLevelAdministrator), 1);
        CUserManager reread;
        EXPECT_TRUE(CUserManager::CheckPassword(*reread.GetUser(c.adminPosition), "fresh_pw"));
        // The first legacy account sits at position 1 when Admin took position 0, otherwise at 0,
        // and must keep its own level and password.
        const int first = c.adminPosition == 0 ? 1 : 0;
        EXPECT_EQ(reread.GetUser(first)->level, kLevelNormalUser);
        EXPECT_TRUE(
            CUserManager::CheckPassword(*reread.GetUser(first), "pw" + std::to_string(c.legacyIds[0])));
    }
}

// GetFreeId returns the lowest unused id, 1 for ids 0, 2, 3 and then 4 once 1 is taken, and
// InsertUser places an account by id rather than at the end.
TEST_F(UserManagerTest, InsertKeepsIdOrderAndUpdateFindsById) {
    CUserManager users; // Admin, id 0
    users.AddUser(2, "two", "", kLevelNormalUser);
    users.AddUser(3, "three", "", kLevelNormalUser);
    EXPECT_EQ(users.GetFreeId(), 1);

    tagUserData one;
    one.id = 1;
    one.name = "one";
    one.level = kLevelSceneUser;
    EXPECT_EQ(users.InsertUser(one), 1);
    EXPECT_EQ(idsOf(users), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(users.GetFreeId(), 4);

    // UpdateUser finds the account by id 2, which now sits at position 2, and leaves the inserted
    // account at position 1 alone.
    ASSERT_EQ(users.UpdateUser(2, "two-b", std::nullopt, kLevelNormalUser), 1);
    EXPECT_EQ(users.GetUser(2)->name, "two-b");
    EXPECT_EQ(users.GetUser(1)->name, "one");

    one.name = "duplicate";
    // Id 1 is already in use, so the insert is refused even under a new name.
    EXPECT_EQ(users.InsertUser(one), 0);
    tagUserData last = one;
    last.id = 10;
    // An id above every other is appended at the end, and the gap it leaves is kept in the file.
    EXPECT_EQ(users.InsertUser(last), 1);
    EXPECT_EQ(idsOf(users), (std::vector<int>{0, 1, 2, 3, 10}));
    EXPECT_EQ(idsOf(CUserManager()), (std::vector<int>{0, 1, 2, 3, 10}));
}

// Removing the last account writes a zero-length file, which the next start treats as a new store
// rather than as damage: Admin is added and nothing is set aside.
TEST_F(UserManagerTest, EmptyStoreIsAnEmptyFileAndGainsAnAdminOnNextStart) {
    {
        CUserManager users;
        users.RemoveUser(0);
        EXPECT_EQ(users.GetUserCount(), 0);
    }
    EXPECT_TRUE(fs::exists(StorePath()));
    EXPECT_EQ(fs::file_size(StorePath()), 0u);
    CUserManager users;
    EXPECT_EQ(users.GetUserCount(), 1);
    EXPECT_EQ(users.GetUser(0)->name, "Admin");
    EXPECT_TRUE(users.GetSetAsidePath().empty());
}

// Replaces the trailing checksum, so that the damage under test is the one the reader sees.
std::string resealed(std::string bytes) {
    // Cuts the 32-byte SHA-256 from the end and appends a fresh one over the rest, so a deliberate
    // edit passes the checksum and must be rejected by the loader's own checks; bytes must hold at
    // least 32 bytes.
    bytes.resize(bytes.size() - 32);
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return bytes + std::string(reinterpret_cast<const char*>(digest), length);
}

// Lets a manager write a known-good store holding Admin and "keeper", then returns its bytes.
std::string validStoredFile(const fs::path& path) {
    CUserManager users;
    users.AddUser(1, "keeper", "keep_pw", kLevelNormalUser);
    return ReadBytes(path);
}

// Each unusable file, stored or legacy, is moved unchanged to .bad and replaced by a new store
// holding only Admin, which then loads without setting anything aside.
TEST_F(UserManagerTest, UnusableFileIsSetAsideAndTheStoreStartsAnew) {
    const std::string stored = validStoredFile(StorePath());
    ASSERT_GT(stored.size(), 64u);
    std::string flipped = stored;
    // XOR with 0x55 changes the middle byte without resealing, so the checksum no longer matches.
    flipped[stored.size() / 2] ^= 0x55;
    std::string hugeCount = stored;
    // By the case names, bytes 8..11 hold the record count and byte 4 the version; a count of FF
    // FF FF FF cannot fit in the file.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xFF';
    std::string newerVersion = stored;
    newerVersion[4] = 2;
    std::string storedNegativeId = stored;
    // By the case name, offset 12 holds the first stored id, set here to -1.
    putI32(storedNegativeId, 12, -1);
    std::string longName = stored;
    longName[20] = '\xFF';
    std::string negativeId = legacyRecord(0, "a", "pw", kLevelNormalUser) + legacyRecord(1, "b", "", 3);
    // Offset 304 is the id of the second legacy record, set here to -5.
    putI32(negativeId, kLegacyUserRecordSize, -5);
    std::string unterminatedName = legacyRecord(0, "a", "pw", kLevelNormalUser);
    // Filling all 256 name bytes leaves no zero unit before the password field.
    for (std::size_t i = 4; i < 260; ++i) {
        unterminatedName[i] = 'A';
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"stored, truncated", stored.substr(0, stored.size() - 10)},
        {"stored, header only", stored.substr(0, 6)},
        {"stored, damaged byte", flipped},
        {"stored, impossible count", resealed(hugeCount)},
        {"stored, unknown version", resealed(newerVersion)},
        {"stored, negative id", resealed(storedNegativeId)},
        {"stored, name past its limit", resealed(longName)},
        {"legacy, shorter than a record", std::string(100, 'x')},
        {"legacy, negative id", negativeId},
        {"legacy, name without end", unterminatedName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bad = StorePath().string() + ".bad";
        // Cleared each round so the set-aside lands on .bad itself and not on a numbered copy.
        fs::remove(bad);
        WriteBytes(StorePath(), c.bytes);

        CUserManager users;
        ASSERT_EQ(users.GetUserCount(), 1);
        EXPECT_EQ(users.GetUser(0)->name, "Admin");
        EXPECT_EQ(users.GetSetAsidePath(), bad);
        EXPECT_EQ(ReadBytes(bad), c.bytes);
        CUserManager reread; // the new store is sound
        EXPECT_EQ(reread.GetUserCount(), 1);
        EXPECT_TRUE(reread.GetSetAsidePath().empty());
    }
}

// Set-aside copies are numbered .bad, .bad2, .bad3 and onward and never replaced; a directory in
// the file's place is moved as well. With .bad through .bad100 all present, the manager runs from
// memory with Admin and leaves the unusable file byte for byte, even after AddUser.
TEST_F(UserManagerTest, EarlierCopiesAreKeptAndAFileThatCannotBeSetAsideIsNeverOverwritten) {
    const fs::path bad = StorePath().string() + ".bad";
    WriteBytes(StorePath(), "first damage");
    { CUserManager users; }
    WriteBytes(StorePath(), "second damage");
    {
        CUserManager users;
        EXPECT_EQ(users.GetSetAsidePath(), StorePath().string() + ".bad2");
    }
    EXPECT_EQ(ReadBytes(bad), "first damage");
    EXPECT_EQ(ReadBytes(StorePath().string() + ".bad2"), "second damage");

    // A folder in place of the file cannot be read: it is moved aside like any other.
    fs::remove(StorePath());
    fs::create_directory(StorePath());
    {
        CUserManager users;
        EXPECT_EQ(users.GetSetAsidePath(), StorePath().string() + ".bad3");
        EXPECT_EQ(users.GetUserCount(), 1);
    }

    for (int n = 4; n <= 100; ++n) {
        WriteBytes(StorePath().string() + ".bad" + std::to_string(n), "x");
    }
    WriteBytes(StorePath(), "no room for another copy");
    CUserManager users;
    // No copy could be made, so no set-aside path is reported.
    EXPECT_TRUE(users.GetSetAsidePath().empty());
    EXPECT_EQ(users.GetUserCount(), 1); // usable in memory
    users.AddUser(5, "later", "", kLevelNormalUser);
    EXPECT_EQ(ReadBytes(StorePath()), "no room for another copy");
}

} // namespace
} // namespace quorlen
