#pragma once
// Process-wide session state the tests set and put back: the language pack and the signed-in user.
#include <filesystem>
#include <string>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "shell/CurrentUser.h"

namespace quorlen::test {

// Switches to the English pack shipped beside the program; Restore() puts the previous one back.
class EnglishPack {
public:
    void Use() {
        m_previous = GetLanguageFilePath();
        SetLanguageFilePath(ModuleDirectory() / "Config" / "ENG.ini");
    }
    void Restore() { SetLanguageFilePath(m_previous); }

private:
    std::filesystem::path m_previous;
};

// Signs in the operator "op" (id 1) at `level`.
inline void SignInAs(int level) {
    tagUserData user;
    user.id = 1;
    user.name = "op";
    user.level = level;
    SetCurrentUser(user);
}

} // namespace quorlen::test
