#include "base/LangText.h"

#include "base/SysConfManager.h"
#include "platform/GuardedValue.h"

namespace quorlen {

namespace {
GuardedValue<std::filesystem::path> g_langPath;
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
    g_langPath.Set(path);
}

std::filesystem::path GetLanguageFilePath() {
    return g_langPath.Get();
}

} // namespace quorlen
