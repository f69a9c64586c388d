/*
 * Drives the account-administration controller against a temporary user store. Each test seeds
 * accounts, builds the controller for the acting user, calls Open, then steps through SelectRow,
 * Add, Edit, Save and Delete. It reads results from GetView and from a freshly read CUserManager.
 * Deleting takes two steps: Delete returns a Notice, and only a question's answer, passed to
 * AnswerDelete, removes the account. Error messages from Save go through the RecordingNotifier
 * installed in SetUp. The English pack is active throughout, so the texts compare in English.
 */
#include "shell/UserAdminController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/LangText.h"
#include "platform/Paths.h"
#include "shell/UserManager.h"
#include "support/QuickAccount.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "widgets/NoticePresenter.h"
#include "widgets/UiNotifier.h"

namespace fs = std::filesystem;

namespace quorlen {
namespace {

using Field = UserAdminController::Field;
// This refusal text is expected verbatim for every change a non-administrator makes to another
// account, even while the English pack is active.
constexpr const char* kOnlyOwnAccount = "普通用户不容许改其他用户或者增加用户！";

// As the dialog's Delete button: shows what the first step returns, hands a question's answer back and
// shows the confirmation.
void deleteSelected(UserAdminController& dlg) {
    // Delete returns either a refusal, which is shown and ends the action, or a Yes/No question.
    const Notice asked = dlg.Delete();
    // In these tests the answer comes from the answers queued on the recording notifier with
    // QueueAnswer.
    const int answer = PresentNotice(asked);
    if (asked.IsQuestion()) {
        // AnswerDelete returns a confirmation only when the account was deleted; after a No it
        // returns nullopt and nothing is shown.
        if (const std::optional<Notice> done = dlg.AnswerDelete(answer)) {
            PresentNotice(*done);
        }
    }
}

class UserAdminControllerTest : public test::DataHomeTest {
protected:
    // SetUp switches the pack first, then the notifier; TearDown undoes them in the reverse order.
    void SetUp() override {
        m_pack.Use();
        m_previousNotifier = SetUiNotifier(m_notifier);
    }
    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
    }

    // Adds an account under the next free id and returns it as stored.
    // With a one-round credential; what the controller stores itself has the stored form's strength.
    static tagUserData addAccount(const std::string& name, const std::string& password, int level) {
        return test::AddQuickAccount(name, password, level);
    }
    // Every test expects the fresh store to hold an administrator, named "Admin" and shown in row
    // 0.
    static tagUserData admin() {
        CUserManager users;
        return *users.GetUser(users.FindAdmin());
    }
    // A new CUserManager reads what Save and Delete actually stored, not the controller's own
    // list.
    static std::vector<std::string> storedNames() {
        CUserManager users;
        std::vector<std::string> names;
        for (int i = 0; i < users.GetUserCount(); ++i) {
            names.push_back(users.GetUser(i)->name);
        }
        return names;
    }
    // Unlike storedNames, this shows the controller's own rows, as the list would display them.
    static std::vector<std::string> rowNames(const UserAdminController& dlg) {
        std::vector<std::string> names;
        for (const auto& row : dlg.GetView().rows) {
            names.push_back(row.name);
        }
        return names;
    }
    static void fill(UserAdminController& dlg, const std::string& name, const std::string& password,
                     const std::string& confirmation) {
        dlg.SetName(name);
        dlg.SetPassword(password);
        dlg.SetConfirmation(confirmation);
    }
    // Clearing the recorder means the next check sees only the messages produced after it.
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

TEST_F(UserAdminControllerTest, OpeningListsTheAccountsAndShowsTheFirst) {
    addAccount("op", "", kLevelSceneUser);
    UserAdminController dlg(admin());
    dlg.Open();
    const auto& view = dlg.GetView();
    ASSERT_EQ(view.rows.size(), 2u);
    // The row image and level text follow each account's level.
    EXPECT_EQ(view.rows[0].image, UserAdminController::kAdminImage);
    EXPECT_EQ(view.rows[0].levelText, "Administrator");
    EXPECT_EQ(view.rows[1].image, UserAdminController::kUserImage);
    EXPECT_EQ(view.rows[1].levelText, "Scene User");
    EXPECT_EQ(view.selectedRow, 0);
    EXPECT_EQ(view.name, "Admin");
    // Level entries map 0 to Administrator, 1 to Normal user and 2 to Scene User, as the saved
    // levels later confirm.
    EXPECT_EQ(view.levelEntry, 0);
    EXPECT_EQ(
        view.description,
        "Administrator\n\nFull rights: may use every function and add, edit or delete other user accounts.");
    EXPECT_FALSE(view.deleteEnabled) << "the administrator cannot be deleted";
    EXPECT_TRUE(view.editEnabled);
    // When neither adding nor editing, all input fields stay disabled.
    EXPECT_FALSE(view.nameEnabled || view.passwordEnabled || view.confirmationEnabled || view.levelEnabled);
    EXPECT_EQ(view.addCaption, "Add(&A)");
    EXPECT_EQ(view.editCaption, "Edit(&E)");

    dlg.SelectRow(1);
    EXPECT_EQ(dlg.GetView().levelEntry, 2);
    EXPECT_EQ(dlg.GetView().description, "") << "scene users have no description";
    EXPECT_TRUE(dlg.GetView().deleteEnabled);
    // Row -1 means nothing is selected, which disables Edit and Delete.
    dlg.SelectRow(-1);
    EXPECT_EQ(dlg.GetView().description, "No user account selected");
    EXPECT_FALSE(dlg.GetView().editEnabled || dlg.GetView().deleteEnabled);
}

// Add and Edit act as toggles: a second call cancels and restores the selected row's fields, which
// is why the name goes back to "Admin".
TEST_F(UserAdminControllerTest, AddAndEditToggleWithTheirCancelCaptions) {
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.Add();
    EXPECT_EQ(dlg.GetMode(), UserAdminController::kAdding);
    EXPECT_EQ(dlg.GetView().addCaption, "Cancel(&C)");
    // A new account starts at entry 1, Normal user.
    EXPECT_EQ(dlg.GetView().levelEntry, 1);
    EXPECT_EQ(dlg.GetView().name, "");
    EXPECT_TRUE(dlg.GetView().nameEnabled && dlg.GetView().levelEnabled && dlg.GetView().saveEnabled);
    EXPECT_FALSE(dlg.GetView().editEnabled || dlg.GetView().deleteEnabled);
    EXPECT_EQ(dlg.GetView().focus, Field::Name);
    dlg.Add();
    EXPECT_EQ(dlg.GetMode(), UserAdminController::kIdle);
    EXPECT_EQ(dlg.GetView().addCaption, "Add(&A)");
    EXPECT_EQ(dlg.GetView().name, "Admin");
    EXPECT_FALSE(dlg.GetView().saveEnabled || dlg.GetView().nameEnabled);

    dlg.Edit();
    EXPECT_EQ(dlg.GetMode(), UserAdminController::kEditing);
    EXPECT_EQ(dlg.GetView().editCaption, "Cancel(&C)");
    // Editing only allows a password change: the name, the level, the list and Add are all locked.
    EXPECT_FALSE(dlg.GetView().nameEnabled || dlg.GetView().levelEnabled || dlg.GetView().listEnabled ||
                 dlg.GetView().addEnabled);
    EXPECT_TRUE(dlg.GetView().passwordEnabled && dlg.GetView().confirmationEnabled &&
                dlg.GetView().saveEnabled);
    dlg.Edit();
    EXPECT_EQ(dlg.GetMode(), UserAdminController::kIdle);
    EXPECT_EQ(dlg.GetView().editCaption, "Edit(&E)");
    EXPECT_TRUE(dlg.GetView().listEnabled && dlg.GetView().addEnabled);
}

TEST_F(UserAdminControllerTest, ChoosingALevelShowsItsDescription) {
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.Add();
    dlg.ChooseLevelEntry(0);
    EXPECT_EQ(dlg.GetView().description.rfind("Administrator\n\n", 0), 0u);
    // Scene users have no description, so choosing entry 2 leaves the text shown before it.
    dlg.ChooseLevelEntry(2);
    EXPECT_EQ(dlg.GetView().description.rfind("Administrator\n\n", 0), 0u) << "entry 2 keeps the text";
    dlg.ChooseLevelEntry(1);
    EXPECT_EQ(dlg.GetView().description,
              "Normal user\n\nLimited rights: no Setup functions; may change only his own account.");
    dlg.ChooseLevelEntry(-1);
    EXPECT_EQ(dlg.GetView().description, "No user account selected");
}

// Save runs its checks in a fixed order and stops at the first failure. It shows one error, moves
// focus to the field at fault and stays in adding mode.
TEST_F(UserAdminControllerTest, SavingANewAccountRunsTheChecksInOrder) {
    addAccount("op", "", kLevelNormalUser);
    struct Case {
        const char* why;
        std::string name;
        std::string password;
        std::string confirmation;
        int levelEntry;
        const char* message;
        const char* caption;
        Field focus;
    };
    // Each case passes every check before the one it targets. For example, "mismatch" has a valid
    // name and two valid passwords. The duplicate name is checked first, with an empty caption and
    // no focus.
    const Case cases[] = {
        {"existing name", "op", "", "", 1, "name exsit!", "", Field::None},
        {"empty name", "", "", "", 1, "User name cannot be null", "Checking user information", Field::Name},
        {"name of 128", std::string(128, 'n'), "", "", 1, "User name too long, maximum 127 characters",
         "Checking user information", Field::Name},
        {"password of 21", "new", std::string(21, 'p'), std::string(21, 'p'), 1,
         "Password length too long, maximum 20 characters", "Checking user information", Field::Password},
        {"upper case in password", "new", "Pass1", "Pass1", 1, "Invalid characters in password",
         "Checking user information", Field::Password},
        {"confirmation of 21", "new", "pass", std::string(21, 'p'), 1,
         "Password length too long, maximum 20 characters", "Checking user information", Field::Confirmation},
        {"symbol in confirmation", "new", "pass", "pass!", 1, "Invalid characters in password",
         "Checking user information", Field::Confirmation},
        {"mismatch", "new", "pass_1", "pass_2", 1, "The two input paswords mismatch",
         "Checking user information", Field::Confirmation},
        {"second administrator", "boss", "pass", "pass", 0,
         "Administrator account is unique, cannot be added again", "Checking user information", Field::None},
    };
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.Add();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fill(dlg, c.name, c.password, c.confirmation);
        dlg.ChooseLevelEntry(c.levelEntry);
        EXPECT_FALSE(dlg.Save());
        const auto messages = m_notifier->Messages();
        m_notifier->Clear();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, c.caption);
        EXPECT_EQ(messages[0].icon, MsgIcon::Error);
        EXPECT_EQ(dlg.GetView().focus, c.focus);
        EXPECT_EQ(dlg.GetMode(), UserAdminController::kAdding);
    }
    // No failed Save changed the store.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op"}));

    // 127 characters is the longest name Save accepts. Entry 2 is stored as kLevelSceneUser, and
    // the new account becomes row 2, after Admin and op.
    fill(dlg, std::string(127, 'n'), "pass_1", "pass_1");
    dlg.ChooseLevelEntry(2);
    ASSERT_TRUE(dlg.Save());
    EXPECT_TRUE(m_notifier->Texts().empty());
    CUserManager users;
    const auto added = users.GetUser(users.FindUser(std::string(127, 'n')));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->level, kLevelSceneUser);
    // CheckPassword compares a stored account's credential with a plain-text password.
    EXPECT_TRUE(CUserManager::CheckPassword(*added, "pass_1"));
    EXPECT_EQ(dlg.GetMode(), UserAdminController::kIdle);
    EXPECT_EQ(dlg.GetView().selectedRow, 2);
    EXPECT_EQ(dlg.GetView().addCaption, "Add(&A)");
    EXPECT_FALSE(dlg.GetView().nameEnabled || dlg.GetView().saveEnabled);
}

// Deleting "one" frees id 1, and the next account takes it. Rows follow id order, so "three" goes
// to row 1, before "two".
TEST_F(UserAdminControllerTest, ANewAccountTakesTheFreedIdAndItsRowPosition) {
    addAccount("one", "", kLevelNormalUser);
    addAccount("two", "", kLevelNormalUser);
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.SelectRow(1);
    m_notifier->QueueAnswer(kIdYes);
    deleteSelected(dlg);
    EXPECT_EQ(takeTexts(),
              (std::vector<std::string>{"Delete user account [ one ] ?", "User account [one] deleted."}));
    // The selection stays at index 1, which now holds "two".
    EXPECT_EQ(dlg.GetView().selectedRow, 1);
    EXPECT_EQ(dlg.GetView().name, "two");

    dlg.Add();
    fill(dlg, "three", "", "");
    ASSERT_TRUE(dlg.Save());
    EXPECT_EQ(rowNames(dlg), (std::vector<std::string>{"Admin", "three", "two"}));
    EXPECT_EQ(dlg.GetView().selectedRow, 1);
    CUserManager users;
    EXPECT_EQ(users.GetUser(1)->id, 1);
    EXPECT_EQ(users.GetUser(1)->name, "three");

    // Row 1, now "three", is still selected, so this deletes it.
    m_notifier->QueueAnswer(kIdYes);
    deleteSelected(dlg);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "two"}));
}

TEST_F(UserAdminControllerTest, DeleteRefusesWhatItMustAndSelectsTheNextRow) {
    addAccount("op", "", kLevelNormalUser);
    UserAdminController dlg(admin());
    dlg.Open();
    struct Case {
        int row;
        const char* message;
        MsgIcon icon;
    };
    // Both refusals are not questions, so deleteSelected shows them and never calls AnswerDelete.
    for (const Case& c : {Case{-1, "Please select user account to delete!", MsgIcon::Warning},
                          Case{0, "Delete the unique administrator not allowed!", MsgIcon::Warning}}) {
        SCOPED_TRACE(c.message);
        dlg.SelectRow(c.row);
        deleteSelected(dlg);
        const auto messages = m_notifier->Messages();
        m_notifier->Clear();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "Delete user account");
        EXPECT_EQ(messages[0].icon, c.icon);
    }

    dlg.SelectRow(1);
    // A No answer leaves the store unchanged.
    m_notifier->QueueAnswer(kIdNo);
    deleteSelected(dlg);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op"}));
    m_notifier->Clear();

    m_notifier->QueueAnswer(kIdYes);
    deleteSelected(dlg);
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Admin"});
    EXPECT_EQ(dlg.GetView().selectedRow, 0) << "deleting the last row selects row 0";
    EXPECT_EQ(dlg.GetView().name, "Admin");
}

TEST_F(UserAdminControllerTest, DeletingAsksFirstAndOnlyTheAnswerToThatQuestionDeletes) {
    addAccount("op", "", kLevelNormalUser);
    addAccount("guest", "", kLevelNormalUser);
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.SelectRow(1);
    const Notice question = dlg.Delete();
    EXPECT_TRUE(question.IsQuestion());
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(NoticeText(question), "Delete user account [ op ] ?");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op", "guest"})) << "asking deletes nothing";
    // The first answer uses up the pending question, even when it is No, so a later Yes finds
    // nothing to confirm.
    EXPECT_EQ(dlg.AnswerDelete(kIdNo), std::nullopt);
    EXPECT_EQ(dlg.AnswerDelete(kIdYes), std::nullopt) << "a question is answered once";
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op", "guest"}));

    // A refusal is no question, and it withdraws the one asked before it.
    (void)dlg.Delete();
    dlg.SelectRow(0);
    const Notice refused = dlg.Delete();
    EXPECT_FALSE(refused.IsQuestion());
    // The refusal for row 0 dropped the question asked for row 1, so this Yes deletes nothing.
    EXPECT_EQ(dlg.AnswerDelete(kIdYes), std::nullopt);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op", "guest"}));

    dlg.SelectRow(2);
    ASSERT_TRUE(dlg.Delete().IsQuestion());
    const std::optional<Notice> done = dlg.AnswerDelete(kIdYes);
    ASSERT_TRUE(done);
    EXPECT_EQ(NoticeText(*done), "User account [guest] deleted.");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Admin", "op"}));
    // The controller only returns notices; it never sends them to the notifier itself.
    EXPECT_TRUE(m_notifier->Messages().empty()) << "the controller shows nothing itself";
}

TEST_F(UserAdminControllerTest, EditingAPasswordKeepsTheLevelAndEmptyFieldsKeepThePassword) {
    addAccount("scene", "old_pw", kLevelSceneUser);
    UserAdminController dlg(admin());
    dlg.Open();
    dlg.SelectRow(1);
    dlg.Edit();
    // Saving with empty password and confirmation keeps the old password.
    ASSERT_TRUE(dlg.Save());
    CUserManager users;
    EXPECT_TRUE(CUserManager::CheckPassword(*users.GetUser(1), "old_pw"));

    dlg.Edit();
    dlg.SetPassword("new_pw");
    dlg.SetConfirmation("new_pw");
    ASSERT_TRUE(dlg.Save());
    CUserManager reread;
    // A password change keeps the level, and the list row shows it again after Save.
    EXPECT_EQ(reread.GetUser(1)->level, kLevelSceneUser);
    EXPECT_TRUE(CUserManager::CheckPassword(*reread.GetUser(1), "new_pw"));
    EXPECT_EQ(dlg.GetView().rows[1].levelText, "Scene User");
    EXPECT_EQ(dlg.GetView().editCaption, "Edit(&E)");
}

// Rights come from the level of the account the controller was built for, not from the name
// "Admin".
TEST_F(UserAdminControllerTest, AnAccountNamedAdminIsNotPromotedByAPasswordChange) {
    // A store where "Admin" is a normal user and another account administers.
    addAccount("root", "root_pw", kLevelAdministrator);
    {
        CUserManager users;
        ASSERT_EQ(users.UpdateUser(users.GetUser(users.FindUser("Admin"))->id, "Admin", std::nullopt,
                                   kLevelNormalUser),
                  1);
    }
    CUserManager users;
    const tagUserData demoted = *users.GetUser(users.FindUser("Admin"));
    UserAdminController dlg(demoted);
    dlg.Open();
    // FindUser returns a position in the store, which matches the controller's row order, so it
    // can be passed to SelectRow.
    dlg.SelectRow(users.FindUser("Admin"));
    dlg.Edit();
    dlg.SetPassword("mine");
    dlg.SetConfirmation("mine");
    ASSERT_TRUE(dlg.Save());
    CUserManager reread;
    // Saving the password left the demoted "Admin" at the Normal user level.
    EXPECT_EQ(reread.GetUser(reread.FindUser("Admin"))->level, kLevelNormalUser);
}

TEST_F(UserAdminControllerTest, OnlyAnAdministratorChangesOtherAccounts) {
    for (const int level : {kLevelNormalUser, kLevelSceneUser}) {
        SCOPED_TRACE(level);
        // Removing the store file makes each round start fresh, with rows Admin, self and other.
        fs::remove(CUserManager::DefaultPath());
        const tagUserData self = addAccount("self", "self_pw", level);
        addAccount("other", "other_pw", kLevelNormalUser);
        UserAdminController dlg(self);
        dlg.Open();

        dlg.Add();
        fill(dlg, "intruder", "pw", "pw");
        EXPECT_FALSE(dlg.Save());
        // Adding an account is refused with the own-account text.
        EXPECT_EQ(takeTexts(), std::vector<std::string>{kOnlyOwnAccount});
        // The second Add cancels adding mode before the edit cases begin.
        dlg.Add();

        // Another account's password, the administrator's included.
        for (int row : {0, 2}) {
            dlg.SelectRow(row);
            dlg.Edit();
            dlg.SetPassword("taken");
            dlg.SetConfirmation("taken");
            EXPECT_FALSE(dlg.Save());
            EXPECT_EQ(takeTexts(), std::vector<std::string>{kOnlyOwnAccount});
            // The second Edit cancels the refused edit before the next row is selected.
            dlg.Edit();
        }

        dlg.SelectRow(2);
        deleteSelected(dlg);
        EXPECT_EQ(takeTexts(), std::vector<std::string>{kOnlyOwnAccount});

        CUserManager unchanged;
        EXPECT_EQ(unchanged.GetUserCount(), 3);
        // The administrator's password is still empty, so CheckPassword with "" succeeds.
        EXPECT_TRUE(CUserManager::CheckPassword(*unchanged.GetUser(0), ""));
        EXPECT_TRUE(CUserManager::CheckPassword(*unchanged.GetUser(2), "other_pw"));

        dlg.SelectRow(1);
        dlg.Edit();
        dlg.SetPassword("new_self");
        dlg.SetConfirmation("new_self");
        // Changing one's own password is allowed, and the account keeps its level.
        EXPECT_TRUE(dlg.Save());
        EXPECT_TRUE(m_notifier->Texts().empty());
        CUserManager changed;
        EXPECT_TRUE(CUserManager::CheckPassword(*changed.GetUser(1), "new_self"));
        EXPECT_EQ(changed.GetUser(1)->level, level);
    }
}

} // namespace
} // namespace quorlen
