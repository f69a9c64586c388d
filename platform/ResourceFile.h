#pragma once
// Writes an embedded resource out to a file (language packs, the default application data).
#include <filesystem>
#include <string_view>

namespace quorlen {

// Writes resource `id` of `type` to `path`, creating the missing folders and replacing an existing file
// completely. A missing resource is announced in a message box ("没有找到资源 "). Returns false when the
// resource is missing or the file cannot be created or fully written.
bool WriteResourceToFile(const std::filesystem::path& path, int id, std::string_view type);

} // namespace quorlen
