#pragma once
// "Active area settings": the current wall's extent and its active area, set on the device by Apply. It
// shows at once and reads the device's area meanwhile; Apply's exchanges answer when they come.
#include <QDialog>
#include <array>

#include "link/LinkCalls.h"
#include "wall/ActiveAreaSet.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CGridView;
class CNumberEdit;
class CReadingGate;

class CDlgActiveAreaSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgActiveAreaSet(CGridView& view, QWidget* parent = nullptr);

    void OnApplyDefault();
    void OnOK();

    // While Apply waits for the device.
    bool Applying() const { return m_applying; }

private:
    // The page's area into the fields.
    void showArea();
    void applied(const ActiveAreaOutcome& outcome);

    CGridView& m_view;
    int m_wall = 0;
    ActiveAreaBox m_box;
    std::array<QLineEdit*, 4> m_reference{};
    std::array<CNumberEdit*, 4> m_area{};
    QLabel* m_noArea = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_defaults = nullptr;
    CReadingGate* m_gate = nullptr;
    bool m_applying = false;
    // Last: it goes first, so no reply reaches the dialog as it is taken down.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
