/*
 * A stacked layout holds two places, the wall canvas and the switching page. Both start as
 * coloured placeholders and are swapped for the real widgets later. The view mode and current wall
 * are kept locally until a FrameView model is set; after that, reads and writes go to the model.
 * replace keeps the stack position and the visible place when a placeholder is swapped.
 */
#include "mainwindow/ViewArea.h"

#include <QStackedLayout>

#include "shell/FrameView.h"
#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {

namespace {

// WA_StyledBackground makes a plain QWidget paint its style-sheet background, and the #name
// selector keeps the rule off any child widgets.
QWidget* emptyPlace(const char* name, const char* colour) {
    auto* place = new QWidget;
    place->setObjectName(QString::fromLatin1(name));
    place->setAttribute(Qt::WA_StyledBackground);
    place->setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(QLatin1String(name), QLatin1String(colour)));
    return place;
}

} // namespace

ViewArea::ViewArea(QWidget* parent) : QWidget(parent) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_canvas = emptyPlace("wallCanvas", "#5b6573");
    m_switchPage = emptyPlace("switchPage", "#eef2f7");
    m_stack->addWidget(m_canvas);
    m_stack->addWidget(m_switchPage);
    m_stack->setCurrentWidget(m_canvas);
}

void ViewArea::SetModel(FrameView* model) {
    m_model = model;
    // On attach the area's own values are pushed into the model, so a mode or wall set earlier is
    // not lost.
    if (m_model) {
        m_model->SetViewMode(m_viewMode);
        m_model->SetCurrentWall(m_currentWall);
    }
}

int ViewArea::GetViewMode() const {
    return m_model ? m_model->GetViewMode() : m_viewMode;
}

void ViewArea::SetViewMode(int mode) {
    // Any other value is dropped and leaves the mode unchanged.
    if (mode == 1 || mode == 2) {
        m_viewMode = mode;
        if (m_model) {
            m_model->SetViewMode(mode);
        }
    }
}

int ViewArea::GetCurrentWall() const {
    return m_model ? m_model->GetCurrentWall() : m_currentWall;
}

void ViewArea::SetCurrentWall(int wall) {
    if (wall >= 0 && wall <= 5) {
        m_currentWall = wall;
        if (m_model) {
            m_model->SetCurrentWall(wall);
        }
    }
}

void ViewArea::SetSwitchZoomLevel(int level) {
    if (level >= 1 && level <= 3) {
        m_switchZoomLevel = level;
    }
}

void ViewArea::ShowSwitchPage(bool show) {
    m_stack->setCurrentWidget(show ? m_switchPage : m_canvas);
}

bool ViewArea::IsSwitchPageShown() const {
    return m_stack->currentWidget() == m_switchPage;
}

void ViewArea::replace(QWidget*& slot, QWidget* widget) {
    // A null widget, or the one already installed, is ignored; passing the installed one through
    // would delete it and then insert the deleted widget.
    if (!widget || widget == slot) {
        return;
    }
    const bool wasCurrent = m_stack->currentWidget() == slot;
    const int at = m_stack->indexOf(slot);
    m_stack->removeWidget(slot);
    DeleteWhenUnwound(slot);
    slot = widget;
    // Inserting at the old index keeps the canvas at index 0 and the page at index 1.
    m_stack->insertWidget(at, widget);
    if (wasCurrent) {
        m_stack->setCurrentWidget(widget);
    }
}

void ViewArea::SetCanvasWidget(QWidget* canvas) {
    replace(m_canvas, canvas);
}

void ViewArea::SetSwitchPageWidget(QWidget* page) {
    replace(m_switchPage, page);
}

} // namespace quorlen
