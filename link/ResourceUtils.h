#pragma once
// Small free functions the link code offers to other parts.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quorlen {

// Writes embedded resource `id` of `type` (e.g. 569, "XML") to `path`, creating missing folders and
// replacing an existing file completely. False (with a message for a missing resource) on failure.
bool ExtractResourceToFile(const std::filesystem::path& path, int id, std::string_view type);

bool VectorContains(int value, const std::vector<int>& values);

// `size` rounded up to a multiple of `alignment`, which must be a power of two.
constexpr std::size_t AlignUp(std::size_t size, std::size_t alignment) {
    return (size + alignment - 1) & ~(alignment - 1);
}

} // namespace quorlen
