/*
 * A dock pane shows one of a stack of pages, chosen with a column of exclusive, checkable buttons
 * below the stack. Each button's id in the group is its page's index, so a click on a button's id
 * goes straight to SetCurrentPage. The first page added becomes current; a replaced page keeps its
 * index and button, which keeps ids and indices matched.
 */
#include "mainwindow/OutlookBar.h"

#include <QButtonGroup>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {

namespace {

// Applied to the pane body and matched by the object name AddPage gives each button; the checked
// look marks the current page.
const char* kStyleSheet = R"(
#outlookPageButton {
    border: none; border-top: 1px solid #a9bfd6; padding: 4px 8px; text-align: left;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, stop:1 #d9e5f3);
    color: #15428b;
}
#outlookPageButton:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3c8, stop:1 #ffd66e);
}
#outlookPageButton:hover:!checked { background: #eaf1fa; }
)";

} // namespace

COutlookBar::COutlookBar(const QString& caption, int paneId, QWidget* parent)
    : QDockWidget(caption, parent), m_paneId(paneId) {
    // Pane id 3 gives the name BasePane-3, under which Qt saves and restores the dock's state.
    setObjectName(QStringLiteral("BasePane-%1").arg(paneId));
    // Resizable only: the panes neither float nor close.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* body = new QWidget;
    body->setStyleSheet(QString::fromLatin1(kStyleSheet));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pages = new QStackedWidget;
    column->addWidget(m_pages, 1);
    m_buttonColumn = new QVBoxLayout;
    m_buttonColumn->setSpacing(0);
    column->addLayout(m_buttonColumn);
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, &COutlookBar::SetCurrentPage);
    setWidget(body);
}

int COutlookBar::AddPage(QWidget* page, const QString& caption, const QIcon& icon) {
    const int index = m_pages->addWidget(page);
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("outlookPageButton"));
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    // The stack index is the button's id, which idClicked hands to SetCurrentPage.
    m_buttons->addButton(button, index);
    m_buttonColumn->addWidget(button);
    // The first page is selected at once, so its button shows checked.
    if (index == 0) {
        SetCurrentPage(0);
    }
    return index;
}

void COutlookBar::ReplacePage(int index, QWidget* page) {
    // An index out of range gives no widget and the call does nothing, as does replacing a page
    // with itself.
    QWidget* old = m_pages->widget(index);
    if (!old || !page || old == page) {
        return;
    }
    // Read before removal, which moves the stack's current page.
    const bool current = m_pages->currentIndex() == index;
    m_pages->removeWidget(old);
    // The old page is deleted later, not here, as the call may be running inside one of its
    // handlers.
    DeleteWhenUnwound(old);
    // Inserted at the old index, so the page's button id still points to it.
    m_pages->insertWidget(index, page);
    if (current) {
        m_pages->setCurrentIndex(index);
    }
}

int COutlookBar::GetPageCount() const {
    return m_pages->count();
}

QWidget* COutlookBar::GetPage(int index) const {
    return m_pages->widget(index);
}

int COutlookBar::GetCurrentPage() const {
    return m_pages->currentIndex();
}

void COutlookBar::SetCurrentPage(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= m_pages->count()) {
        return;
    }
    m_pages->setCurrentIndex(index);
    // setChecked emits no idClicked, so this does not call back into SetCurrentPage.
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
    }
}

QToolButton* COutlookBar::GetPageButton(int index) const {
    // A missing index gives null.
    return qobject_cast<QToolButton*>(m_buttons->button(index));
}

} // namespace quorlen
