#pragma once
// Where a backup set is written before it counts: a fresh hidden folder inside the target folder. Commit
// moves each staged file over its namesake in the target (a rename on the same file system, so every file
// is either the old one or the new one); anything not committed is removed with the staging folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorlen {

class BackupStaging {
public:
    BackupStaging() = default;
    ~BackupStaging();
    BackupStaging(const BackupStaging&) = delete;
    BackupStaging& operator=(const BackupStaging&) = delete;

    // Makes the staging folder inside `target`; false when it cannot be made.
    bool Open(const std::filesystem::path& target);
    // The staged file of a set file name; empty for a name that is not a plain file name.
    std::filesystem::path StagedFile(const std::string& name) const;
    // Writes a whole staged file. False when the name is not a plain file name or the write failed.
    bool Write(const std::string& name, std::string_view bytes);
    // Records a file written by other means (StagedFile) so that Commit moves it too.
    void Add(const std::string& name);
    // Moves every staged file into the target, then removes the staging folder. False, with nothing
    // moved, when a target name is taken by something other than a file; false as well when a move
    // fails part-way.
    bool Commit();

private:
    void Discard();

    std::filesystem::path m_target;
    std::filesystem::path m_folder; // empty until opened and again once gone
    std::vector<std::string> m_names;
};

} // namespace quorlen
