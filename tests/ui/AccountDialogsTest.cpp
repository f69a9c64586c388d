/*
 * Drives the real login, first-password and account-list dialogs as an operator would, with QTest
 * typing and clicks. SetUp switches to the English pack, a Qt notifier so real message boxes
 * appear, a signed-out user and the default UI language, and TearDown puts each back. The dialogs
 * are modal, so a click that opens one only returns after it closes. WhenVisible scripts a dialog
 * while it is up, and MessageBoxScript records and answers the boxes. Each test gets its own data
 * home, so accounts and settings do not carry over between tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "WindowScript.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "platform/Paths.h"
#include "shell/CurrentUser.h"
#include "shell/LoginController.h"
#include "shell/UiLanguage.h"
#include "shell/UserManager.h"
#include "shell/ui/LoginDlg.h"
#include "shell/ui/NewPasswordDlg.h"
#include "shell/ui/UserDlg.h"
#include "support/QuickAccount.h"
#include "support/SessionSupport.h"
#include "support/TempDataHome.h"
#include "support/context/TestContext.h"
#include "widgets/QtUiNotifier.h"

namespace quorlen {
namespace {

using test::MessageBoxScript;
using test::WhenVisible;

// Real dialogs and real message boxes, answered as an operator would.
class AccountDialogsTest : public test::DataHomeTest {
protected:
    // The data home is a fixture member, so it already exists when SetUp runs.
    void SetUp() override {
        m_pack.Use();
        // SetUiNotifier returns the notifier it replaces, which TearDown puts back.
        m_previousNotifier = SetUiNotifier(std::make_shared<QtUiNotifier>());
        SetCurrentUser(tagUserData{});
        m_previousUi = GetUiLanguage();
        SetUiLanguage(UiLanguage::Default);
    }
    void TearDown() override {
        SetUiNotifier(m_previousNotifier);
        m_pack.Restore();
        SetCurrentUser(tagUserData{});
        SetUiLanguage(m_previousUi); // a login in another language sets it
    }

    // With a one-round credential; what the dialogs store themselves has the stored form's strength.
    static tagUserData addAccount(const std::string& name, const std::string& password, int level) {
        return test::AddQuickAccount(name, password, level);
    }
    template <class T> static T* child(QWidget& parent, const char* name) {
        T* widget = parent.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing child is reported by name, and the caller still
        // receives null.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void type(QLineEdit* edit, const QString& text) {
        // Clearing first makes the typed text replace the old text; keyClicks sends key events, as
        // a user typing would.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

private:
    test::EnglishPack m_pack;
    std::shared_ptr<UiNotifier> m_previousNotifier;
    UiLanguage m_previousUi = UiLanguage::Default;
};

TEST_F(AccountDialogsTest, FirstLoginAsAdminSetsAPasswordFirst) {
    CLoginDlg login(test::Context().AppData(), 0);
    login.show();
    auto* user = child<QComboBox>(login, "userName");
    auto* language = child<QComboBox>(login, "language");
    // With no accounts added, the user list starts on Admin, with the first of four languages
    // selected.
    EXPECT_EQ(user->currentText(), QStringLiteral("Admin"));
    EXPECT_EQ(language->count(), 4);
    EXPECT_EQ(language->currentIndex(), 0);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Login"));

    MessageBoxScript boxes;
    bool stayedAfterMismatch = false;
    bool stayedAfterBadCharacters = false;
    // Runs while the login click is blocked in the new-password dialog. Bad-Pass is refused for
    // its characters (the rule allows only lower-case letters, digits and underscore), secret_1
    // against secret_2 is refused as a mismatch, and a matching secret_1 is accepted.
    WhenVisible<NewPasswordDlg> firstPassword([&](NewPasswordDlg* dlg) {
        type(child<QLineEdit>(*dlg, "newPassword"), QStringLiteral("Bad-Pass"));
        type(child<QLineEdit>(*dlg, "confirmation"), QStringLiteral("Bad-Pass"));
        QTest::mouseClick(child<QPushButton>(*dlg, "ok"), Qt::LeftButton);
        // Visibility is read right after each refused click, to show that the dialog stayed open.
        stayedAfterBadCharacters = dlg->isVisible();
        type(child<QLineEdit>(*dlg, "newPassword"), QStringLiteral("secret_1"));
        type(child<QLineEdit>(*dlg, "confirmation"), QStringLiteral("secret_2"));
        QTest::mouseClick(child<QPushButton>(*dlg, "ok"), Qt::LeftButton);
        stayedAfterMismatch = dlg->isVisible();
        type(child<QLineEdit>(*dlg, "confirmation"), QStringLiteral("secret_1"));
        QTest::mouseClick(child<QPushButton>(*dlg, "ok"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(login, "login"), Qt::LeftButton);

    EXPECT_TRUE(stayedAfterBadCharacters);
    EXPECT_TRUE(stayedAfterMismatch);
    // The boxes arrive in the same order as the refusals.
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Invalid characters in password"),
                                          QStringLiteral("The two input paswords mismatch")}));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.IsLanguageSwitch());
    EXPECT_EQ(GetCurrentUser().name, "Admin");
    // The password set in the first dialog is now the administrator's stored password.
    EXPECT_TRUE(CUserManager::CheckPassword(GetCurrentUser(), "secret_1"));
}

TEST_F(AccountDialogsTest, TheNewPasswordDialogShowsTheRuleInEveryPack) {
    struct PackCase {
        const char* pack;
        const char* rule;
    };
    const PackCase cases[] = {
        {"ENG.ini", "At most 20 characters: lower-case letters, digits and underscore (_)."},
        {"CHN.ini", "最多20个字符：小写字母、数字和下划线（_）。"},
        {"FANTI.ini", "最多20個字元：小寫字母、數字和底線（_）。"},
    };
    // Switching packs here does not outlast the test, because TearDown restores the pack that was
    // in use before SetUp.
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.pack);
        SetLanguageFilePath(ModuleDirectory() / "Config" / c.pack);
        // The controller and dialog are built after the pack is set, once per pack.
        LoginController controller(test::Context().AppData(), 0);
        NewPasswordDlg dlg(controller);
        dlg.show();
        auto* rule = child<QLabel>(dlg, "passwordRule");
        ASSERT_NE(rule, nullptr);
        EXPECT_TRUE(rule->isVisible());
        EXPECT_EQ(rule->text(), QString::fromUtf8(c.rule));
        // Under the fields, above the buttons.
        EXPECT_GT(rule->y(), child<QLineEdit>(dlg, "confirmation")->geometry().bottom());
        // The ok button is mapped into dialog coordinates, so both bounds are compared in the same
        // frame.
        EXPECT_LT(rule->geometry().bottom(), child<QPushButton>(dlg, "ok")->mapTo(&dlg, QPoint()).y());
    }
}

TEST_F(AccountDialogsTest, CancellingTheFirstPasswordStaysInTheLogin) {
    CLoginDlg login(test::Context().AppData(), 0);
    login.show();
    WhenVisible<NewPasswordDlg> giveUp(
        [&](NewPasswordDlg* dlg) { QTest::mouseClick(child<QPushButton>(*dlg, "cancel"), Qt::LeftButton); });
    QTest::mouseClick(child<QPushButton>(login, "login"), Qt::LeftButton);
    EXPECT_EQ(giveUp.Count(), 1);
    EXPECT_TRUE(login.isVisible());
    // The login stays signed out, which the test reads as a negative user id.
    EXPECT_LT(GetCurrentUser().id, 0);
}

TEST_F(AccountDialogsTest, WrongPasswordIsToldAndTheLanguageIsStoredAnyway) {
    addAccount("op", "op_pw", kLevelNormalUser);
    CLoginDlg login(test::Context().AppData(), 0);
    login.show();
    child<QComboBox>(login, "userName")->setCurrentText(QStringLiteral("op"));
    // Picks language index 1 before the failed attempt.
    child<QComboBox>(login, "language")->setCurrentIndex(1);
    type(child<QLineEdit>(login, "password"), QStringLiteral("wrong"));
    {
        MessageBoxScript boxes;
        // Return in the password field submits the login just as the button does.
        QTest::keyClick(child<QLineEdit>(login, "password"), Qt::Key_Return);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral(
                                     "Password incorrect, please input correct user name and password")});
        EXPECT_EQ(boxes.Captions(), QStringList{QStringLiteral("Login")});
    }
    EXPECT_TRUE(login.isVisible());
    // The chosen language is stored even though the password was wrong.
    EXPECT_EQ(CSysConfManager().GetInt("Lang", "CurLang", 0), 1);

    type(child<QLineEdit>(login, "password"), QStringLiteral("op_pw"));
    QTest::mouseClick(child<QPushButton>(login, "login"), Qt::LeftButton);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    // After the correct password, index 1 counts as a language switch, maps to English, and op is
    // stored as the last user name.
    EXPECT_TRUE(login.IsLanguageSwitch());
    EXPECT_EQ(login.GetLanguageIndex(), 1);
    EXPECT_EQ(GetUiLanguage(), UiLanguage::English);
    EXPECT_EQ(CSysConfManager().GetLastUserName(), "op");
}

TEST_F(AccountDialogsTest, LoginStartsOnTheLastUserNameInListOrder) {
    addAccount("ab2", "pw", kLevelNormalUser);
    addAccount("ab", "pw", kLevelNormalUser);
    CSysConfManager().SetLastUserName("ab2");
    CLoginDlg login(test::Context().AppData(), 0);
    // The stored last name is ab2, yet the list is expected to start on ab.
    EXPECT_EQ(child<QComboBox>(login, "userName")->currentText(), QStringLiteral("ab"));
}

TEST_F(AccountDialogsTest, AdministratorAddsAnAccountThroughTheDialog) {
    // Admin2 is a scene user with an empty password, so the list shows Admin in row 0 and Admin2
    // in row 1.
    addAccount("Admin2", "", kLevelSceneUser);
    CUserManager store;
    CUserDlg dlg(*store.GetUser(store.FindAdmin()), nullptr);
    dlg.show();
    auto* list = child<QTableWidget>(dlg, "accountList");
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("Scene User"));
    EXPECT_FALSE(child<QPushButton>(dlg, "delete")->isEnabled()) << "the administrator row is shown";
    EXPECT_FALSE(child<QLineEdit>(dlg, "name")->isEnabled());

    // Pressing add turns the button into Cancel and presets level index 1, which is shown as
    // "Normal user" after saving.
    QTest::mouseClick(child<QPushButton>(dlg, "add"), Qt::LeftButton);
    EXPECT_EQ(child<QPushButton>(dlg, "add")->text(), QStringLiteral("Cancel(&C)"));
    EXPECT_EQ(child<QComboBox>(dlg, "level")->currentIndex(), 1);
    type(child<QLineEdit>(dlg, "name"), QStringLiteral("night_shift"));
    type(child<QLineEdit>(dlg, "password"), QStringLiteral("Night1"));
    type(child<QLineEdit>(dlg, "confirmation"), QStringLiteral("Night1"));
    {
        MessageBoxScript boxes;
        QTest::mouseClick(child<QPushButton>(dlg, "save"), Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Invalid characters in password")});
        EXPECT_EQ(boxes.Captions(), QStringList{QStringLiteral("Checking user information")});
    }
    // Night1 is refused for its upper-case letter, and the password is left selected so it can be
    // retyped.
    EXPECT_EQ(child<QLineEdit>(dlg, "password")->selectedText(), QStringLiteral("Night1"));

    type(child<QLineEdit>(dlg, "password"), QStringLiteral("night_1"));
    type(child<QLineEdit>(dlg, "confirmation"), QStringLiteral("night_1"));
    QTest::mouseClick(child<QPushButton>(dlg, "save"), Qt::LeftButton);
    // The saved account becomes row 2, and that row is selected.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("night_shift"));
    EXPECT_EQ(list->item(2, 2)->text(), QStringLiteral("Normal user"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(child<QPushButton>(dlg, "add")->text(), QStringLiteral("Add(&A)"));
    EXPECT_TRUE(child<QLineEdit>(dlg, "password")->text().isEmpty()) << "no password is ever shown";
    // A fresh CUserManager reads from storage, so this shows that the save was written and not
    // just held by the dialog.
    CUserManager reread;
    const auto added = reread.GetUser(reread.FindUser("night_shift"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(CUserManager::CheckPassword(*added, "night_1"));

    // Deleting it again, confirmed.
    MessageBoxScript boxes({QMessageBox::Yes, QMessageBox::Ok});
    QTest::mouseClick(child<QPushButton>(dlg, "delete"), Qt::LeftButton);
    EXPECT_EQ(boxes.Texts(), (QStringList{QStringLiteral("Delete user account [ night_shift ] ?"),
                                          QStringLiteral("User account [night_shift] deleted.")}));
    EXPECT_EQ(list->rowCount(), 2);
    // After the deletion, the selection moves back to row 0.
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(AccountDialogsTest, NormalUserIsRefusedOtherAccountsButChangesHisOwnPassword) {
    const tagUserData self = addAccount("op", "op_pw", kLevelNormalUser);
    CUserDlg dlg(self, nullptr);
    dlg.show();
    auto* list = child<QTableWidget>(dlg, "accountList");

    // A normal user's add is refused when saving; pressing add again (now Cancel) leaves adding
    // mode, and the list keeps two rows.
    QTest::mouseClick(child<QPushButton>(dlg, "add"), Qt::LeftButton);
    type(child<QLineEdit>(dlg, "name"), QStringLiteral("intruder"));
    {
        MessageBoxScript boxes;
        QTest::mouseClick(child<QPushButton>(dlg, "save"), Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8("普通用户不容许改其他用户或者增加用户！")});
    }
    QTest::mouseClick(child<QPushButton>(dlg, "add"), Qt::LeftButton);
    EXPECT_EQ(list->rowCount(), 2);

    // Row 1 is the user's own account, which fills the name field with op.
    list->selectRow(1);
    EXPECT_EQ(child<QLineEdit>(dlg, "name")->text(), QStringLiteral("op"));
    QTest::mouseClick(child<QPushButton>(dlg, "edit"), Qt::LeftButton);
    // Editing locks the list until the save.
    EXPECT_FALSE(list->isEnabled());
    type(child<QLineEdit>(dlg, "password"), QStringLiteral("new_pw"));
    type(child<QLineEdit>(dlg, "confirmation"), QStringLiteral("new_pw"));
    QTest::mouseClick(child<QPushButton>(dlg, "save"), Qt::LeftButton);
    EXPECT_TRUE(list->isEnabled());
    CUserManager reread;
    EXPECT_TRUE(CUserManager::CheckPassword(*reread.GetUser(reread.FindUser("op")), "new_pw"));
    // Changing the password leaves the account's level as it was.
    EXPECT_EQ(reread.GetUser(reread.FindUser("op"))->level, kLevelNormalUser);
}

} // namespace
} // namespace quorlen
