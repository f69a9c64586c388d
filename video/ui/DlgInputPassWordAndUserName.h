#pragma once
// The credentials step of an IP input's stream address: the device asked for a user name and password.
// OK sends the address with them; on a failure the operator is told why and chooses to try again (the
// edits are emptied) or to give up (the dialog closes).
// Without an editor it only asks: OK closes it and the caller takes the two texts.
#include <QDialog>
#include <string>

class QLineEdit;

namespace quorlen {

class RtspSourceEditor;

class CDlgInputPassWordAndUserName : public QDialog {
    Q_OBJECT
public:
    // `index` is the wall input, `entered` the address the operator gave the address dialog.
    CDlgInputPassWordAndUserName(RtspSourceEditor& editor, int index, const std::string& entered,
                                 QWidget* parent = nullptr);
    explicit CDlgInputPassWordAndUserName(QWidget* parent = nullptr);

    void accept() override;

    std::string UserName() const;
    std::string Password() const;

private:
    void build();

    RtspSourceEditor* m_editor = nullptr;
    int m_index = -1;
    std::string m_entered;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace quorlen
