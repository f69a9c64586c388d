#pragma once
// The multi-segment page of a wall's subtitle display: how many segments, and each segment's place on the
// wall and where its content starts inside the subtitle. Lives hidden inside the subtitle page, which shows
// and hides it.
#include <QWidget>
#include <array>

#include "link/LinkCalls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CReadingGate;

class CSubtitleSegmentdDlg : public QWidget {
    Q_OBJECT
public:
    // What the operator may set here.
    static constexpr int kMaxSegments = 32;
    // What the list shows of a count the device reports: a device may hold more than the operator sets,
    // but a hostile count must not fill the list with millions of entries.
    static constexpr int kMaxListedSegments = 1024;

    // Its reads as the dialog opens count in `gate`.
    CSubtitleSegmentdDlg(int wall, CCommunicateManager& link, CReadingGate& gate, QWidget* parent = nullptr);

    // Reads the wall's segment count and its first segment.
    void ReadAsItOpens();

    // Button "Setting" beside the count: STLQ, then the list "1" to the count.
    void OnSetCount();
    // Button "Setting" below the six edits: STLL with the texts as typed.
    void OnSetSegment();

private:
    // The selected segment's values; `opening` counts the read in the gate.
    void readSegment(bool opening);
    void fillList(int count);
    // The selected item + 1, or 1 when none is selected.
    int segmentNumber() const;

    int m_wall;
    CCommunicateManager& m_link;
    CReadingGate& m_gate;
    QLineEdit* m_count;
    QComboBox* m_segments;
    std::array<QLineEdit*, 6> m_values{};
    // Last: replies stop before anything they touch goes.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
