#pragma once
// The form in which the plan editor takes the values of a new command. Nothing is checked: the editor
// stores what was typed.
#include <QDialog>
#include <string>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace quorlen {

class CPlanPro : public QDialog {
    Q_OBJECT
public:
    explicit CPlanPro(QWidget* parent = nullptr);

    // The results, set by OK.
    std::string m_name;
    int m_isCustom = 0;
    int m_enable = 0;
    std::string m_content;
    std::string m_device;
    std::string m_delay;

    void OnOK();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitChoices();

    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_enableBox = nullptr;
    QPlainTextEdit* m_contentEdit = nullptr;
    QComboBox* m_deviceBox = nullptr;
    QLineEdit* m_delayEdit = nullptr;
};

// The target choices: the controller and loop-out texts of the language pack, then every external
// device in list order.
QStringList PlanDeviceChoices();

} // namespace quorlen
