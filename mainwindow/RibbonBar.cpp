/*
 * Builds the ribbon widget from a CRibbonModel: a tab row with the application button, one tab per
 * category and an optional style button, above a fixed-height stack with one page of
 * RibbonPanelWidgets per category. SetModel tears down and rebuilds the tabs, pages, application
 * menu and style button, deferring deletion of the old widgets. The tab bar's current index drives
 * both the visible page and fitPanels, which collapses panels to the width on every tab change and
 * resize. Combo choices come back from the panels through chooseComboEntry, which lends the chosen
 * entry to GetComboSelection while the command runs.
 */
#include "mainwindow/RibbonBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <vector>

#include "mainwindow/FrameIcons.h"
#include "mainwindow/RibbonMenu.h"
#include "mainwindow/RibbonPanelWidget.h"
#include "widgets/CommandRegistry.h"
#include "widgets/DeleteWhenUnwound.h"

namespace quorlen {

namespace {

constexpr int kBodyHeight = 96;

const char* kStyleSheet = R"(
#ribbonTabRow { background: #dce7f4; }
#ribbonBody {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfdff, stop:1 #e3ecf7);
    border-top: 1px solid #a9bfd6; border-bottom: 1px solid #a9bfd6;
}
#ribbonPanel { border-right: 1px solid #c3d3e6; }
#ribbonPanelCaption { color: #3e5a7a; }
#ribbonSeparator { color: #c3d3e6; }
#ribbonApplicationButton { border: none; padding: 0px 6px; }
#ribbonApplicationButton:hover { background: #c5d8ef; }
#ribbonApplicationButton::menu-indicator { image: none; width: 0px; }
#ribbonTabRow QTabBar::tab {
    padding: 4px 16px; margin-top: 3px; border: 1px solid transparent; border-bottom: none;
    color: #15428b; background: transparent;
}
#ribbonTabRow QTabBar::tab:selected { background: #fbfdff; border-color: #a9bfd6; }
#ribbonTabRow QTabBar::tab:hover:!selected { background: #eaf1fa; }
)";

} // namespace

RibbonBar::RibbonBar(CommandRegistry* registry, QWidget* parent) : QWidget(parent), m_registry(registry) {
    setObjectName(QStringLiteral("ribbon"));
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_tabRow = new QWidget;
    m_tabRow->setObjectName(QStringLiteral("ribbonTabRow"));
    m_tabRow->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_tabRow);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(4);
    m_appButton = new QToolButton;
    m_appButton->setObjectName(QStringLiteral("ribbonApplicationButton"));
    m_appButton->setIcon(FrameIcons::ApplicationImage());
    m_appButton->setIconSize(QSize(24, 24));
    m_appButton->setFixedSize(46, 30);
    m_appButton->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(m_appButton);
    m_tabs = new QTabBar;
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    row->addWidget(m_tabs, 0, Qt::AlignBottom);
    row->addStretch();
    outer->addWidget(m_tabRow);

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("ribbonBody"));
    m_pages->setAttribute(Qt::WA_StyledBackground);
    m_pages->setFixedHeight(kBodyHeight);
    // Ignored horizontally so a wide page never pushes the window wider; fitPanels collapses
    // panels to the width instead.
    m_pages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    outer->addWidget(m_pages);

    // The range check keeps a tab index without a page, such as -1 on an empty tab bar, away from
    // the stack. The newly shown page is fitted at once because its panels were last sized for the
    // width the window had when that page was shown.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_pages->count()) {
            m_pages->setCurrentIndex(index);
            fitPanels();
        }
    });
    // The application button's key tip: Alt and its letter open the menu.
    auto* keyTip = new QShortcut(QKeySequence(QStringLiteral("Alt+F")), this);
    // Before the first SetModel there is no menu, and the shortcut does nothing.
    connect(keyTip, &QShortcut::activated, this, [this] {
        if (m_appButton->menu()) {
            m_appButton->showMenu();
        }
    });
}

void RibbonBar::SetModel(const CRibbonModel& model) {
    // The tab index read before the rebuild; it is -1 while there are no tabs.
    const int keep = GetCurrentCategory();
    m_model = model;
    // Painting stays off while the old widgets go and the new ones come, so no half-built ribbon
    // is drawn.
    setUpdatesEnabled(false);
    // Old widgets go once unwound: the rebuild may run from a click on one of them, even from a dialog
    // that click opened.
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(0);
        m_pages->removeWidget(page);
        page->hide();
        DeleteWhenUnwound(page);
    }
    // The tab bar stays blocked until the end of this function. Otherwise removing and adding tabs
    // would fire currentChanged against half-rebuilt pages. That is also why the stack's page and
    // fitPanels are set by hand below.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0) {
        m_tabs->removeTab(0);
    }
    for (const RibbonCategory& category : m_model.GetCategories()) {
        m_tabs->addTab(QString::fromStdString(category.caption));
        m_pages->addWidget(buildPage(category));
    }
    buildApplicationMenu();
    buildStyleButton();
    // The old category survives only when the new model still has that index; for example, keep 3
    // with two categories gives 0. With no categories both indexes stay -1, and fitPanels finds no
    // panels.
    const int current = keep >= 0 && keep < m_tabs->count() ? keep : 0;
    m_tabs->setCurrentIndex(current);
    m_pages->setCurrentIndex(current);
    setUpdatesEnabled(true);
    fitPanels();
}

int RibbonBar::GetCurrentCategory() const {
    return m_tabs->currentIndex();
}

void RibbonBar::SetCurrentCategory(int index) {
    m_tabs->setCurrentIndex(index);
}

QList<RibbonPanelWidget*> RibbonBar::GetPanels(int category) const {
    QWidget* page = m_pages->widget(category);
    if (!page) {
        return {};
    }
    // Panels are made with the page as parent in buildPage, so only direct children are taken and
    // widgets inside a panel are left out. QStackedWidget::widget gives null out of range, hence
    // the empty list for -1 or a missing category.
    return page->findChildren<RibbonPanelWidget*>(Qt::FindDirectChildrenOnly);
}

int RibbonBar::GetComboSelection(int commandId) const {
    // An entry lent by chooseComboEntry wins over the model. Otherwise the model's selected entry
    // answers, and an id that is not a combo box gives -1.
    if (const auto chosen = m_chosenEntries.find(commandId); chosen != m_chosenEntries.end()) {
        return chosen->second;
    }
    const RibbonElement* element = m_model.FindElement(commandId);
    return element && element->kind == RibbonElementKind::ComboBox ? element->selected : -1;
}

void RibbonBar::chooseComboEntry(int commandId, int entry) {
    // GetComboSelection sees the entry only while Trigger runs; erasing it afterwards makes later
    // reads fall back to the model. The signal goes out whatever the command did.
    m_chosenEntries[commandId] = entry;
    m_registry->Trigger(commandId);
    m_chosenEntries.erase(commandId);
    emit comboEntryChosen(commandId);
}

QWidget* RibbonBar::buildPage(const RibbonCategory& category) {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    for (const RibbonPanel& panel : category.panels) {
        // Each panel gets a chooser that routes its combo choices back to chooseComboEntry on this
        // bar.
        row->addWidget(new RibbonPanelWidget(
            panel, category.strip, m_registry,
            [this](int commandId, int entry) { chooseComboEntry(commandId, entry); }, page));
    }
    row->addStretch();
    return page;
}

void RibbonBar::buildApplicationMenu() {
    if (m_appMenu) {
        // The old menu may be the one whose click started this rebuild, so it is deleted only
        // after the call stack unwinds; the QPointer is overwritten below.
        DeleteWhenUnwound(m_appMenu);
    }
    const RibbonApplicationMenu& model = m_model.GetApplicationMenu();
    auto* menu = new RibbonMenu(this);
    menu->setTitle(QString::fromStdString(model.caption));
    RibbonPanelWidget::FillMenu(menu, model.items, RibbonImageStrip::Main, m_registry);

    // The framework's recently-used list: the program keeps none, so only its heading shows.
    menu->addSeparator();
    QAction* recent = menu->addAction(QString::fromStdString(model.recentCaption));
    recent->setEnabled(false);
    QFont bold = recent->font();
    bold.setBold(true);
    recent->setFont(bold);

    // The bottom row of the menu carries its own Exit button at the right.
    menu->addSeparator();
    // A QWidgetAction lets a plain widget row sit inside the menu; its minimum width comes from
    // the model's recent-list width.
    auto* bottom = new QWidgetAction(menu);
    auto* strip = new QWidget;
    strip->setMinimumWidth(model.recentWidth);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(4, 2, 4, 2);
    stripRow->addStretch();
    auto* exit = new QToolButton;
    exit->setObjectName(QStringLiteral("ribbonBottomButton"));
    exit->setDefaultAction(m_registry->CreateProxy(
        model.bottomButton.commandId, RibbonPanelWidget::DisplayText(model.bottomButton),
        RibbonPanelWidget::ElementIcon(model.bottomButton, RibbonImageStrip::Main), exit));
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click on a widget inside a QWidgetAction does not close the menu by itself, so the
    // button's triggered signal closes it.
    connect(exit, &QToolButton::triggered, menu, &QMenu::close);
    stripRow->addWidget(exit);
    bottom->setDefaultWidget(strip);
    menu->addAction(bottom);

    m_appMenu = menu;
    m_appButton->setMenu(menu);
    m_appButton->setToolTip(QString::fromStdString(model.tooltip));
}

void RibbonBar::buildStyleButton() {
    if (m_styleButton) {
        // Hidden at once so the old button leaves the tab row now, even though its deletion waits
        // until the stack unwinds.
        m_styleButton->hide();
        DeleteWhenUnwound(m_styleButton);
        m_styleButton = nullptr;
    }
    // A model with no style entries gets no button, and GetStyleButton stays null.
    if (m_model.GetStyleMenu().empty()) {
        return;
    }
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("ribbonStyleButton"));
    button->setText(QString::fromStdString(m_model.GetStyleCaption()));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    auto* menu = new RibbonMenu(button);
    RibbonPanelWidget::FillMenu(menu, m_model.GetStyleMenu(), RibbonImageStrip::Main, m_registry);
    button->setMenu(menu);
    // Added after the tab row's stretch, the button sits at the row's right end.
    static_cast<QHBoxLayout*>(m_tabRow->layout())->addWidget(button);
    m_styleButton = button;
}

void RibbonBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPanels();
}

void RibbonBar::fitPanels() {
    const QList<RibbonPanelWidget*> panels = GetPanels(GetCurrentCategory());
    const int available = width() - 8;
    // Two passes over the current page's panels, with 8 pixels of the width kept free. Example:
    // expanded widths 200, 500 and 150, collapsed widths 60 each, 500 available, total 850. The
    // first pass collapses panel 2 (total 760), then panel 1 (total 320). The second pass leaves
    // panel 1 collapsed (320 + 440 > 500) and reopens panel 2 (320 + 90 = 410). Only the middle
    // panel ends collapsed.
    std::vector<bool> collapsed(static_cast<std::size_t>(panels.size()), false);
    int total = 0;
    for (RibbonPanelWidget* panel : panels) {
        total += panel->ExpandedWidth();
    }
    // Rightmost panels give way first, as the framework's ribbon does ...
    for (int i = static_cast<int>(panels.size()) - 1; i >= 0 && total > available; --i) {
        // If every panel is collapsed and the total is still too wide, the loop ends with all of
        // them collapsed.
        total -= panels[i]->ExpandedWidth() - panels[i]->CollapsedWidth();
        collapsed[static_cast<std::size_t>(i)] = true;
    }
    // ... and whatever room a wide panel left behind goes back to the smaller ones, left first.
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
        const int growth = panels[i]->ExpandedWidth() - panels[i]->CollapsedWidth();
        if (collapsed[static_cast<std::size_t>(i)] && total + growth <= available) {
            total += growth;
            collapsed[static_cast<std::size_t>(i)] = false;
        }
    }
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
        // SetCollapsed returns early for panels already in the asked state, so only real changes
        // touch the layout.
        panels[i]->SetCollapsed(collapsed[static_cast<std::size_t>(i)]);
    }
}

} // namespace quorlen
