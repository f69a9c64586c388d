#pragma once
// The audio volume of one port: opens at the device's volume, shows a new value when the slider is let
// go, writes it on OK; Esc writes nothing. It shows at once and fills in when the device answered; OK
// closes once the write was answered, the window going on meanwhile.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "link/LinkCalls.h"
#include "widgets/ReadingGate.h"

class QLabel;
class QSlider;

namespace quorlen {

class CCommunicateManager;

class CVolumeSetDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kUnknownVolume = -1;

    // `label` names the port as requests do: "3Y", "5X", "5.1X"; `link` reads and writes its volume.
    CVolumeSetDlg(CCommunicateManager& link, std::string label, QWidget* parent = nullptr);

    // The volume read when the dialog opened, or the one written on OK; kUnknownVolume when neither.
    std::int32_t GetVolume() const { return m_volume; }

    void accept() override;
    // Closed, it hears no answer still to come.
    void done(int result) override;
    // The volume has not been read yet.
    bool Reading() const { return m_gate.Reading(); }

private:
    void OnReleasedCapture();
    void takeVolume(std::optional<std::int32_t> volume);

    CLinkCalls& m_link;
    std::string m_label;
    QSlider* m_slider;
    QLabel* m_valueText;
    QWidget* m_ok;
    std::int32_t m_volume = kUnknownVolume;
    CReadingGate m_gate{this};
    // Last: gone first, so no answer reaches a closed dialog.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
