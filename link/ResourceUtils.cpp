/*
 * Thin wrappers: extracting a resource is handed to WriteResourceToFile, and VectorContains is a
 * linear search of the list.
 */
#include "link/ResourceUtils.h"

#include <algorithm>

#include "platform/ResourceFile.h"

namespace quorlen {

bool ExtractResourceToFile(const std::filesystem::path& path, int id, std::string_view type) {
    return WriteResourceToFile(path, id, type);
}

bool VectorContains(int value, const std::vector<int>& values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace quorlen
