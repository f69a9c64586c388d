#pragma once
// Resources compiled into the program (language packs, default application data).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quorlen {

struct EmbeddedResource {
    int id;
    const char* type;
    const unsigned char* data;
    std::size_t size;
};

// The bytes of resource `id` of `type` (type compared without case, as resource types are), or nothing.
std::optional<std::span<const unsigned char>> FindEmbeddedResource(int id, std::string_view type);

namespace embedded {
extern const EmbeddedResource kResources[];
extern const std::size_t kResourceCount;
} // namespace embedded

} // namespace quorlen
