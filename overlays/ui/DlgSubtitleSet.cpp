/*
 * Builds the subtitle dialog for one wall: a tab bar above one shared page, both filled from the
 * subtitle cache once the device has answered. The constructor queues the cache load and then lets
 * the page queue its own reads, each counted on the reading gate. loaded() adds the tabs and gives
 * the gate back the load's count. Choosing a tab points the page at that subtitle's index and
 * refills it from the cached record.
 */
#include "overlays/ui/DlgSubtitleSet.h"

#include <QTabBar>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "model/SubtitleGroupCache.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "widgets/BodyDrag.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CDlgSubtitleSet::CDlgSubtitleSet(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache,
                                 CAppData& appData, QWidget* parent)
    : QDialog(parent), m_wall(wall), m_cache(cache), m_tabs(new QTabBar(this)),
      m_gate(new CReadingGate(this)) {
    setObjectName(QStringLiteral("subtitleDialog"));
    // The wall is shown counted from 1, so wall 0 gets a title ending in "(<screen word>1)".
    setWindowTitle((TemplateText("SubTitleSet", "字幕设置", "字幕設定") + QStringLiteral("(%1%2)"))
                       .arg(QString::fromStdString(GetLangText("DrawWndPage", "strScreen")))
                       .arg(wall + 1));
    m_tabs->setObjectName(QStringLiteral("subtitleTabs"));
    m_page = new CDlgChildOfSubtitle(wall, link, cache, appData, *m_gate, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_page);
    // The page starts on subtitle 0 before any tab exists, which matches the record 0 that
    // fillTabs fills it from.
    m_page->SetSubtitleIndex(0);
    BodyDrag::Attach(this);
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgSubtitleSet::OnTabChanged);

    // The wall's subtitles first, then the segment page's reads, then (with the first subtitle) whether
    // the wall shows segments: the device sees them in that order.
    m_gate->Expect();
    // The reply only records how the load ended. If it comes while the constructor is still
    // running (m_opened false), loaded() waits for the check after ReadAsItOpens, so the gate
    // never sees an Arrived before the page's own Expect calls.
    CallLink<bool>(
        link.Calls(), m_calls, "GTLP",
        [&cache](CCommunicateManager&) {
            cache.LoadFromDevice();
            return true;
        },
        [this](const LinkReply<bool>& reply) {
            // A cancelled load skips the tabs but still goes through loaded(), so the gate's count
            // stays balanced.
            m_loaded = reply.Cancelled() ? Load::Cancelled : Load::Read;
            if (m_opened) {
                loaded();
            }
        });
    m_page->ReadAsItOpens();
    m_opened = true;
    if (m_loaded != Load::Waiting) {
        loaded(); // read at once, without a GUI thread
    }
}

// Runs from whichever of the reply and the constructor's end comes second.
void CDlgSubtitleSet::loaded() {
    if (m_loaded == Load::Read) {
        fillTabs();
    }
    m_gate->Arrived();
}

bool CDlgSubtitleSet::Reading() const {
    return m_gate->Reading();
}

void CDlgSubtitleSet::fillTabs() {
    const QString title = QString::fromStdString(GetLangText("Subtitle", "strSubtitle"));
    // Adding the first tab makes it current and emits currentChanged; blocking that keeps
    // OnTabChanged from filling the page per tab, so the page is filled once, below, from record
    // 0.
    const QSignalBlocker quiet(m_tabs);
    for (int i = 0; i < m_cache.GetItemCount(m_wall); ++i) {
        m_tabs->addTab(QStringLiteral("%1%2").arg(title).arg(i + 1));
    }
    m_page->FillFromRecord(m_cache.GetRecord(m_wall, 0));
}

void CDlgSubtitleSet::OnTabChanged(int tab) {
    // QTabBar reports -1 when it has no tabs left.
    if (tab < 0) {
        return;
    }
    m_page->SetSubtitleIndex(tab);
    m_page->FillFromRecord(m_cache.GetRecord(m_wall, tab));
}

} // namespace quorlen
