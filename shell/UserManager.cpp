/*
 * Keeps the account list in memory and mirrors it to the store file. The constructor loads from
 * the default path, then adds the built-in administrator if none is there. Load reads the whole
 * file, decodes it, cleanses the raw bytes, rewrites a legacy file in the stored form and, on any
 * failure, moves the file aside through setAside. The mutators check with isValidAccount, change
 * m_users and call Save, which writes a temporary file and renames it over the store. A file
 * setAside could not move is kept in m_protectedPath, which Save refuses to write.
 */
#include "shell/UserManager.h"

#include <algorithm>
#include <fstream>
#include <openssl/crypto.h>
#include <system_error>

#include "base/LogManager.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "shell/UserCredential.h"
#include "shell/UserFile.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

constexpr const char* kBuiltInAdminName = "Admin";
constexpr std::size_t kMaxNameUnits = 127;
// Far above any real store; a larger file is damaged and is not read into memory.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
// Names run from ".bad" to ".bad100"; when all exist, freeSetAsideName returns an empty path and
// setAside protects the file instead.
constexpr int kMaxSetAsideCopies = 100;

bool isKnownLevel(int level) {
    return level == kLevelAdministrator || level == kLevelNormalUser || level == kLevelSceneUser;
}

void logStoreProblem(const std::string& text) {
    GetLogManager()->AppendLog(text);
}

// "userinfo.dat.bad", then "userinfo.dat.bad2", ... so that an earlier copy is never replaced.
fs::path freeSetAsideName(const fs::path& file) {
    std::error_code ec;
    for (int n = 1; n <= kMaxSetAsideCopies; ++n) {
        fs::path candidate = file;
        candidate += n == 1 ? ".bad" : ".bad" + std::to_string(n);
        // symlink_status looks at a link itself, so a name held by a link, even a dangling one, is
        // not reused.
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            return candidate;
        }
    }
    return {};
}

} // namespace

CUserManager::CUserManager() {
    SetPath(DefaultPath());
    // Load(nullptr) reads the path just set. EnsureAdmin runs after it because Load empties the
    // list; when it adds the administrator, InsertUser saves, so a new store gets its first file.
    Load(nullptr, 0);
    EnsureAdmin();
}

fs::path CUserManager::DefaultPath() {
    return ConfigFolder() / "userinfo.dat";
}

int CUserManager::Load(const fs::path* path, int) {
    const fs::path target = path ? *path : GetPath();
    // Cleared first, so each failure below leaves an empty list, and GetSetAsidePath tells only
    // about this load.
    m_users.clear();
    m_setAsidePath.clear();

    std::error_code ec;
    // A missing file is no error: 0 with an empty list, and nothing is moved aside.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        return 0;
    }
    std::size_t size = 0;
    if (!ReadFile(&target, nullptr, size)) {
        setAside(target, "cannot be opened");
        return 0;
    }
    // The size is checked before bytes is allocated, so a huge file is set aside without being
    // read into memory.
    if (size > kMaxFileSize) {
        setAside(target, "too large");
        return 0;
    }
    std::vector<unsigned char> bytes(size);
    std::size_t readSize = bytes.size();
    // A read that does not match the size found first means the file changed between the two
    // reads.
    if (!ReadFile(&target, bytes.data(), readSize) || readSize != bytes.size()) {
        setAside(target, "changed while being read");
        return 0;
    }
    UserFileContents contents = DecodeUserFile(bytes.data(), bytes.size());
    // A legacy file holds passwords in clear.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!contents.ok) {
        setAside(target, contents.error);
        return 0;
    }
    m_users = std::move(contents.users);
    if (contents.form == UserFileForm::Legacy) {
        // Rewriting at once replaces the clear legacy passwords on disk with hashes.
        Save(&target, 0);
    }
    return m_users.empty() ? 0 : 1;
}

int CUserManager::Save(const fs::path* path, int) {
    const fs::path target = path ? *path : GetPath();
    // Returns 0 without writing, even for an empty list.
    if (!m_protectedPath.empty() && target == m_protectedPath) {
        return 0;
    }
    std::vector<unsigned char> bytes;
    // An empty list writes a zero-byte file, which DecodeUserFile reads back as a valid empty
    // store.
    if (!m_users.empty()) {
        bytes = EncodeUserFile(m_users);
        if (bytes.empty()) {
            return 0;
        }
    }
    // Written beside the store and renamed over it, so that a crash or a full disk never leaves a
    // half-written store; created private first, as it holds password hashes.
    fs::path temp = target;
    temp += ".tmp";
    std::error_code ec;
    { std::ofstream create(temp, std::ios::binary | std::ios::trunc); }
    // Permissions are narrowed while the file is still empty, before any hash goes into it; an
    // error setting them is not checked.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (!WriteFile(&temp, bytes.data(), bytes.size())) {
        fs::remove(temp, ec);
        return 0;
    }
    // rename replaces the target whole, so the store is either the old file or the new one; on
    // failure the temporary file is removed and the old store stays.
    fs::rename(temp, target, ec);
    if (ec) {
        logStoreProblem(target.string() + ": cannot replace the file: " + ec.message());
        fs::remove(temp, ec);
        return 0;
    }
    return 1;
}

void CUserManager::setAside(const fs::path& file, const std::string& reason) {
    // Moving the file aside is preferred; with no free name or a failed rename, the path is
    // protected so no later save changes it.
    const fs::path copy = freeSetAsideName(file);
    std::error_code ec;
    if (!copy.empty()) {
        fs::rename(file, copy, ec);
    }
    if (copy.empty() || ec) {
        m_protectedPath = file;
        logStoreProblem(file.string() + ": " + reason +
                        "; the file cannot be moved aside and is left unchanged");
        return;
    }
    m_setAsidePath = copy;
    logStoreProblem(file.string() + ": " + reason + "; kept as " + copy.string() +
                    " and the accounts start anew");
}

bool CUserManager::isValidAccount(const tagUserData& account) const {
    if (account.id < 0 || account.name.empty() || !isKnownLevel(account.level)) {
        return false;
    }
    // Counted in UTF-16 units, like the stored form: 64 characters that each need a surrogate pair
    // are 128 units and refused.
    return Utf8ToUtf16(account.name).size() <= kMaxNameUnits;
}

void CUserManager::EnsureAdmin() {
    // Any level-2 account counts, whatever its name.
    if (FindAdmin() >= 0) {
        return;
    }
    tagUserData admin;
    // GetFreeId gives the smallest unused id; the built-in administrator has an empty credential,
    // so it logs in with no password.
    admin.id = GetFreeId();
    admin.name = kBuiltInAdminName;
    admin.level = kLevelAdministrator;
    InsertUser(admin);
}

int CUserManager::AddUser(int id, const std::string& name, std::string_view password, int level) {
    tagUserData account;
    account.id = id;
    account.name = name;
    account.level = level;
    // The credential is made last, after the cheap checks, so invalid input costs no key
    // derivation; a failed MakeCredential also returns 0 with the list unchanged.
    const bool taken =
        std::any_of(m_users.begin(), m_users.end(), [id](const auto& u) { return u.id == id; });
    if (taken || !isValidAccount(account) || !MakeCredential(password, account.credential)) {
        return 0;
    }
    m_users.push_back(std::move(account));
    Save(nullptr, 0);
    return 1;
}

int CUserManager::InsertUser(const tagUserData& account) {
    const int id = account.id;
    const bool taken =
        std::any_of(m_users.begin(), m_users.end(), [id](const auto& u) { return u.id == id; });
    int inserted = 0;
    // An empty credential is plausible, so an account without a password can be inserted.
    if (!taken && isValidAccount(account) && IsPlausibleCredential(account.credential)) {
        const auto at =
            std::find_if(m_users.begin(), m_users.end(), [id](const auto& u) { return u.id > id; });
        // Inserted before the first larger id, which keeps the order ascending: ids 0, 1, 3 plus
        // id 2 give 0, 1, 2, 3.
        m_users.insert(at, account);
        inserted = 1;
    }
    Save(nullptr, 0);
    return inserted;
}

int CUserManager::UpdateUser(int id, const std::string& name, const std::optional<std::string>& password,
                             int level) {
    const auto it = std::find_if(m_users.begin(), m_users.end(), [id](const auto& u) { return u.id == id; });
    if (it == m_users.end()) {
        return 0;
    }
    // Changes go to a copy; the account is replaced only after validation and hashing both
    // succeed, so a failure leaves it untouched.
    tagUserData changed = *it;
    changed.name = name;
    changed.level = level;
    if (!isValidAccount(changed)) {
        return 0;
    }
    if (password && !MakeCredential(*password, changed.credential)) {
        return 0;
    }
    *it = std::move(changed);
    Save(nullptr, 0);
    return 1;
}

void CUserManager::RemoveUser(int index) {
    // Takes a list index, not an id; an index out of range changes and saves nothing.
    if (index < 0 || index >= GetUserCount()) {
        return;
    }
    m_users.erase(m_users.begin() + index);
    Save(nullptr, 0);
}

int CUserManager::FindUser(const std::string& name) const {
    // Exact comparison of the UTF-8 names; the index of the first match.
    const auto it =
        std::find_if(m_users.begin(), m_users.end(), [&name](const auto& u) { return u.name == name; });
    return it == m_users.end() ? -1 : static_cast<int>(it - m_users.begin());
}

int CUserManager::FindAdmin() const {
    const auto it = std::find_if(m_users.begin(), m_users.end(),
                                 [](const auto& u) { return u.level == kLevelAdministrator; });
    return it == m_users.end() ? -1 : static_cast<int>(it - m_users.begin());
}

std::optional<tagUserData> CUserManager::GetUser(int index) const {
    if (index < 0 || index >= GetUserCount()) {
        return std::nullopt;
    }
    return m_users[static_cast<std::size_t>(index)];
}

int CUserManager::GetUserCount() const {
    return static_cast<int>(m_users.size());
}

int CUserManager::GetFreeId() const {
    const int count = GetUserCount();
    // Tries ids 0 to count-1: ids 0, 1, 3 give 2, and ids 0, 1, 2 leave none free, so count (3) is
    // returned.
    for (int i = 0; i < count; ++i) {
        const bool used =
            std::any_of(m_users.begin(), m_users.end(), [i](const auto& u) { return u.id == i; });
        if (!used) {
            return i;
        }
    }
    return count;
}

// Delegates to VerifyCredential, so an account with an empty credential accepts only an empty
// entry.
bool CUserManager::CheckPassword(const tagUserData& account, std::string_view entered) {
    return VerifyCredential(account.credential, entered);
}

} // namespace quorlen
