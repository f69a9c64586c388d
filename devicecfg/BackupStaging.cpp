/*
 * Stages a backup set in a hidden folder that mkdtemp makes inside the target, then renames each
 * staged file over its namesake there. Open must come first. Write and Add record each name once,
 * and Commit moves the files in that recorded order. Discard, also run by the destructor, deletes
 * the folder and whatever was left in it.
 */
#include "devicecfg/BackupStaging.h"

#include <stdlib.h>

#include <algorithm>
#include <optional>

#include "devicecfg/BackupSet.h"
#include "platform/FileReplace.h"

namespace quorlen {

namespace fs = std::filesystem;

BackupStaging::~BackupStaging() {
    Discard();
}

bool BackupStaging::Open(const fs::path& target) {
    // Reopening first removes any earlier staging folder and its files.
    Discard();
    std::string pattern = (target / ".BackupSet.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    m_target = target;
    m_folder = pattern;
    m_names.clear();
    return true;
}

fs::path BackupStaging::StagedFile(const std::string& name) const {
    if (m_folder.empty()) {
        return {};
    }
    // An empty path tells Write that the name was refused.
    return BackupSetFile(m_folder, name).value_or(fs::path());
}

bool BackupStaging::Write(const std::string& name, std::string_view bytes) {
    const fs::path file = StagedFile(name);
    if (file.empty() || !ReplaceFileBytes(file, bytes)) {
        return false;
    }
    Add(name);
    return true;
}

void BackupStaging::Add(const std::string& name) {
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) {
        m_names.push_back(name);
    }
}

bool BackupStaging::Commit() {
    if (m_folder.empty()) {
        return false;
    }
    // Every target is checked before any rename, so a refusal leaves the target folder untouched.
    std::vector<std::pair<fs::path, fs::path>> moves;
    for (const std::string& name : m_names) {
        const std::optional<fs::path> to = BackupSetFile(m_target, name);
        std::error_code ec;
        // A folder (or anything but a file or a link) of that name would refuse the rename half-way.
        const fs::file_status status = to ? fs::symlink_status(*to, ec) : fs::file_status();
        if (!to || (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))) {
            return false;
        }
        moves.emplace_back(m_folder / name, *to);
    }
    bool ok = true;
    for (const auto& [from, to] : moves) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            ok = false;
            break;
        }
    }
    // After a failed rename, files already moved stay in the target and the rest are deleted here.
    Discard();
    return ok;
}

void BackupStaging::Discard() {
    if (m_folder.empty()) {
        return;
    }
    std::error_code ec;
    fs::remove_all(m_folder, ec);
    // With m_folder cleared, a later Discard, such as the destructor's after Commit, does nothing.
    m_folder.clear();
    m_names.clear();
}

} // namespace quorlen
