#pragma once
// Choosing and writing out the language pack every text lookup reads.
#include <filesystem>
#include <string>
#include <vector>

namespace quorlen {

// Sets the language-file path for the pack at `index` of `packFileNames` ("<program
// folder>/Config/<name>.ini"). When the list has no such entry, or that pack is missing, the embedded English
// pack is written to
// "<temporary folder>/Config/ENG.ini" and used instead. Returns 1 when a usable path is set, 0 when the
// English pack could not be written.
int LoadLanguagePack(int& index, const std::vector<std::string>& packFileNames);

// Writes the embedded pack named by the file name of `path` (the first of "CHN", "ENG", "FANTI" found in
// it) to `path`. Returns 1, or 0 when no pack fits or the file cannot be created or fully written.
int ExtractLanguageIni(const std::filesystem::path& path);

} // namespace quorlen
