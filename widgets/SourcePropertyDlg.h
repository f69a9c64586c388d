#pragma once
// The signal properties of one input: brightness and contrast, the sampling window (left margin, top
// edge, width, height), the phase and the colour-space conversion. Each group reads, restores, sets
// automatically or writes its values on the device; the brightness, contrast and sampling sliders also
// write their group when the operator lets go of them. Nothing is kept here: OK and Cancel only close.
// Every exchange goes through the link's calls: the dialog shows at once and its controls wait under the
// reading gate while a read is out; a write's answer is taken when it comes.
#include <QDialog>
#include <array>
#include <cstdint>

#include "link/LinkCalls.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quorlen {

class CCommunicateManager;
class CInputManager;
class CMySliderCtrl;
class CReadingGate;

class CSourcePropertyDlg : public QDialog {
    Q_OBJECT
public:
    // `names` names the input in the caption.
    CSourcePropertyDlg(CCommunicateManager& link, const CInputManager& names, QWidget* parent = nullptr);

    void SetPortAddress(std::int32_t address) { m_address = address; }
    void SetPortType(std::int32_t type) { m_portType = type; }
    std::int32_t GetPortAddress() const { return m_address; }
    std::int32_t GetPortType() const { return m_portType; }

    // The sampling sliders in order: left margin, top edge, width, height.
    enum Sampling { kLeft, kTop, kWidth, kHeight };

    // Reading the device: the controls wait (Cancel stays usable).
    bool Reading() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The dialog's parts, each with its controls' connections.
    QGroupBox* buildBrightnessContrast();
    QGroupBox* buildSampling();
    QGroupBox* buildPhase();
    QGroupBox* buildColorSpace();
    // OK and Cancel under `layout`; Cancel, which stays usable while the dialog reads.
    QPushButton* buildClosingButtons(QVBoxLayout& layout);
    void initialise();
    void enableByPortType();

    // Takes the edits' values; false (after the range message) when one is not a number or brightness
    // or contrast lies outside 0 to 100.
    bool takeEdits();
    void refreshEdits();
    void showBrightnessContrast();
    void showPhase();
    void recentre();
    void recentre(int which);

    void onSliderMoved(CMySliderCtrl* slider, int position);
    void onSliderReleased(CMySliderCtrl* slider);

    // Reads, restores and automatic settings of a pair or of the sampling window: the stored setting back
    // (RST1), an automatic fit (ATO1), the current one (RPM1).
    enum class SamplingRead { Restore, Auto, Current };
    void readBrightnessContrast(bool restore);
    void readSampling(SamplingRead read, const char* captionKey);
    void applyBrightnessContrast();
    void applySampling();
    void readPhase();
    void applyPhase();
    void setupColorSpace();
    void failed(const char* textKey, const char* captionKey) const;

    CCommunicateManager& m_link;
    const CInputManager& m_names;
    std::int32_t m_address = -1;
    std::int32_t m_portType = 255;
    int m_brightness = 50;
    int m_contrast = 50;
    int m_phase = 16;
    std::array<int, 4> m_sampling{};
    std::array<int, 4> m_centres{50, 50, 50, 50};
    bool m_initialised = false;
    bool m_quiet = false; // sliders being set by the dialog itself

    CMySliderCtrl* m_brightnessSlider = nullptr;
    CMySliderCtrl* m_contrastSlider = nullptr;
    CMySliderCtrl* m_phaseSlider = nullptr;
    std::array<CMySliderCtrl*, 4> m_samplingSliders{};
    QLineEdit* m_brightnessEdit = nullptr;
    QLineEdit* m_contrastEdit = nullptr;
    QLineEdit* m_phaseEdit = nullptr;
    std::array<QLineEdit*, 4> m_samplingEdits{};
    QComboBox* m_colorSpace = nullptr;
    QPushButton* m_restoreBC = nullptr;
    QPushButton* m_detectBC = nullptr;
    QPushButton* m_applyBC = nullptr;
    QPushButton* m_detectPhase = nullptr;
    QPushButton* m_applyPhase = nullptr;
    CReadingGate* m_gate = nullptr;
    // Last: dies first, so no reply reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

// The colour-space list's captions, in the order of the shared table (model/ColorSpace.h).
const std::array<const char*, 7>& SignalColorSpaceCaptions();

// The signal-property dialog for an input (device address, port type), as the port menus of the port
// trees and the switching page's source bar open it; the caption names the input from the wall input list
// `names`.
void OpenSourcePropertyDialog(QWidget* parent, CCommunicateManager& link, const CInputManager& names,
                              std::int32_t address, int portType);

} // namespace quorlen
