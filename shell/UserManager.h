#pragma once
// The operator accounts in "<config folder>/userinfo.dat", kept in ascending id order. Every change is
// saved at once. Passwords are held and stored only as salted hashes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/BaseFileManager.h"
#include "shell/UserData.h"

namespace quorlen {

class CUserManager : public CBaseFileManager {
public:
    // Reads the store and makes sure it holds an administrator.
    CUserManager();

    static std::filesystem::path DefaultPath();

    // Replaces the list with the file's accounts (the flag is ignored). 1 when accounts were read, else 0
    // with an empty list. A legacy file is rewritten in the stored form at once. A file that cannot be
    // read or makes no sense is renamed aside (see GetSetAsidePath) so that no later save destroys it.
    int Load(const std::filesystem::path* path, int flag) override;
    // Writes every account in the stored form, replacing the file; an empty list gives an empty file.
    int Save(const std::filesystem::path* path, int flag) override;

    // With no level-2 account, adds the built-in "Admin" (no password) under a free id, in id order.
    void EnsureAdmin();

    // The mutators return 0 and change nothing when the arguments are invalid: a negative or taken id,
    // an empty name or one longer than 127 UTF-16 units, a level other than 2, 3 or 5.
    int AddUser(int id, const std::string& name, std::string_view password, int level);
    // 1 when inserted in id order; 0 when the id is taken or the account invalid. Saves in every case.
    int InsertUser(const tagUserData& account);
    // Changes name, credential and level of the account with this id; no password keeps its credential.
    // 0 when no account has the id or the arguments are invalid.
    int UpdateUser(int id, const std::string& name, const std::optional<std::string>& password, int level);
    void RemoveUser(int index);

    int FindUser(const std::string& name) const;
    int FindAdmin() const;
    std::optional<tagUserData> GetUser(int index) const;
    int GetUserCount() const;
    int GetFreeId() const;

    static bool CheckPassword(const tagUserData& account, std::string_view entered);

    // Where the last Load put a file it could not use; empty when it did not.
    std::filesystem::path GetSetAsidePath() const { return m_setAsidePath; }

private:
    void setAside(const std::filesystem::path& file, const std::string& reason);
    bool isValidAccount(const tagUserData& account) const;

    std::vector<tagUserData> m_users;
    std::filesystem::path m_setAsidePath;
    // A file that could be neither used nor moved aside is never written over.
    std::filesystem::path m_protectedPath;
};

} // namespace quorlen
