#pragma once
// Text lookup in the current language pack, by section (class name without its leading C) and key.
#include <filesystem>
#include <string>

namespace quorlen {

// The text (UTF-8), at most 255 characters; empty when the pack, section or key is missing.
std::string GetLangText(const char* section, const char* key);

// The pack every lookup reads (set at start-up by the language-pack loader).
void SetLanguageFilePath(const std::filesystem::path& path);
std::filesystem::path GetLanguageFilePath();

} // namespace quorlen
