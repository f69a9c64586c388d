#pragma once
// The colour-space conversion of one input: "set" sends the chosen conversion and the dialog stays open,
// so several can be tried in a row; OK and Cancel send nothing. The conversion goes on the link's calls:
// the dialog stays usable while the device answers, and a failure is told when the answer comes.
#include <QDialog>
#include <cstdint>

#include "link/LinkCalls.h"

class QComboBox;
class QPushButton;

namespace quorlen {

class CCommunicateManager;

class CVideoProDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVideoProDlg(CCommunicateManager& link, QWidget* parent = nullptr);

    void SetPortAddress(std::int32_t address) { m_portAddress = address; }

    void OnSet();

private:
    QComboBox* m_colorSpace;
    QPushButton* m_set;
    CCommunicateManager& m_link;
    std::int32_t m_portAddress = 0;
    LinkCallReceiver m_calls; // last: no reply reaches a dialog being destroyed
};

} // namespace quorlen
