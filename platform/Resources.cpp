/*
 * Finds an embedded resource by scanning the generated table in order. The id must match exactly
 * and the type name must match ignoring case. The result is a view of the resource's bytes.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cctype>

namespace quorlen {

namespace {
bool sameTypeName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

std::optional<std::span<const unsigned char>> FindEmbeddedResource(int id, std::string_view type) {
    for (std::size_t i = 0; i < embedded::kResourceCount; ++i) {
        const EmbeddedResource& r = embedded::kResources[i];
        // If several entries share the same id and type, the first one in the table wins.
        if (r.id == id && sameTypeName(r.type, type)) {
            return std::span<const unsigned char>(r.data, r.size);
        }
    }
    return std::nullopt;
}

} // namespace quorlen
