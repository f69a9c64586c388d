/*
 * Drives the user-administration dialog as a model: it fills a View that a window renders and
 * reacts to that window's buttons. A mode of idle, adding or editing is entered by Add or Edit;
 * pressed again, the same button cancels. Save checks the input in checkAccount, then adds or
 * updates through m_users. Delete returns either a refusal or a yes/no question, and the answer
 * must be passed to AnswerDelete. Open must run first, because it builds rows in m_users order,
 * and many calls rely on row index matching user index.
 */
#include "shell/UserAdminController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/LangText.h"
#include "platform/Notice.h"
#include "shell/PasswordRules.h"
#include "shell/UserCredential.h"

namespace quorlen {

namespace {

// While an administrator exists, adding an account with this name is refused.
constexpr const char* kBuiltInAdminName = "Admin";
// Shown as it stands in every language.
constexpr const char* kOnlyOwnAccount = "普通用户不容许改其他用户或者增加用户！";

std::string text(const char* key) {
    return GetLangText("UserDlg", key);
}

} // namespace

UserAdminController::UserAdminController(const tagUserData& currentUser) : m_currentUser(currentUser) {}

// Turns a level into a level-list entry. An unknown level gives -1, which shows no entry.
int UserAdminController::LevelToEntry(int level) {
    switch (level) {
    case kLevelAdministrator:
        return 0;
    case kLevelNormalUser:
        return 1;
    case kLevelSceneUser:
        return 2;
    default:
        return -1;
    }
}

// This is not an exact inverse: entry 1 and every unknown entry, such as -1 or 5, give the
// normal-user level.
int UserAdminController::EntryToLevel(int entry) {
    switch (entry) {
    case 0:
        return kLevelAdministrator;
    case 2:
        return kLevelSceneUser;
    default:
        return kLevelNormalUser;
    }
}

// Any level other than administrator or scene user is labelled as a normal user.
UserAdminController::Row UserAdminController::makeRow(const tagUserData& account) const {
    Row row;
    row.image = account.level == kLevelAdministrator ? kAdminImage : kUserImage;
    row.name = account.name;
    if (account.level == kLevelAdministrator) {
        row.levelText = text("strAdmin");
    } else if (account.level == kLevelSceneUser) {
        row.levelText = text("strSceneUserLevel");
    } else {
        row.levelText = text("strNormalUser");
    }
    return row;
}

void UserAdminController::Open() {
    m_mode = kIdle;
    m_view = View{};
    m_view.addCaption = text("strAdd") + "(&A)";
    m_view.editCaption = text("strEdit") + "(&E)";
    for (int i = 0; i < m_users.GetUserCount(); ++i) {
        m_view.rows.push_back(makeRow(*m_users.GetUser(i)));
    }
    // With an empty store, the selection is -1. showAccount then shows strFlag4 and disables edit
    // and delete.
    m_view.selectedRow = m_view.rows.empty() ? -1 : 0;
    showAccount(m_view.selectedRow);
    setInputsEnabled(false);
}

void UserAdminController::setInputsEnabled(bool enabled) {
    m_view.nameEnabled = enabled;
    m_view.passwordEnabled = enabled;
    m_view.confirmationEnabled = enabled;
    m_view.levelEnabled = enabled;
}

// The scene-user level has no description, so the text is cleared. An unknown level shows
// strFlag4.
void UserAdminController::showLevelDescription(int level) {
    switch (level) {
    case kLevelAdministrator:
        m_view.description = text("strAdminUser") + "\n\n" + text("strFlag1");
        break;
    case kLevelNormalUser:
        m_view.description = text("strFlag2") + "\n\n" + text("strFlag3");
        break;
    case kLevelSceneUser:
        m_view.description.clear();
        break;
    default:
        m_view.description = text("strFlag4");
        break;
    }
}

// When there is no account at the row, the name, password and save state are left as they were,
// and only description, edit and delete change.
void UserAdminController::showAccount(int row) {
    const std::optional<tagUserData> account = row >= 0 ? m_users.GetUser(row) : std::nullopt;
    if (!account) {
        m_view.description = text("strFlag4");
        m_view.editEnabled = false;
        m_view.deleteEnabled = false;
        return;
    }
    m_view.name = account->name;
    // The stored credential is never shown.
    m_view.password.clear();
    m_view.confirmation.clear();
    m_view.levelEntry = LevelToEntry(account->level);
    showLevelDescription(account->level);
    // The administrator row can be edited but not deleted from here.
    m_view.deleteEnabled = account->level != kLevelAdministrator;
    m_view.editEnabled = true;
    m_view.saveEnabled = false;
    m_view.addEnabled = true;
}

// Ignored while the list is locked during an edit, so the selection cannot move away from the
// account being edited. An out-of-range row clears the selection.
void UserAdminController::SelectRow(int row) {
    m_view.focus = Field::None;
    if (!m_view.listEnabled) {
        return;
    }
    m_view.selectedRow = row >= 0 && row < static_cast<int>(m_view.rows.size()) ? row : -1;
    showAccount(m_view.selectedRow);
}

// Entry 2 (scene user) and entries above it leave the description untouched.
void UserAdminController::ChooseLevelEntry(int entry) {
    m_view.focus = Field::None;
    m_view.levelEntry = entry;
    if (entry == 0 || entry == 1) {
        showLevelDescription(EntryToLevel(entry));
    } else if (entry < 0) {
        m_view.description = text("strFlag4");
    }
}

// In idle, this starts a new normal-user account with blank fields. While adding, it cancels.
// While editing, it does nothing.
void UserAdminController::Add() {
    m_view.focus = Field::None;
    if (m_mode == kIdle) {
        m_view.name.clear();
        m_view.password.clear();
        m_view.confirmation.clear();
        setInputsEnabled(true);
        m_view.levelEntry = 1;
        showLevelDescription(kLevelNormalUser);
        m_view.addCaption = text("strCancel") + "(&C)";
        m_view.editEnabled = false;
        m_view.deleteEnabled = false;
        m_view.saveEnabled = true;
        m_view.focus = Field::Name;
        m_mode = kAdding;
    } else if (m_mode == kAdding) {
        m_view.addCaption = text("strAdd") + "(&A)";
        m_mode = kIdle;
        m_view.editEnabled = true;
        m_view.deleteEnabled = true;
        m_view.saveEnabled = false;
        setInputsEnabled(false);
        // showAccount runs last so that it turns delete back off when the selected row is the
        // administrator.
        showAccount(m_view.selectedRow);
    }
}

void UserAdminController::Edit() {
    m_view.focus = Field::None;
    if (m_mode == kIdle) {
        // Without an account at the selection, editing does not start.
        if (!m_users.GetUser(m_view.selectedRow)) {
            return;
        }
        // Only the password fields open. The list and Add are locked so that the selected row
        // stays the edited account until Save or cancel.
        m_view.nameEnabled = false;
        m_view.levelEnabled = false;
        m_view.listEnabled = false;
        m_view.addEnabled = false;
        m_view.passwordEnabled = true;
        m_view.confirmationEnabled = true;
        m_view.saveEnabled = true;
        m_view.deleteEnabled = false;
        m_view.editCaption = text("strCancel") + "(&C)";
        m_view.focus = Field::Password;
        m_mode = kEditing;
    } else if (m_mode == kEditing) {
        m_mode = kIdle;
        m_view.editCaption = text("strEdit") + "(&E)";
        m_view.saveEnabled = false;
        setInputsEnabled(false);
        m_view.deleteEnabled = true;
        m_view.addEnabled = true;
        m_view.listEnabled = true;
        showAccount(m_view.selectedRow);
    }
}

// Posts an error box, puts focus on the field that caused it, and returns false so that checks can
// return its result directly.
bool UserAdminController::refuse(const std::string& message, const std::string& caption, Field field) {
    PostNotice({message, caption, MsgIcon::Error});
    m_view.focus = field;
    return false;
}

// Administrators may add and edit any account. Anyone else may only edit their own account,
// matched by both id and name, and adding is always refused for them.
bool UserAdminController::mayChange(const std::string& name) const {
    if (m_currentUser.level == kLevelAdministrator) {
        return true;
    }
    if (m_mode != kEditing) {
        return false;
    }
    const std::optional<tagUserData> edited = m_users.GetUser(m_view.selectedRow);
    return edited && edited->id == m_currentUser.id && name == m_currentUser.name;
}

// Checks run in this order: duplicate name (adding only, exact comparison against the shown rows),
// permission, empty name, name length, password pair, and finally administrator uniqueness. The
// first failure stops the check.
bool UserAdminController::checkAccount() {
    const std::string caption = text("strMsgTitle");
    const std::string& name = m_view.name;
    if (m_mode == kAdding && std::any_of(m_view.rows.begin(), m_view.rows.end(),
                                         [&](const Row& row) { return row.name == name; })) {
        return refuse(text("strNameExist"), "", Field::None);
    }
    if (!mayChange(name)) {
        return refuse(kOnlyOwnAccount, caption, Field::None);
    }
    if (name.empty()) {
        return refuse(text("strMessBox4"), caption, Field::Name);
    }
    // The length is counted in UTF-16 units. A three-character CJK name is 9 UTF-8 bytes but 3
    // units.
    if (Utf16Length(name) > kMaxUserNameLength) {
        return refuse(text("strMessBox5"), caption, Field::Name);
    }
    switch (CheckPasswordPair(m_view.password, m_view.confirmation)) {
    case PasswordPairProblem::PasswordTooLong:
        return refuse(text("strMessBox6"), caption, Field::Password);
    case PasswordPairProblem::PasswordInvalid:
        return refuse(text("strMessBox7"), caption, Field::Password);
    case PasswordPairProblem::ConfirmationTooLong:
        return refuse(text("strMessBox6"), caption, Field::Confirmation);
    case PasswordPairProblem::ConfirmationInvalid:
        return refuse(text("strMessBox7"), caption, Field::Confirmation);
    case PasswordPairProblem::Mismatch:
        return refuse(text("strMessBox8"), caption, Field::Confirmation);
    case PasswordPairProblem::None:
        break;
    }
    // Only while adding and once an administrator exists: a new account with the built-in name, or
    // with entry 0, is refused, so no second administrator is added here.
    if (m_mode == kAdding && m_users.FindAdmin() >= 0 &&
        (name == kBuiltInAdminName || m_view.levelEntry == 0)) {
        return refuse(text("strMessBox10"), caption, Field::None);
    }
    return true;
}

// A free id and a credential derived from the password are made first. Either failing, or the
// insert failing, makes Save show strSaveFailed and keep the add mode.
bool UserAdminController::addAccount() {
    tagUserData account;
    account.id = m_users.GetFreeId();
    account.name = m_view.name;
    account.level = EntryToLevel(m_view.levelEntry);
    if (!MakeCredential(m_view.password, account.credential) || !m_users.InsertUser(account)) {
        return false;
    }
    int position = -1;
    // The new account is found by its id after the insert, because the store decides where it
    // goes. The row is inserted at that same index to keep the view aligned with the store.
    for (int i = 0; i < m_users.GetUserCount(); ++i) {
        if (m_users.GetUser(i)->id == account.id) {
            position = i;
        }
    }
    m_view.rows.insert(m_view.rows.begin() + position, makeRow(account));
    m_view.selectedRow = position;
    m_view.addCaption = text("strAdd") + "(&A)";
    showAccount(position);
    return true;
}

bool UserAdminController::updateAccount() {
    const std::optional<tagUserData> account = m_users.GetUser(m_view.selectedRow);
    if (!account) {
        return false;
    }
    // Both fields empty: the account keeps its password.
    std::optional<std::string> password;
    if (!m_view.password.empty() || !m_view.confirmation.empty()) {
        password = m_view.password;
    }
    // The level of an existing account never changes here, whatever its name.
    if (!m_users.UpdateUser(account->id, account->name, password, account->level)) {
        return false;
    }
    // The row is rebuilt from what the store now holds, not from the input fields.
    m_view.rows[static_cast<std::size_t>(m_view.selectedRow)] = makeRow(*m_users.GetUser(m_view.selectedRow));
    m_view.editCaption = text("strEdit") + "(&E)";
    showAccount(m_view.selectedRow);
    return true;
}

bool UserAdminController::Save() {
    m_view.focus = Field::None;
    // In idle there is nothing to save. A failed check keeps the mode, so the user can correct the
    // input.
    if (m_mode == kIdle || !checkAccount()) {
        return false;
    }
    const bool saved = m_mode == kAdding ? addAccount() : updateAccount();
    if (!saved) {
        return refuse(text("strSaveFailed"), text("strMsgTitle"), Field::None);
    }
    m_mode = kIdle;
    setInputsEnabled(false);
    m_view.saveEnabled = false;
    m_view.listEnabled = true;
    m_view.editEnabled = true;
    m_view.deleteEnabled = true;
    m_view.addEnabled = true;
    return true;
}

Notice UserAdminController::Delete() {
    m_view.focus = Field::None;
    // An earlier unanswered question is dropped, so its answer cannot delete anything after a new
    // Delete.
    m_deleteAsked.reset();
    const std::string caption = text("strDelUser");
    if (m_view.selectedRow < 0) {
        return {text("strMessBox1"), caption, MsgIcon::Warning};
    }
    const int row = m_view.selectedRow;
    const std::optional<tagUserData> account = m_users.GetUser(row);
    if (!account) {
        return {text("strMessBox2"), caption, MsgIcon::Error};
    }
    if (account->level == kLevelAdministrator) {
        return {text("strMessBox3"), caption, MsgIcon::Warning};
    }
    // Users who are not administrators may delete no account, not even their own.
    if (m_currentUser.level != kLevelAdministrator) {
        return {kOnlyOwnAccount, caption, MsgIcon::Warning};
    }
    // The row and id are remembered for AnswerDelete. The caller shows the question and passes
    // back the button pressed.
    m_deleteAsked = DeleteQuestion{row, account->id};
    Notice question(text("strFormat1") + " [ " + account->name + " ] " + text("strFormat2"), caption,
                    MsgIcon::Question);
    return question.Asking(MsgButtons::YesNo);
}

std::optional<Notice> UserAdminController::AnswerDelete(int answer) {
    // The pending question is used up here, so a second answer does nothing. Any answer other than
    // kIdYes cancels.
    const std::optional<DeleteQuestion> asked = std::exchange(m_deleteAsked, std::nullopt);
    if (!asked || answer != kIdYes) {
        return std::nullopt;
    }
    const int row = asked->row;
    const std::optional<tagUserData> account = m_users.GetUser(row);
    // The list changed between question and answer: the account asked about is not that row any more.
    if (!account || account->id != asked->id) {
        return std::nullopt;
    }
    m_users.RemoveUser(row);
    m_view.rows.erase(m_view.rows.begin() + row);
    if (m_view.rows.empty()) {
        m_view.selectedRow = -1;
    } else {
        // The selection stays on the same index, which now holds the next account, or wraps to 0
        // when the last row went. Example: with 3 rows, removing row 2 leaves 2 rows, and since 2
        // is not below 2 the selection becomes 0.
        m_view.selectedRow = row < static_cast<int>(m_view.rows.size()) ? row : 0;
    }
    showAccount(m_view.selectedRow);
    return Notice{text("strFormat3") + account->name + text("strFormat4"), text("strDelUser"),
                  MsgIcon::Information};
}

} // namespace quorlen
