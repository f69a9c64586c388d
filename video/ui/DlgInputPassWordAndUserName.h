#pragma once
// The credentials step of an IP input's stream address: the device asked for a user name and password.
// OK sends the address with them; on a failure the operator is told why and chooses to try again (the
// edits are emptied) or to give up (the dialog closes).
// The address is sent through the link's calls: OK waits disabled for the answer while the window goes
// on, and a dialog closed meanwhile hears nothing of it.
// Without an editor it only asks: OK closes it and the caller takes the two texts.
#include <QDialog>
#include <string>

#include "link/LinkCalls.h"

class QLineEdit;
class QPushButton;

namespace quorlen {

class CCommunicateManager;
class RtspSourceEditor;

class CDlgInputPassWordAndUserName : public QDialog {
    Q_OBJECT
public:
    // `index` is the wall input, `entered` the address the operator gave the address dialog; `link` takes
    // the address with the credentials.
    CDlgInputPassWordAndUserName(RtspSourceEditor& editor, CCommunicateManager& link, int index,
                                 const std::string& entered, QWidget* parent = nullptr);
    explicit CDlgInputPassWordAndUserName(QWidget* parent = nullptr);

    void accept() override;
    // Closed, it hears no answer still to come.
    void done(int result) override;

    std::string UserName() const;
    std::string Password() const;

private:
    void build();
    void takeAnswer(int result);

    RtspSourceEditor* m_editor = nullptr;
    CCommunicateManager* m_link = nullptr;
    int m_index = -1;
    std::string m_entered;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    // Last: gone first, so no answer reaches a closed dialog.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
