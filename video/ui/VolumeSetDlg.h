#pragma once
// The audio volume of one port: opens at the device's volume, shows a new value when the slider is let
// go, writes it on OK; Esc writes nothing.
#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QSlider;

namespace quorlen {

class CVolumeSetDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t kUnknownVolume = -1;

    // `label` names the port as requests do: "3Y", "5X", "5.1X".
    CVolumeSetDlg(std::string label, QWidget* parent = nullptr);

    // The volume read when the dialog opened, or the one written on OK; kUnknownVolume when neither.
    std::int32_t GetVolume() const { return m_volume; }

    void accept() override;

private:
    void OnReleasedCapture();

    std::string m_label;
    QSlider* m_slider;
    QLabel* m_valueText;
    std::int32_t m_volume = kUnknownVolume;
};

} // namespace quorlen
