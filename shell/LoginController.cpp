/*
 * Carries out the login dialog's decisions over the user store m_users and the settings read
 * through CSysConfManager. Open fills the account and language lists the dialog offers. Login
 * checks an attempt; when the password matches an administrator with an empty credential, it
 * leaves that account's id in m_pendingId, and SetFirstPassword later finishes the login or
 * CancelFirstPassword drops it. Each successful path ends in finishLogin, which sets the current
 * user, stores the last user name and applies the chosen language variant. Refusals are posted as
 * error notices, and m_focus records the field to focus.
 */
#include "shell/LoginController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "platform/Notice.h"
#include "shell/AppData.h"
#include "shell/AppSession.h"
#include "shell/CurrentUser.h"
#include "shell/PasswordRules.h"
#include "shell/UiLanguage.h"

namespace quorlen {

namespace {

// Only ASCII letters are folded, and other bytes must match exactly; e.g. text "Admin2" with
// prefix "adm" gives true, and an empty prefix matches any text.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

} // namespace

LoginController::LoginController(CAppData& appData, int runningLanguage)
    : m_appData(appData), m_runningLanguage(runningLanguage), m_languageIndex(runningLanguage) {}

int LoginController::SelectInitialAccount(const std::vector<std::string>& names,
                                          const tagUserData& currentUser, const std::string& lastUserName) {
    int selected = -1;
    // A negative id means nobody has logged in yet: start on the first item, or -1 for an empty
    // list.
    if (currentUser.id < 0) {
        selected = names.empty() ? -1 : 0;
    } else {
        const auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return startsWithIgnoringCase(n, currentUser.name);
        });
        if (it != names.end()) {
            selected = static_cast<int>(it - names.begin());
        }
    }
    // Runs after the current-user pick and overrides it. This is a substring test, so with a
    // stored name "admin2" both "admin" and "admin2" match and the later item wins. Empty items
    // are skipped because an empty string occurs in every name.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && lastUserName.find(names[i]) != std::string::npos) {
            selected = static_cast<int>(i);
        }
    }
    return selected;
}

void LoginController::Open() {
    CSysConfManager settings;
    m_accountNames.clear();
    for (int i = 0; i < m_users.GetUserCount(); ++i) {
        m_accountNames.push_back(m_users.GetUser(i)->name);
    }
    m_initialAccount = SelectInitialAccount(m_accountNames, GetCurrentUser(), settings.GetLastUserName());

    LanguageChoice languages = StoredLanguageChoice(LanguageNamesWritingDefault(m_appData));
    m_languageNames = std::move(languages.names);
    m_initialLanguage = languages.selected;
}

bool LoginController::ResumeLastLogin(const std::vector<std::string>& names) {
    const auto account = m_users.GetUser(m_users.FindUser(CSysConfManager().GetLastUserName()));
    // The same rule as Login: an administrator with an empty credential cannot skip the
    // first-password step.
    if (!account || (account->level == kLevelAdministrator && account->credential.IsEmpty())) {
        return false;
    }
    // The running language is kept, so IsLanguageSwitch stays false after a resume; an index
    // outside names leaves the variant name empty.
    m_languageIndex = m_runningLanguage;
    m_chosenLanguageName.clear();
    if (m_languageIndex >= 0 && m_languageIndex < static_cast<int>(names.size())) {
        m_chosenLanguageName = names[static_cast<std::size_t>(m_languageIndex)];
    }
    finishLogin(*account);
    return true;
}

void LoginController::tell(const std::string& text) const {
    PostNotice({text, GetLangText("LoginDlg", "strMessBox5"), MsgIcon::Error});
}

// The focus and any pending first-password account are reset first, so a new attempt abandons an
// earlier NewPasswordRequired.
LoginController::Result LoginController::Login(const std::string& name, const std::string& password,
                                               int languageIndex) {
    m_focus = Field::None;
    m_pendingId = -1;
    if (name.empty()) {
        tell(GetLangText("LoginDlg", "strMessBox4"));
        return Result::Stay;
    }
    // An unknown name is refused before the language is touched; from the next step on, even a
    // refused attempt stores the language.
    const auto account = m_users.GetUser(m_users.FindUser(name));
    if (!account) {
        tell(GetLangText("LoginDlg", "strMessBox6"));
        return Result::Stay;
    }

    m_chosenLanguageName.clear();
    // An out-of-range index, -1 included, falls back to language 0 with a warning and an empty
    // variant name.
    if (languageIndex < 0 || languageIndex >= static_cast<int>(m_languageNames.size())) {
        PostNotice({"Check AppData.xml!", "", MsgIcon::Warning});
        m_languageIndex = 0;
    } else {
        m_languageIndex = languageIndex;
        m_chosenLanguageName = m_languageNames[static_cast<std::size_t>(languageIndex)];
    }
    // This must stay ahead of the password check; moved after it, refused attempts would no longer
    // store the language.
    CSysConfManager().SetInt("Lang", "CurLang", m_languageIndex);

    if (!CUserManager::CheckPassword(*account, password)) {
        tell(GetLangText("LoginDlg", "strMessBox7"));
        return Result::Stay;
    }
    // m_pendingId carries this account to SetFirstPassword; the login does not finish here.
    if (account->level == kLevelAdministrator && account->credential.IsEmpty()) {
        m_pendingId = account->id;
        return Result::NewPasswordRequired;
    }
    finishLogin(*account);
    return Result::LoggedIn;
}

LoginController::Result LoginController::SetFirstPassword(const std::string& password,
                                                          const std::string& confirmation) {
    m_focus = Field::None;
    // With no pending id (-1), accountById finds nothing, so the call returns Stay and changes
    // nothing.
    const std::optional<tagUserData> account = accountById(m_pendingId);
    if (!account) {
        return Result::Stay;
    }

    const std::string caption = GetLangText("UserDlg", "strMsgTitle");
    // Each refusal posts its message, moves the focus to the field at fault and keeps the dialog
    // asking for a first password.
    auto refuse = [&](const char* section, const char* key, Field field) {
        PostNotice({GetLangText(section, key), caption, MsgIcon::Error});
        m_focus = field;
        return Result::NewPasswordRequired;
    };
    // Checked here because CheckPasswordPair lets an empty password pass.
    if (password.empty()) {
        return refuse("LoginDlg", "strNewPwdEmpty", Field::NewPassword);
    }
    // Problems come in CheckPasswordPair's order; e.g. "abc" with confirmation "abd" gives
    // Mismatch, and the focus goes to the confirmation.
    switch (CheckPasswordPair(password, confirmation)) {
    case PasswordPairProblem::PasswordTooLong:
        return refuse("UserDlg", "strMessBox6", Field::NewPassword);
    case PasswordPairProblem::PasswordInvalid:
        return refuse("UserDlg", "strMessBox7", Field::NewPassword);
    case PasswordPairProblem::ConfirmationTooLong:
        return refuse("UserDlg", "strMessBox6", Field::Confirmation);
    case PasswordPairProblem::ConfirmationInvalid:
        return refuse("UserDlg", "strMessBox7", Field::Confirmation);
    case PasswordPairProblem::Mismatch:
        return refuse("UserDlg", "strMessBox8", Field::Confirmation);
    case PasswordPairProblem::None:
        break;
    }
    // The name and level are written back unchanged, so only the password is new. On failure
    // m_pendingId stays set and the operator can try again.
    if (!m_users.UpdateUser(account->id, account->name, password, account->level)) {
        return refuse("UserDlg", "strSaveFailed", Field::NewPassword);
    }
    m_pendingId = -1;
    // The account is read again, so finishLogin gets it as the store now holds it, not the copy
    // taken before the update.
    finishLogin(*accountById(account->id));
    return Result::LoggedIn;
}

std::optional<tagUserData> LoginController::accountById(int id) const {
    // A linear scan by id; a negative id, such as an unset m_pendingId, returns nothing without
    // scanning.
    for (int i = 0; id >= 0 && i < m_users.GetUserCount(); ++i) {
        if (auto account = m_users.GetUser(i); account && account->id == id) {
            return account;
        }
    }
    return std::nullopt;
}

void LoginController::CancelFirstPassword() {
    m_pendingId = -1;
    m_focus = Field::None;
}

// The shared end of every successful path; setting m_loggedIn is what lets IsLanguageSwitch report
// true.
void LoginController::finishLogin(const tagUserData& account) {
    SetCurrentUser(account);
    CSysConfManager().SetLastUserName(account.name);
    // When UiLanguageForName finds no language for the name, the UI language is left as it is.
    if (const auto language = UiLanguageForName(m_chosenLanguageName)) {
        SetUiLanguage(*language);
    }
    m_loggedIn = true;
}

} // namespace quorlen
