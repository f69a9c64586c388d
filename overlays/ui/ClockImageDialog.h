#pragma once
// The picture page of the clock dialog: position and the two transparencies of the clock image of the
// clock the dialog has selected. It keeps no device state; every button sends one set command.
#include <QWidget>

#include "overlays/ClockSettings.h"

class QLineEdit;

namespace quorlen {

class CClockSetDlg;
class DropListCombo;

class CClockImageDialog : public QWidget {
    Q_OBJECT
public:
    CClockImageDialog(CClockSetDlg* host, QWidget* parent = nullptr);

    void ShowSettings(const ClockImageSettings& settings);

private:
    void onSetPosition();
    void onSetBackTransparency();
    void onSetTransparency();

    CClockSetDlg* m_host;
    QLineEdit* m_x;
    QLineEdit* m_y;
    DropListCombo* m_backTransparency;
    DropListCombo* m_transparency;
};

} // namespace quorlen
