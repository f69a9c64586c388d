#pragma once
// The subtitle dialog of the current wall: one tab per subtitle and one page that always shows the
// subtitle of the selected tab. Opening it reads the wall's subtitles from the device again.
#include <QDialog>

class QTabBar;

namespace quorlen {

class CAppData;
class CCommunicateManager;
class CDlgChildOfSubtitle;
class CSubtitleGroupCache;

class CDlgSubtitleSet : public QDialog {
    Q_OBJECT
public:
    CDlgSubtitleSet(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache, CAppData& appData,
                    QWidget* parent = nullptr);

    CDlgChildOfSubtitle* Page() const { return m_page; }
    QTabBar* Tabs() const { return m_tabs; }
    void OnTabChanged(int tab);

private:
    int m_wall;
    CSubtitleGroupCache& m_cache;
    QTabBar* m_tabs;
    CDlgChildOfSubtitle* m_page;
};

} // namespace quorlen
