#include "platform/ResourceFile.h"

#include <fstream>

#include "platform/Notice.h"
#include "platform/Paths.h"
#include "platform/Resources.h"

namespace quorlen {

bool WriteResourceToFile(const std::filesystem::path& path, int id, std::string_view type) {
    // Embedded resources cannot fail to load or lock, so only the "not found" message can occur.
    const auto resource = FindEmbeddedResource(id, type);
    if (!resource) {
        PostNotice(Notice{"没有找到资源 "});
        return false;
    }
    if (!CreateParentFolders(path)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(reinterpret_cast<const char*>(resource->data()),
              static_cast<std::streamsize>(resource->size()));
    out.close();
    return !out.fail();
}

} // namespace quorlen
