/*
 * Drives the login flow against a temporary data home. Opening reads the accounts and the language
 * list and writes default data on first start. Login checks the name, stores the chosen language,
 * then checks the password, or asks an administrator with no credential to set a first password.
 * ResumeLastLogin restores the last user after a language restart without these checks. The
 * fixture installs an English pack and a recording notifier, and resets the current user and
 * window language both before and after each test.
 */
#include "shell/LoginController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "platform/Paths.h"
#include "shell/AppData.h"
#include "shell/CurrentUser.h"
#include "shell/UiLanguage.h"
#include "shell/UserManager.h"
#include "support/QuickAccount.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "widgets/UiNotifier.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using Result = LoginController::Result;
using Field = LoginController::Field;

// The same text for a wrong password at every account level, and for an empty password once one is
// set.
const std::string kWrongPassword = "Password incorrect, please input correct user name and password";

class LoginControllerTest : public test::DataHomeTest {
protected:
    void SetUp() override {
        m_pack.Use();
        m_previousNotifier = SetUiNotifier(m_notifier);
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
    }
    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
    }

    // As the user management would have left the store, with a one-round credential: the login checks
    // whatever round count a credential carries, and the stored form's strength is UserManagerTest's.
    static void addAccount(const std::string& name, const std::string& password, int level) {
        test::AddQuickAccount(name, password, level);
    }
    // -99 is read back only when the key was never written, which the resume test relies on.
    static int storedLanguage() { return CSysConfManager().GetInt("Lang", "CurLang", -99); }

    // Returns the texts shown so far and clears the notifier, so each check sees only its own
    // step's texts.
    std::vector<std::string> takeTexts() {
        auto texts = m_notifier->Texts();
        m_notifier->Clear();
        return texts;
    }

    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();

private:
    test::EnglishPack m_pack;
    std::shared_ptr<UiNotifier> m_previousNotifier;
};

TEST_F(LoginControllerTest, FirstStartOffersTheBuiltInAdminAndTheDefaultLanguages) {
    ASSERT_TRUE(GetAppData()->GetLanguageList().empty()) << "each test's context reads its own data home";
    LoginController login(*GetAppData(), 0);
    login.Open();
    EXPECT_EQ(login.GetAccountNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(login.GetInitialAccount(), 0);
    // With no language list in the data home, these four defaults are offered in this order.
    EXPECT_EQ(login.GetLanguageNames(), (std::vector<std::string>{"中文", "英文", "繁体", "俄语"}));
    EXPECT_EQ(login.GetInitialLanguage(), 0);
    EXPECT_TRUE(fs::exists(CAppData::FilePath())) << "the default application data is written out";
    EXPECT_TRUE(fs::exists(CUserManager::DefaultPath()));
}

TEST_F(LoginControllerTest, AdminWithoutPasswordMustSetOneThatFollowsThePasswordRules) {
    LoginController login(*GetAppData(), 0);
    login.Open();
    // The Admin account starts with an empty credential, so an empty password leads to setting a
    // first one instead of logging in.
    ASSERT_EQ(login.Login("Admin", "", 1), Result::NewPasswordRequired);
    EXPECT_LT(GetCurrentUser().id, 0) << "nobody is logged in before the new password is stored";

    struct Refusal {
        const char* password;
        const char* confirmation;
        const char* message;
        Field focus;
    };
    // The new password is checked before the confirmation. "Secret1" is refused while "secret_1"
    // is accepted. 21 characters are one too many for the 20-character limit. Only problems with
    // the confirmation itself, or a mismatch, put the focus on the confirmation field.
    const Refusal refusals[] = {
        {"", "", "The new password cannot be empty", Field::NewPassword},
        {"Secret1", "Secret1", "Invalid characters in password", Field::NewPassword},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", "Password length too long, maximum 20 characters",
         Field::NewPassword},
        {"secret_1", "secret 1", "Invalid characters in password", Field::Confirmation},
        {"secret_1", "secret_2", "The two input paswords mismatch", Field::Confirmation},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(login.SetFirstPassword(r.password, r.confirmation), Result::NewPasswordRequired);
        EXPECT_EQ(takeTexts(), std::vector<std::string>{r.message});
        EXPECT_EQ(login.GetFocusField(), r.focus);
    }
    EXPECT_TRUE(CUserManager().GetUser(0)->credential.IsEmpty()) << "nothing stored while refused";

    // A valid pair stores the credential, logs Admin in and records Admin as the last user name.
    ASSERT_EQ(login.SetFirstPassword("secret_1", "secret_1"), Result::LoggedIn);
    const tagUserData current = GetCurrentUser();
    EXPECT_EQ(current.name, "Admin");
    EXPECT_EQ(current.level, kLevelAdministrator);
    EXPECT_TRUE(CUserManager::CheckPassword(current, "secret_1"));
    EXPECT_EQ(CSysConfManager().GetLastUserName(), "Admin");

    // Once a password is stored, an empty password counts as wrong instead of asking for a first
    // password.
    LoginController again(*GetAppData(), 1);
    again.Open();
    EXPECT_EQ(again.Login("Admin", "", 1), Result::Stay);
    EXPECT_EQ(takeTexts(), std::vector<std::string>{kWrongPassword});
    EXPECT_EQ(again.Login("Admin", "secret_1", 1), Result::LoggedIn);
}

TEST_F(LoginControllerTest, CancellingTheFirstPasswordLogsNobodyIn) {
    LoginController login(*GetAppData(), 0);
    login.Open();
    // Passing language entry 0 here makes no difference to the first-password step.
    ASSERT_EQ(login.Login("Admin", "", 0), Result::NewPasswordRequired);
    login.CancelFirstPassword();
    // After cancelling, the controller no longer accepts a first password and stores nothing.
    EXPECT_EQ(login.SetFirstPassword("secret_1", "secret_1"), Result::Stay);
    EXPECT_LT(GetCurrentUser().id, 0);
    EXPECT_TRUE(CUserManager().GetUser(0)->credential.IsEmpty());
}

TEST_F(LoginControllerTest, EveryLevelIsRefusedAWrongPasswordButKeepsTheChosenLanguage) {
    addAccount("boss", "boss_pw", kLevelAdministrator);
    addAccount("op", "op_pw", kLevelNormalUser);
    addAccount("scene", "scene_pw", kLevelSceneUser);
    struct Account {
        const char* name;
        const char* password;
        int level;
    };
    for (const Account& a :
         {Account{"boss", "boss_pw", kLevelAdministrator}, Account{"op", "op_pw", kLevelNormalUser},
          Account{"scene", "scene_pw", kLevelSceneUser}}) {
        SCOPED_TRACE(a.name);
        // The stored language is reset to 0 each round, so the refused login's write of entry 1
        // can be seen.
        CSysConfManager().SetInt("Lang", "CurLang", 0);
        SetCurrentUser(tagUserData{});
        LoginController login(*GetAppData(), 0);
        login.Open();
        // Appending "x" gives a wrong password for each account.
        EXPECT_EQ(login.Login(a.name, std::string(a.password) + "x", 1), Result::Stay);
        EXPECT_EQ(takeTexts(), std::vector<std::string>{kWrongPassword});
        EXPECT_EQ(m_notifier->Messages().size(), 0u);
        EXPECT_EQ(storedLanguage(), 1) << "the language is stored before the password check";
        EXPECT_LT(GetCurrentUser().id, 0);

        EXPECT_EQ(login.Login(a.name, a.password, 1), Result::LoggedIn);
        EXPECT_TRUE(m_notifier->Texts().empty());
        EXPECT_EQ(GetCurrentUser().name, a.name);
        EXPECT_EQ(GetCurrentUser().level, a.level);
        // The controller was built with language 0 and logged in with entry 1, so it counts as a
        // language switch.
        EXPECT_TRUE(login.IsLanguageSwitch());
    }
}

// Lookup is case-sensitive, so "operator" does not find "Operator". These refusals come as an
// error box captioned "Login", and the stored language stays 2 although entry 0 was chosen.
TEST_F(LoginControllerTest, UnknownOrEmptyNamesAreRefusedBeforeTheLanguageIsStored) {
    addAccount("Operator", "op_pw", kLevelNormalUser);
    CSysConfManager().SetInt("Lang", "CurLang", 2);
    LoginController login(*GetAppData(), 2);
    login.Open();
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : {Case{"", "Please input your account name or select from list"},
                          Case{"operator", "No information find for the account"},
                          Case{"nobody", "No information find for the account"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(login.Login(c.name, "op_pw", 0), Result::Stay);
        const auto messages = m_notifier->Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "Login");
        EXPECT_EQ(messages[0].icon, MsgIcon::Error);
        m_notifier->Clear();
        EXPECT_EQ(storedLanguage(), 2);
    }
}

TEST_F(LoginControllerTest, NoLanguageChosenIsReportedAndTakenAsTheFirst) {
    addAccount("op", "op_pw", kLevelNormalUser);
    CSysConfManager().SetInt("Lang", "CurLang", 1);
    LoginController login(*GetAppData(), 1);
    login.Open();
    // Entry -1 shows a text, then continues as entry 0; the controller was built with 1, so this
    // is still a switch.
    EXPECT_EQ(login.Login("op", "op_pw", -1), Result::LoggedIn);
    EXPECT_EQ(takeTexts(), std::vector<std::string>{"Check AppData.xml!"});
    EXPECT_EQ(storedLanguage(), 0);
    EXPECT_EQ(login.GetLanguageIndex(), 0);
    EXPECT_TRUE(login.IsLanguageSwitch());
}

TEST_F(LoginControllerTest, TheChosenLanguageEntrySetsTheWindowLanguage) {
    addAccount("op", "op_pw", kLevelNormalUser);
    struct Case {
        int entry;
        UiLanguage expected;
    };
    // Entry 1 is "英文"; entry 2 is the default list's "繁体", which asks for no change.
    for (const Case& c :
         {Case{1, UiLanguage::English}, Case{2, UiLanguage::Default}, Case{0, UiLanguage::Default}}) {
        SCOPED_TRACE(c.entry);
        SetUiLanguage(UiLanguage::Default);
        LoginController login(*GetAppData(), 0);
        login.Open();
        ASSERT_EQ(login.Login("op", "op_pw", c.entry), Result::LoggedIn);
        EXPECT_EQ(GetUiLanguage(), c.expected);
        // The controller was built with 0, so any other entry counts as a switch, even one that
        // leaves the window language unchanged.
        EXPECT_EQ(login.IsLanguageSwitch(), c.entry != 0);
    }
}

// A run started again by a language switch goes on as the last user, without the login's checks; only
// an account of exactly that name that could log in without a first password may.
TEST_F(LoginControllerTest, ResumingAfterARestartGoesOnAsTheLastUserInTheRunningLanguage) {
    addAccount("op", "op_pw", kLevelNormalUser);
    addAccount("ab", "pw", kLevelAdministrator);
    struct Case {
        const char* lastUserName;
        bool resumed;
    };
    // "ab2" is no account, "OP" differs only in case, and Admin still needs a first password, so
    // none of these three is resumed.
    for (const Case& c : {Case{"", false}, Case{"ab2", false}, Case{"OP", false}, Case{"Admin", false},
                          Case{"op", true}, Case{"ab", true}}) {
        SCOPED_TRACE(c.lastUserName);
        SetCurrentUser(tagUserData{});
        SetUiLanguage(UiLanguage::Default);
        CSysConfManager().SetLastUserName(c.lastUserName);
        LoginController login(*GetAppData(), 1);
        // Language entry 1 of the list passed in is "英文", which sets English when a user is
        // resumed.
        EXPECT_EQ(login.ResumeLastLogin({"中文", "英文", "繁体"}), c.resumed);
        EXPECT_EQ(GetCurrentUser().name, c.resumed ? c.lastUserName : "");
        EXPECT_EQ(GetUiLanguage(), c.resumed ? UiLanguage::English : UiLanguage::Default);
        EXPECT_EQ(login.GetLanguageIndex(), 1);
        EXPECT_TRUE(takeTexts().empty());
    }
    // The last row resumed "ab", an administrator.
    EXPECT_EQ(GetCurrentUser().level, kLevelAdministrator);
    EXPECT_EQ(storedLanguage(), -99) << "the language was stored by the switch, not here";
}

// Only the forms "英文", "English" in any case, and "繁體" name a language. "繁体", "中文" and an empty
// name give nullopt.
TEST(UiLanguageForName, OnlyTheNamedLanguagesChangeTheChoice) {
    EXPECT_EQ(UiLanguageForName("英文"), UiLanguage::English);
    EXPECT_EQ(UiLanguageForName("English"), UiLanguage::English);
    EXPECT_EQ(UiLanguageForName("ENGLISH"), UiLanguage::English);
    EXPECT_EQ(UiLanguageForName("繁體"), UiLanguage::TraditionalChinese);
    EXPECT_EQ(UiLanguageForName("繁体"), std::nullopt);
    EXPECT_EQ(UiLanguageForName("中文"), std::nullopt);
    EXPECT_EQ(UiLanguageForName(""), std::nullopt);
}

// The result is an index into names, or -1 for none. A stored last name takes precedence over the
// current user. With nobody logged in and no stored name the first entry is chosen, and an empty
// list gives -1 even with a stored name.
TEST(LoginInitialAccount, FollowsTheCurrentUserThenTheStoredLastName) {
    tagUserData nobody;
    tagUserData op;
    op.id = 3;
    op.name = "op";
    struct Case {
        const char* name;
        std::vector<std::string> names;
        tagUserData current;
        const char* lastUserName;
        int expected;
    };
    const Case cases[] = {
        {"nobody logged in", {"Admin", "op"}, nobody, "", 0},
        {"last name occurring in list order, last wins", {"ab2", "ab"}, nobody, "ab2", 1},
        {"current user by prefix ignoring case", {"Admin", "OPERATOR", "op"}, op, "", 1},
        {"current user gone", {"Admin"}, op, "", -1},
        {"stored name overrides the current user", {"Admin", "op"}, op, "Admin", 0},
        {"empty list", {}, nobody, "Admin", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoginController::SelectInitialAccount(c.names, c.current, c.lastUserName), c.expected);
    }
}

TEST_F(LoginControllerTest, OpeningSelectsTheStoredLanguageAndLastUser) {
    addAccount("ab2", "pw", kLevelNormalUser);
    addAccount("ab", "pw", kLevelNormalUser);
    CSysConfManager settings;
    settings.SetInt("Lang", "CurLang", 2);
    settings.SetLastUserName("ab2");
    LoginController login(*GetAppData(), 2);
    login.Open();
    EXPECT_EQ(login.GetAccountNames(), (std::vector<std::string>{"Admin", "ab2", "ab"}));
    // Index 2 is "ab", although the stored last name is "ab2", matching the last-wins row of
    // SelectInitialAccount.
    EXPECT_EQ(login.GetInitialAccount(), 2);
    EXPECT_EQ(login.GetInitialLanguage(), 2);

    // Entry 9 is past the end of the default four-entry list, so no initial language is selected.
    settings.SetInt("Lang", "CurLang", 9);
    LoginController outOfRange(*GetAppData(), 0);
    outOfRange.Open();
    EXPECT_EQ(outOfRange.GetInitialLanguage(), -1);
}

} // namespace
} // namespace quorlen
