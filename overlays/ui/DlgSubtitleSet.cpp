#include "overlays/ui/DlgSubtitleSet.h"

#include <QTabBar>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "model/SubtitleGroupCache.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "widgets/BodyDrag.h"
#include "widgets/TemplateText.h"

namespace quorlen {

CDlgSubtitleSet::CDlgSubtitleSet(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache,
                                 CAppData& appData, QWidget* parent)
    : QDialog(parent), m_wall(wall), m_cache(cache), m_tabs(new QTabBar(this)) {
    setObjectName(QStringLiteral("subtitleDialog"));
    m_cache.LoadFromDevice();
    setWindowTitle((TemplateText("SubTitleSet", "字幕设置", "字幕設定") + QStringLiteral("(%1%2)"))
                       .arg(QString::fromStdString(GetLangText("DrawWndPage", "strScreen")))
                       .arg(wall + 1));
    m_tabs->setObjectName(QStringLiteral("subtitleTabs"));
    const QString title = QString::fromStdString(GetLangText("Subtitle", "strSubtitle"));
    for (int i = 0; i < m_cache.GetItemCount(wall); ++i) {
        m_tabs->addTab(QStringLiteral("%1%2").arg(title).arg(i + 1));
    }
    m_page = new CDlgChildOfSubtitle(wall, link, cache, appData, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_page);
    m_page->SetSubtitleIndex(0);
    m_page->FillFromRecord(m_cache.GetRecord(wall, 0));
    BodyDrag::Attach(this);
    connect(m_tabs, &QTabBar::currentChanged, this, &CDlgSubtitleSet::OnTabChanged);
}

void CDlgSubtitleSet::OnTabChanged(int tab) {
    if (tab < 0) {
        return;
    }
    m_page->SetSubtitleIndex(tab);
    m_page->FillFromRecord(m_cache.GetRecord(m_wall, tab));
}

} // namespace quorlen
