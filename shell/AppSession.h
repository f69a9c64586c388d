#pragma once
// The parts of start-up and shutdown that need no window: the language pack and what is kept at exit.
#include <string>
#include <vector>

namespace quorlen {

// The language list of the application data; when it is empty (a first start), the default application
// data is written out and read again first.
class CAppData;
std::vector<std::string> LanguageNamesWritingDefault(CAppData& appData);

// What a language box offers (the login's and the ribbon's): the application data's language names in
// list order, and the entry of the stored language ([Lang] CurLang), -1 when that names none of them.
struct LanguageChoice {
    std::vector<std::string> names;
    int selected = -1;
};
LanguageChoice StoredLanguageChoice(std::vector<std::string> names);

// Reads the language index from the settings file and points every text lookup at its pack (or at the
// English pack when that one is missing). Returns the index in use; false in `ok` when not even the English
// pack could be written.
int PrepareLanguage(CAppData& appData, bool* ok = nullptr);

// Writes what outlives the run: the last device folder name and `appData`.
void SaveSessionAtExit(CAppData& appData);

} // namespace quorlen
