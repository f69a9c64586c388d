#include "base/LangText.h"

#include <mutex>

#include "base/SysConfManager.h"

namespace quorlen {

namespace {
std::mutex g_langMutex;
std::filesystem::path g_langPath;
} // namespace

std::string GetLangText(const char* section, const char* key) {
    const std::filesystem::path path = GetLanguageFilePath();
    if (path.empty()) {
        return {};
    }
    CSysConfManager pack(path);
    return pack.GetString(section ? section : "", key ? key : "", "");
}

void SetLanguageFilePath(const std::filesystem::path& path) {
    std::lock_guard lock(g_langMutex);
    g_langPath = path;
}

std::filesystem::path GetLanguageFilePath() {
    std::lock_guard lock(g_langMutex);
    return g_langPath;
}

} // namespace quorlen
