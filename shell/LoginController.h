#pragma once
// What the login dialog does, without its window: which accounts and languages it offers, and what a
// login attempt checks, stores and tells the operator (through the UI notifier).
//
// An administrator account without a password cannot log in until it gets one: the login then asks for
// a first password (SetFirstPassword) before it completes.
#include <optional>
#include <string>
#include <vector>

#include "shell/UserData.h"
#include "shell/UserManager.h"

namespace quorlen {

class CAppData;

class LoginController {
public:
    enum class Result {
        Stay,                // refused; the operator was told why
        NewPasswordRequired, // the password matched an administrator without one: ask for a first password
        LoggedIn
    };
    // Where the keyboard focus belongs after a refusal.
    enum class Field { None, NewPassword, Confirmation };

    // `runningLanguage` is the language index whose pack the program runs with now. Reads the user store
    // (which then holds an administrator). The language list is `appData`'s.
    LoginController(CAppData& appData, int runningLanguage);

    // Reads the stored language and last user name and the language list; when the list is empty, the
    // default application data is written out and read again first.
    void Open();

    const std::vector<std::string>& GetAccountNames() const { return m_accountNames; }
    int GetInitialAccount() const { return m_initialAccount; } // -1: none
    const std::vector<std::string>& GetLanguageNames() const { return m_languageNames; }
    int GetInitialLanguage() const { return m_initialLanguage; } // -1: none

    // `languageIndex` is the chosen language entry, -1 for none. The language is stored before the
    // password is checked, so a refused attempt still changes it.
    Result Login(const std::string& name, const std::string& password, int languageIndex);
    // After NewPasswordRequired: the first password and its confirmation. NewPasswordRequired again when
    // refused (the operator was told), LoggedIn when stored and logged in.
    Result SetFirstPassword(const std::string& password, const std::string& confirmation);
    // The operator gave up the first password: back to the login, nobody logged in.
    void CancelFirstPassword();
    Field GetFocusField() const { return m_focus; }

    // For a run started again by a language switch, which skips the login: the account of the last login
    // ([Login] LastUserName) becomes the current user, and the variant of the running language (its entry
    // in the language list `names`) is set, as that login did. False, with nothing changed, when that
    // account cannot go on without a login (there is none of that name, or it is an administrator still
    // without a password).
    bool ResumeLastLogin(const std::vector<std::string>& names);

    // The language index of the last attempt.
    int GetLanguageIndex() const { return m_languageIndex; }
    // After a login: whether the chosen language differs from the running one (the program must restart
    // to show it).
    bool IsLanguageSwitch() const { return m_loggedIn && m_languageIndex != m_runningLanguage; }

    // The account the combo box starts on: item 0 before anyone has logged in, else the first item that
    // begins with the current user's name (ignoring ASCII case); then each item whose name occurs in the
    // stored last user name, the last such item winning. -1 when none applies.
    static int SelectInitialAccount(const std::vector<std::string>& names, const tagUserData& currentUser,
                                    const std::string& lastUserName);

private:
    void tell(const std::string& text) const;
    void finishLogin(const tagUserData& account);
    std::optional<tagUserData> accountById(int id) const;

    CAppData& m_appData;
    CUserManager m_users;
    int m_runningLanguage;
    int m_languageIndex;
    std::vector<std::string> m_accountNames;
    std::vector<std::string> m_languageNames;
    int m_initialAccount = -1;
    int m_initialLanguage = -1;
    std::string m_chosenLanguageName;
    int m_pendingId = -1; // the administrator waiting for a first password
    bool m_loggedIn = false;
    Field m_focus = Field::None;
};

} // namespace quorlen
