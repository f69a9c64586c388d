#pragma once
// What the user management dialog does, without its window: the account list, the Add/Edit/Save/Delete
// modes, the checks of a new or changed account and the messages (through the UI notifier). The dialog
// shows GetView() after every call.
//
// Only an administrator may add accounts or change or delete another account; any other user may change
// only his own password.
#include <optional>
#include <string>
#include <vector>

#include "platform/Notice.h"
#include "shell/UserData.h"
#include "shell/UserManager.h"

namespace quorlen {

class UserAdminController {
public:
    enum Mode { kIdle = 0, kAdding = 1, kEditing = 2 };
    enum class Field { None, Name, Password, Confirmation };
    // Pictures of the list rows.
    static constexpr int kAdminImage = 0;
    static constexpr int kUserImage = 1;

    struct Row {
        int image = kUserImage;
        std::string name;
        std::string levelText;
    };
    struct View {
        std::vector<Row> rows;
        int selectedRow = -1;
        std::string name;
        std::string password;
        std::string confirmation;
        int levelEntry = -1; // 0 administrator, 1 normal user, 2 scene user
        std::string description;
        bool nameEnabled = false;
        bool passwordEnabled = false;
        bool confirmationEnabled = false;
        bool levelEnabled = false;
        bool listEnabled = true;
        bool addEnabled = true;
        bool editEnabled = false;
        bool saveEnabled = false;
        bool deleteEnabled = false;
        std::string addCaption;
        std::string editCaption;
        Field focus = Field::None; // where the last action puts the keyboard focus (text selected)
    };

    // Reads the user store; `currentUser` is the operator who logged in.
    explicit UserAdminController(const tagUserData& currentUser);

    void Open();
    const View& GetView() const { return m_view; }
    int GetMode() const { return m_mode; }

    // What the operator typed or chose.
    void SetName(const std::string& name) { m_view.name = name; }
    void SetPassword(const std::string& password) { m_view.password = password; }
    void SetConfirmation(const std::string& confirmation) { m_view.confirmation = confirmation; }
    void SelectRow(int row);
    void ChooseLevelEntry(int entry);

    void Add();
    void Edit();
    // True when the account was added or changed.
    bool Save();
    // Deleting the selected account takes two steps. Delete returns what to show: why it cannot be
    // deleted, or the question whether to delete it; the dialog hands the question's answer to
    // AnswerDelete, which deletes on Yes and returns the confirmation to show.
    Notice Delete();
    std::optional<Notice> AnswerDelete(int answer);

    static int LevelToEntry(int level);
    static int EntryToLevel(int entry);

private:
    Row makeRow(const tagUserData& account) const;
    void showAccount(int row);
    void showLevelDescription(int level);
    void setInputsEnabled(bool enabled);
    bool refuse(const std::string& text, const std::string& caption, Field field);
    bool checkAccount();
    bool mayChange(const std::string& name) const;
    bool addAccount();
    bool updateAccount();

    CUserManager m_users;
    tagUserData m_currentUser;
    View m_view;
    int m_mode = kIdle;
    struct DeleteQuestion {
        int row;
        int id;
    };
    std::optional<DeleteQuestion> m_deleteAsked;
};

} // namespace quorlen
