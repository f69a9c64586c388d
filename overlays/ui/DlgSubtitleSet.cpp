#include "overlays/ui/DlgSubtitleSet.h"

#include <QTabBar>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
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
    setWindowTitle((TemplateText("SubTitleSet", "字幕设置", "字幕設定") + QStringLiteral("(%1%2)"))
                       .arg(QString::fromStdString(GetLangText("DrawWndPage", "strScreen")))
                       .arg(wall + 1));
    m_tabs->setObjectName(QStringLiteral("subtitleTabs"));
    // The wall's subtitles first, then what the page reads: the device sees them in that order. The
    // gate is counted once the page is there, so that it is disabled with the rest.
    CallLink<bool>(
        link.Calls(), m_calls, "GTLP",
        [&cache](CCommunicateManager&) {
            cache.LoadFromDevice();
            return true;
        },
        [this](const LinkReply<bool>& reply) {
            if (!reply.Cancelled()) {
                fillTabs();
            }
            m_gate->Arrived();
        });
    m_page = new CDlgChildOfSubtitle(wall, link, cache, appData, *m_gate, this);
    m_gate->Expect();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_page);
    m_page->SetSubtitleIndex(0);
    BodyDrag::Attach(this);
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgSubtitleSet::OnTabChanged);
}

bool CDlgSubtitleSet::Reading() const {
    return m_gate->Reading();
}

void CDlgSubtitleSet::fillTabs() {
    const QString title = QString::fromStdString(GetLangText("Subtitle", "strSubtitle"));
    const QSignalBlocker quiet(m_tabs);
    for (int i = 0; i < m_cache.GetItemCount(m_wall); ++i) {
        m_tabs->addTab(QStringLiteral("%1%2").arg(title).arg(i + 1));
    }
    m_page->FillFromRecord(m_cache.GetRecord(m_wall, 0));
}

void CDlgSubtitleSet::OnTabChanged(int tab) {
    if (tab < 0) {
        return;
    }
    m_page->SetSubtitleIndex(tab);
    m_page->FillFromRecord(m_cache.GetRecord(m_wall, tab));
}

} // namespace quorlen
