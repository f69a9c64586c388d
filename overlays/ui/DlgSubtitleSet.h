#pragma once
// The subtitle dialog of the current wall: one tab per subtitle and one page that always shows the
// subtitle of the selected tab. Opening it reads the wall's subtitles from the device again: it shows at
// once and fills in when the device has answered.
#include <QDialog>

#include "link/LinkCalls.h"

class QTabBar;

namespace quorlen {

class CAppData;
class CCommunicateManager;
class CDlgChildOfSubtitle;
class CReadingGate;
class CSubtitleGroupCache;

class CDlgSubtitleSet : public QDialog {
    Q_OBJECT
public:
    CDlgSubtitleSet(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache, CAppData& appData,
                    QWidget* parent = nullptr);

    CDlgChildOfSubtitle* Page() const { return m_page; }
    QTabBar* Tabs() const { return m_tabs; }
    void OnTabChanged(int tab);
    // True until every read of the opening has answered.
    bool Reading() const;

private:
    enum class Load { Waiting, Read, Cancelled };

    void loaded();
    void fillTabs();

    int m_wall;
    CSubtitleGroupCache& m_cache;
    QTabBar* m_tabs;
    CReadingGate* m_gate;
    CDlgChildOfSubtitle* m_page = nullptr;
    Load m_loaded = Load::Waiting;
    bool m_opened = false; // the constructor has queued every read
    // Last: replies stop before anything they touch goes.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
