#pragma once
// The power-order settings: how the screens' power commands travel (the device's looped-out serial port
// or a serial port of this computer, with its line settings) and the power-on and power-off command
// lists, which are edited, tried out, taken in from a command file, stored and removed here. The device's
// settings are read through the link's calls as the dialog opens (its controls wait meanwhile); a test of
// the list runs as a background job with the busy popup.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "link/LinkCalls.h"
#include "link/SerialPortList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quorlen {

class CCommunicateManager;
class PowerOrder;
class CReadingGate;
class CSerialPortOther;

// The main window's pass-through port and what sends through it.
struct PassThroughContext {
    CSerialPortOther* port = nullptr;
    PowerOrder* order = nullptr;
    CCommunicateManager* link = nullptr;
    // The computer's serial ports; null: the machine's own list.
    std::function<std::vector<SerialPortEntry>()> listPorts;
};

class COnOffScreenSet : public QDialog {
    Q_OBJECT
public:
    COnOffScreenSet(const PassThroughContext& context, QWidget* parent = nullptr);

    // Takes in a command file as the load button does after its file dialog.
    void ImportCommandFile(const std::filesystem::path& path);
    // The device's settings are being read (the controls wait).
    bool Reading() const;

protected:
    // The part with the command lists, which the loop-out variant hides.
    QWidget* CommandPart() const { return m_commandPart; }

private:
    enum Way { kRingOut = 0, kHost = 1 };

    QWidget* buildWayPart();
    QWidget* buildCommandPart();
    void initialise();
    void fillHostPorts();
    void ShowRingOutSettings();
    void ShowHostSettings();
    void OnApply();
    void SaveCommandOrder();
    void DeleteCommandOrder();
    void TestCommands();
    void OnLoadCommandFile();
    void onPowerListChanged();
    void showStoredList();
    void takeControls();
    int selectedWay() const;
    int interval() const;
    void setApplyForPort();

    PassThroughContext m_context;
    // The ring-out port settings last read from the device.
    int m_baudRate = 9600;
    int m_parity = 2;
    int m_stopBits = 1;
    int m_way = kRingOut;
    int m_dataBits = 8;
    char m_parityLetter = 'N';

    QRadioButton* m_ringOut = nullptr;
    QRadioButton* m_host = nullptr;
    QComboBox* m_hostPort = nullptr;
    QComboBox* m_baud = nullptr;
    QComboBox* m_dataBitsBox = nullptr;
    QComboBox* m_parityBox = nullptr;
    QComboBox* m_stopBitsBox = nullptr;
    QPushButton* m_apply = nullptr;
    QWidget* m_commandPart = nullptr;
    QComboBox* m_powerList = nullptr;
    QCheckBox* m_hex = nullptr;
    QLineEdit* m_interval = nullptr;
    QPlainTextEdit* m_commands = nullptr;
    CReadingGate* m_gate = nullptr;
    // Last: dies first, so no reply reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
