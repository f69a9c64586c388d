#pragma once
// The text page of the clock dialog: position, time format, colours and the two transparencies of the
// digital time of the clock the dialog has selected. It keeps no device state; every button sends one
// set command.
#include <QColor>
#include <QWidget>
#include <cstdint>

#include "overlays/ClockSettings.h"

class QLineEdit;

namespace quorlen {

class CClockSetDlg;
class ColourButton;
class DropListCombo;

// Colours travel as 0xRRGGBB.
QColor ClockColourFromWire(std::int32_t wire);
std::int32_t ClockColourToWire(const QColor& colour);

class CClockTextDialog : public QWidget {
    Q_OBJECT
public:
    CClockTextDialog(CClockSetDlg* host, QWidget* parent = nullptr);

    void ShowSettings(const ClockTextSettings& settings);

private:
    void onSetPosition();
    void onSetFormat();
    void onSetColours();
    void onSetBackTransparency();
    void onSetTextTransparency();

    CClockSetDlg* m_host;
    DropListCombo* m_format;
    DropListCombo* m_backTransparency;
    DropListCombo* m_textTransparency;
    ColourButton* m_fontColour;
    ColourButton* m_backColour;
    QLineEdit* m_x;
    QLineEdit* m_y;
};

} // namespace quorlen
