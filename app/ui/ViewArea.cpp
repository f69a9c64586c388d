/*
 * Central area that stacks two pages, the wall canvas and the switch page, and shows one at a
 * time. View mode and current wall are cached here and forwarded to a CFrameView model when one is
 * set; the getters prefer the model's values. Either page can later be swapped for another widget,
 * keeping its position and whether it is shown.
 */
#include "app/ui/ViewArea.h"

#include <QStackedLayout>

#include "app/FrameView.h"

namespace quorlen {

namespace {

QWidget* emptyPlace(const char* name, const char* colour) {
    auto* place = new QWidget;
    place->setObjectName(QString::fromLatin1(name));
    // Without WA_StyledBackground a plain QWidget does not paint a style-sheet background. The
    // #name selector keeps the colour from reaching child widgets.
    place->setAttribute(Qt::WA_StyledBackground);
    place->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(QLatin1String(name), QLatin1String(colour)));
    return place;
}

} // namespace

CViewArea::CViewArea(QWidget* parent) : QWidget(parent) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_canvas = emptyPlace("wallCanvas", "#5b6573");
    m_switchPage = emptyPlace("switchPage", "#eef2f7");
    m_stack->addWidget(m_canvas);
    m_stack->addWidget(m_switchPage);
    m_stack->setCurrentWidget(m_canvas);
}

void CViewArea::SetModel(CFrameView* model) {
    // A newly set model receives the cached mode and wall, so values set before it existed are not
    // lost.
    m_model = model;
    if (m_model) {
        m_model->SetViewMode(m_viewMode);
        m_model->SetCurrentWall(m_currentWall);
    }
}

int CViewArea::GetViewMode() const {
    return m_model ? m_model->GetViewMode() : m_viewMode;
}

void CViewArea::SetViewMode(int mode) {
    // Only modes 1 and 2 are accepted; any other value is ignored without error.
    if (mode == 1 || mode == 2) {
        m_viewMode = mode;
        if (m_model) {
            m_model->SetViewMode(mode);
        }
    }
}

int CViewArea::GetCurrentWall() const {
    return m_model ? m_model->GetCurrentWall() : m_currentWall;
}

void CViewArea::SetCurrentWall(int wall) {
    if (wall >= 0 && wall <= 5) {
        m_currentWall = wall;
        if (m_model) {
            m_model->SetCurrentWall(wall);
        }
    }
}

void CViewArea::SetSwitchZoomLevel(int level) {
    if (level >= 1 && level <= 3) {
        m_switchZoomLevel = level;
    }
}

void CViewArea::ShowSwitchPage(bool show) {
    m_stack->setCurrentWidget(show ? m_switchPage : m_canvas);
}

bool CViewArea::IsSwitchPageShown() const {
    return m_stack->currentWidget() == m_switchPage;
}

void CViewArea::replace(QWidget*& slot, QWidget* widget) {
    if (!widget || widget == slot) {
        return;
    }
    const bool wasCurrent = m_stack->currentWidget() == slot;
    const int at = m_stack->indexOf(slot);
    m_stack->removeWidget(slot);
    // The old page is freed once control returns to the event loop, not immediately.
    slot->deleteLater();
    slot = widget;
    m_stack->insertWidget(at, widget);
    if (wasCurrent) {
        m_stack->setCurrentWidget(widget);
    }
}

void CViewArea::SetCanvasWidget(QWidget* canvas) {
    replace(m_canvas, canvas);
}

void CViewArea::SetSwitchPageWidget(QWidget* page) {
    replace(m_switchPage, page);
}

} // namespace quorlen
