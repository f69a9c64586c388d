#pragma once
// Echo view area settings: the current wall's echo area as the device keeps it (GMNR), edited and sent
// back (SMNR); optionally ends echo, otherwise rebuilds an open echo window for the new area. Both
// exchanges go through the link's calls: the dialog shows at once and fills in, Apply closes it once the
// device has answered.
#include <QDialog>
#include <functional>

#include "link/LinkCalls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorlen {

class CCommunicateManager;
class CReadingGate;
class CRecordCardCtrl;

struct EchoSetContext {
    int wall = 0; // the current wall, from 0
    int totalWidth = 0;
    int totalHeight = 0;
    std::function<bool()> hasEchoWindow;
    // Runs the echo window's close handler, then deletes and forgets it.
    std::function<void()> closeEchoWindow;
    // Replaces the echo window by one for the area (wall pixels).
    std::function<void(int x, int y, int width, int height)> rebuildEchoWindow;
};

class CDlgEchoSet : public QDialog {
    Q_OBJECT
public:
    CDlgEchoSet(EchoSetContext context, CCommunicateManager& link, CRecordCardCtrl& cards,
                QWidget* parent = nullptr);

    QComboBox* GetWallList() const { return m_walls; }
    QLineEdit* GetEdit(int i) const { return m_edits[i]; } // 0 x, 1 y, 2 width, 3 height
    QCheckBox* GetTurnOffBox() const { return m_turnOff; }
    QPushButton* GetWholeScreenButton() const { return m_whole; }
    QPushButton* GetApplyButton() const { return m_apply; }

    void OnWholeScreen();
    void OnOK();
    // The echo area is being read (the controls wait; Cancel stays usable).
    bool Reading() const;

private:
    void finish(int x, int y, int w, int h);

    EchoSetContext m_context;
    CCommunicateManager& m_link;
    CRecordCardCtrl& m_cards;
    QComboBox* m_walls = nullptr;
    QLineEdit* m_edits[4] = {};
    QCheckBox* m_turnOff = nullptr;
    QPushButton* m_whole = nullptr;
    QPushButton* m_apply = nullptr;
    CReadingGate* m_gate = nullptr;
    // Last: dies first, so no reply reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
