#include "base/LanguagePacks.h"

#include <system_error>

#include "base/LangText.h"
#include "platform/Notice.h"
#include "platform/Paths.h"
#include "platform/ResourceFile.h"

namespace fs = std::filesystem;

namespace quorlen {

namespace {

constexpr int kNoPack = -1;

fs::path englishFallbackPath() {
    return TempFolder() / "Config" / "ENG.ini";
}

// Pack names come from the application data file, so they must not lead out of the Config folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int useEnglishFallback() {
    const fs::path english = englishFallbackPath();
    if (!ExtractLanguageIni(english)) {
        return 0;
    }
    SetLanguageFilePath(english);
    return 1;
}

} // namespace

int LoadLanguagePack(int& index, const std::vector<std::string>& packFileNames) {
    if (index < 0 || packFileNames.size() < static_cast<std::size_t>(index) + 1) {
        return useEnglishFallback();
    }
    const std::string& name = packFileNames[static_cast<std::size_t>(index)];
    if (isPlainFileName(name)) {
        const fs::path pack = ModuleDirectory() / "Config" / (name + ".ini");
        SetLanguageFilePath(pack);
        std::error_code ec;
        if (fs::exists(pack, ec)) {
            return 1;
        }
    }
    return useEnglishFallback();
}

int ExtractLanguageIni(const fs::path& path) {
    // Only the file name picks the pack: a folder above it may contain these letters too.
    const std::string fileName = path.filename().string();
    int id = kNoPack;
    if (fileName.find("CHN") != std::string::npos) {
        id = 514;
    } else if (fileName.find("ENG") != std::string::npos) {
        id = 510;
    } else if (fileName.find("FANTI") != std::string::npos) {
        id = 511;
    }
    if (id == kNoPack) {
        PostNotice(Notice{"没有找到资源 "});
        return 0;
    }
    return WriteResourceToFile(path, id, "ini") ? 1 : 0;
}

} // namespace quorlen
