#pragma once
// The colour adjustment of one output: the switch, and per colour (red, green, blue, white) saturation,
// hue and colour temperature. The values are read once as it opens (it shows at once, its controls waiting
// for the reads); a slider writes its group's value for the group's own colour when released, the switch
// tells whether the device took it. Its requests go through the link's calls.
#include <QDialog>
#include <array>
#include <cstdint>

#include "link/ColorParameters.h"
#include "link/LinkCalls.h"

class QComboBox;
class QRadioButton;

namespace quorlen {

class CCommunicateManager;
class CMySliderCtrl;
class CReadingGate;

class CColorParamDlg : public QDialog {
    Q_OBJECT
public:
    // `outputPort` is the output's device address, sent as "<n>Y".
    CColorParamDlg(CCommunicateManager& link, std::int32_t outputPort, QWidget* parent = nullptr);

    // The groups in order: saturation, hue, colour temperature.
    enum Group { kSaturation, kHue, kTemperature };

    // Reading the device as it opens: the controls wait.
    bool Reading() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::int32_t codeOf(int group) const;
    int storedValue(int group, std::int32_t code) const;
    void onColourChanged(int group);
    void onReleased(int group);
    void onSwitch(bool open);
    void showRead();

    CCommunicateManager& m_link;
    std::int32_t m_port = 0;
    ColorParameters m_read;
    std::array<QComboBox*, 3> m_colours{};
    std::array<CMySliderCtrl*, 3> m_sliders{};
    QRadioButton* m_open = nullptr;
    QRadioButton* m_close = nullptr;
    CReadingGate* m_gate = nullptr;
    // Last: gone first, so no reply reaches a dialog being taken down.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
