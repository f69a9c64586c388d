#pragma once
// The advanced blending settings: blend inputs (rows) by blend outputs (columns), "√" where the output
// takes that input. One click routes the row's input to the column's output, or clears a marked output;
// the grid and the blend output list change only when the device accepts (WGMP), whose answer comes
// through the link's calls.
#include <QDialog>

#include "link/LinkCalls.h"

class QTableWidget;

namespace quorlen {

class CBlendInputManager;
class CCommunicateManager;
class CBlendOutputManager;

class CDlgBlendSet : public QDialog {
    Q_OBJECT
public:
    CDlgBlendSet(CCommunicateManager& link, const CBlendInputManager& inputs, CBlendOutputManager& outputs,
                 QWidget* parent = nullptr);

    QTableWidget* Grid() const { return m_grid; }
    // A press on a cell; the row-label column does nothing.
    void OnGridClick(int row, int column);

private:
    bool marked(int row, int column) const;
    void mark(int row, int column, bool on);

    CCommunicateManager& m_link;
    const CBlendInputManager& m_inputs;
    CBlendOutputManager& m_outputs;
    QTableWidget* m_grid = nullptr;
    // Last: dies first, so no reply reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
