/*
 * Builds one ribbon panel as a QFrame with two faces in a stacked layout. The expanded face lays
 * out large buttons, columns of up to three small elements and separator lines above a caption.
 * The collapsed face is a single button whose menu, filled by FillMenu, holds the same elements.
 * RibbonBar reads both faces' widths and calls SetCollapsed to switch between them. Each element
 * runs its command through a proxy action from the command registry, whose state drives enabling
 * and checking. Combo choices go to the ComboChosen callback rather than straight to the command.
 */
#include "mainwindow/RibbonPanelWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <string>
#include <utility>

#include "mainwindow/FrameIcons.h"
#include "mainwindow/RibbonMenu.h"
#include "widgets/CommandRegistry.h"

namespace quorlen {

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// The most small elements stacked in one column before a new column starts.
constexpr int kSmallPerColumn = 3;
// Height of a panel's element row, which is also the height of each large button.
constexpr int kContentHeight = 70;
constexpr int kLargeButtonMaxWidth = 96;

constexpr int kComboMinimumWidth = 110;

// Small elements stack in columns; every other kind, unless flagged smallOnly, becomes a large
// button.
bool isSmall(const RibbonElement& e) {
    return e.kind == RibbonElementKind::CheckBox || e.kind == RibbonElementKind::Label ||
           e.kind == RibbonElementKind::ComboBox || e.smallOnly;
}

// Large buttons show long captions on two lines, broken at the space nearest the middle.
QString wrapCaption(const QString& text) {
    // Example: "Open Scene File" has 15 characters, so its middle is 7. The spaces at 4 and 10 are
    // both 3 away, and the strict comparison keeps the first, giving "Open" over "Scene File".
    // Texts of nine characters or fewer come back unchanged. So do texts already broken, texts
    // with no space, and texts whose only space is at the start.
    if (text.size() <= 9 || text.contains(QLatin1Char('\n'))) {
        return text;
    }
    const int middle = text.size() / 2;
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) {
            best = i;
        }
    }
    if (best <= 0) {
        return text;
    }
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

QFrame* verticalLine() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setObjectName(QStringLiteral("ribbonSeparator"));
    return line;
}

} // namespace

RibbonPanelWidget::RibbonPanelWidget(const RibbonPanel& panel, RibbonImageStrip strip,
                                     CommandRegistry* registry, ComboChosen comboChosen, QWidget* parent)
    : QFrame(parent), m_strip(strip), m_registry(registry), m_comboChosen(std::move(comboChosen)),
      m_caption(QString::fromStdString(panel.caption)) {
    setObjectName(QStringLiteral("ribbonPanel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The expanded face is added first, so it shows until SetCollapsed says otherwise, and the
    // fixed width starts at the expanded width.
    m_expanded = buildExpanded(panel);
    m_collapsedButton = buildCollapsed(panel);
    m_stack->addWidget(m_expanded);
    m_stack->addWidget(m_collapsedButton);
    setFixedWidth(ExpandedWidth());
}

QIcon RibbonPanelWidget::ElementIcon(const RibbonElement& element, RibbonImageStrip strip) {
    // A plan icon takes precedence over the strip image; a negative image index means no icon.
    if (element.planIcon >= 0) {
        return FrameIcons::PlanImage(element.planIcon);
    }
    if (element.image < 0) {
        return {};
    }
    return FrameIcons::RibbonImage(strip, element.image);
}

QString RibbonPanelWidget::DisplayText(const RibbonElement& element) {
    QString text = QString::fromStdString(element.caption);
    if (element.textKey.empty()) {
        // Without a textKey the caption is plain text, so each ampersand is doubled and shown
        // rather than taken as a mnemonic marker. For example, "R&D" becomes "R&&D" and displays
        // as R&D. Captions with a textKey keep their ampersands.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    return text;
}

void RibbonPanelWidget::FillMenu(QMenu* menu, const std::vector<RibbonElement>& elements,
                                 RibbonImageStrip strip, CommandRegistry* registry,
                                 const ComboChosen& comboChosen) {
    for (const RibbonElement& e : elements) {
        switch (e.kind) {
        case RibbonElementKind::ComboBox: {
            // The entries as a sub-menu of radio items; the stand-in stays enabled so the sub-menu opens,
            // and the entries follow the command's state.
            QAction* proxy = registry->CreateProxy(e.commandId, DisplayText(e), {}, menu, false);
            // This second proxy is never shown; its changed signal carries the command's enabled
            // state to the entries.
            QAction* state = registry->CreateProxy(e.commandId, DisplayText(e), {}, menu);
            auto* sub = new RibbonMenu(menu);
            auto* group = new QActionGroup(sub);
            // The entries share a QActionGroup, which is exclusive by default, so only one radio
            // mark shows at a time; the model's selected entry starts checked.
            for (int i = 0; i < static_cast<int>(e.entries.size()); ++i) {
                QAction* entry =
                    sub->addAction(QString::fromStdString(e.entries[static_cast<std::size_t>(i)]));
                entry->setCheckable(true);
                entry->setChecked(i == e.selected);
                entry->setEnabled(state->isEnabled());
                group->addAction(entry);
                QObject::connect(state, &QAction::changed, entry,
                                 [entry, state] { entry->setEnabled(state->isEnabled()); });
                // The index reaches comboChosen only when it differs from the entry shown when the
                // menu was built. Picking the current one, or having no chooser, runs nothing.
                QObject::connect(entry, &QAction::triggered, entry,
                                 [comboChosen, id = e.commandId, i, shown = e.selected] {
                                     if (i != shown && comboChosen) {
                                         comboChosen(id, i);
                                     }
                                 });
            }
            proxy->setMenu(sub);
            menu->addAction(proxy);
            break;
        }
        case RibbonElementKind::Separator:
            menu->addSeparator();
            break;
        case RibbonElementKind::Label: {
            // A label becomes a disabled bold entry, a heading that cannot be clicked.
            QAction* label = menu->addAction(DisplayText(e));
            label->setEnabled(false);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            break;
        }
        default: {
            // The proxy's last argument follows whether sub-items exist. With sub-items, the entry
            // opens a submenu filled by this same function.
            QAction* proxy = registry->CreateProxy(e.commandId, DisplayText(e), ElementIcon(e, strip), menu,
                                                   e.subItems.empty());
            if (!e.subItems.empty()) {
                auto* sub = new RibbonMenu(menu);
                FillMenu(sub, e.subItems, strip, registry);
                proxy->setMenu(sub);
            }
            menu->addAction(proxy);
            break;
        }
        }
    }
}

namespace {

// A button with sub-items opens them from its arrow; the button itself still runs its own command.
void attachSubItems(QToolButton* button, const RibbonElement& element, RibbonImageStrip strip,
                    CommandRegistry* registry) {
    if (element.subItems.empty()) {
        return;
    }
    auto* menu = new RibbonMenu(button);
    RibbonPanelWidget::FillMenu(menu, element.subItems, strip, registry);
    button->setMenu(menu);
    // MenuButtonPopup splits the button: the arrow opens the menu, and the main part triggers the
    // default action.
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace

QWidget* RibbonPanelWidget::largeButton(const RibbonElement& element) {
    auto* button = new QToolButton;
    // Only large buttons wrap their caption; the tooltip below keeps the model's caption on one
    // line.
    QAction* proxy = m_registry->CreateProxy(element.commandId, wrapCaption(DisplayText(element)),
                                             ElementIcon(element, m_strip), button, element.subItems.empty());
    proxy->setToolTip(QString::fromStdString(element.caption));
    button->setDefaultAction(proxy);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setAutoRaise(true);
    button->setFixedHeight(kContentHeight);
    // The width is capped so a long caption cannot widen the button past the limit; the height
    // matches the content row.
    button->setMaximumWidth(kLargeButtonMaxWidth);
    // The command id is stored as a dynamic property on the widget, as on the combo and check
    // boxes below.
    button->setProperty("commandId", element.commandId);
    attachSubItems(button, element, m_strip, m_registry);
    return button;
}

QWidget* RibbonPanelWidget::comboBox(const RibbonElement& element) {
    auto* box = new QComboBox;
    box->setProperty("commandId", element.commandId);
    box->setToolTip(DisplayText(element));
    box->setMinimumWidth(kComboMinimumWidth);
    for (const std::string& entry : element.entries) {
        box->addItem(QString::fromStdString(entry));
    }
    // An index of -1 leaves the box with nothing selected.
    box->setCurrentIndex(element.selected);
    // Only to follow the command's state; the choice runs the command through the ribbon.
    QAction* state = m_registry->CreateProxy(element.commandId, DisplayText(element), {}, box);
    connect(state, &QAction::changed, box, [box, state] { box->setEnabled(state->isEnabled()); });
    box->setEnabled(state->isEnabled());
    // activated fires only on a user's choice, not on the setCurrentIndex above. As in FillMenu,
    // choosing the entry the model already shows calls nothing.
    connect(box, &QComboBox::activated, box, [this, id = element.commandId, shown = element.selected](int i) {
        if (i != shown && m_comboChosen) {
            m_comboChosen(id, i);
        }
    });
    return box;
}

QWidget* RibbonPanelWidget::smallElement(const RibbonElement& element) {
    if (element.kind == RibbonElementKind::ComboBox) {
        return comboBox(element);
    }
    if (element.kind == RibbonElementKind::Label) {
        return new QLabel(DisplayText(element));
    }
    if (element.kind == RibbonElementKind::CheckBox) {
        auto* box = new QCheckBox(DisplayText(element));
        box->setProperty("commandId", element.commandId);
        QAction* proxy = m_registry->CreateProxy(element.commandId, box->text(), {}, box);
        // Copies the command's enabled and checked state onto the box.
        auto sync = [box, proxy] {
            box->setEnabled(proxy->isEnabled());
            box->setChecked(proxy->isChecked());
        };
        connect(proxy, &QAction::changed, box, sync);
        // The box toggles itself on a click; the command's own state decides what it shows afterwards.
        connect(box, &QCheckBox::clicked, box, [proxy, sync] {
            proxy->trigger();
            sync();
        });
        // Run once so the box starts from the command's state.
        sync();
        return box;
    }
    auto* button = new QToolButton;
    QAction* proxy = m_registry->CreateProxy(element.commandId, DisplayText(element),
                                             ElementIcon(element, m_strip), button, element.subItems.empty());
    button->setDefaultAction(proxy);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kSmallIcon, kSmallIcon));
    button->setAutoRaise(true);
    button->setProperty("commandId", element.commandId);
    attachSubItems(button, element, m_strip, m_registry);
    return button;
}

QWidget* RibbonPanelWidget::buildExpanded(const RibbonPanel& panel) {
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(4, 3, 4, 1);
    outer->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // The loop fills one row. A separator ends the open column and adds a line, and a large
    // element ends it too. Small elements stack in the open column until it holds three. For
    // example, S S S S L S gives a column of three, a column of one, the large button, then a
    // column of one.
    QVBoxLayout* column = nullptr;
    int inColumn = 0;
    for (const RibbonElement& e : panel.elements) {
        if (e.kind == RibbonElementKind::Separator) {
            column = nullptr;
            row->addWidget(verticalLine());
            continue;
        }
        if (!isSmall(e)) {
            column = nullptr;
            row->addWidget(largeButton(e), 0, Qt::AlignTop);
            continue;
        }
        if (!column || inColumn == kSmallPerColumn) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            row->addLayout(column);
            inColumn = 0;
        }
        column->addWidget(smallElement(e), 0, Qt::AlignLeft);
        ++inColumn;
    }
    // Short columns keep their items at the top.
    for (int i = 0; i < row->count(); ++i) {
        // Only the columns are layouts in the row; large buttons and lines are widgets and get no
        // stretch.
        if (auto* l = qobject_cast<QVBoxLayout*>(row->itemAt(i)->layout())) {
            l->addStretch();
        }
    }
    auto* content = new QWidget;
    content->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    // The fixed height keeps every panel's element row the same, with the caption centred
    // underneath.
    content->setFixedHeight(kContentHeight);
    outer->addWidget(content);
    auto* caption = new QLabel(m_caption);
    caption->setObjectName(QStringLiteral("ribbonPanelCaption"));
    caption->setAlignment(Qt::AlignCenter);
    outer->addWidget(caption);
    return page;
}

QToolButton* RibbonPanelWidget::buildCollapsed(const RibbonPanel& panel) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("ribbonCollapsedPanel"));
    button->setText(wrapCaption(m_caption));
    button->setToolTip(m_caption);
    button->setIcon(FrameIcons::PanelImage(panel.icon));
    button->setIconSize(QSize(kLargeIcon, kLargeIcon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    auto* menu = new RibbonMenu(button);
    // The collapsed menu carries every element of the panel, combo boxes included, with the
    // panel's chooser so their choices still reach the ribbon.
    FillMenu(menu, panel.elements, m_strip, m_registry, m_comboChosen);
    button->setMenu(menu);
    return button;
}

int RibbonPanelWidget::ExpandedWidth() const {
    // The expanded face's size hint, read even while the collapsed face shows, so RibbonBar can
    // measure what reopening a panel would add.
    return m_expanded->sizeHint().width();
}

int RibbonPanelWidget::CollapsedWidth() const {
    // Eight pixels are added on top of the collapsed button's own size hint.
    return m_collapsedButton->sizeHint().width() + 8;
}

void RibbonPanelWidget::SetCollapsed(bool collapsed) {
    if (collapsed == m_collapsed) {
        return;
    }
    m_collapsed = collapsed;
    m_stack->setCurrentWidget(collapsed ? static_cast<QWidget*>(m_collapsedButton) : m_expanded);
    // The fixed width follows the face shown, so the ribbon's row of panels shrinks or grows with
    // it.
    setFixedWidth(collapsed ? CollapsedWidth() : ExpandedWidth());
}

} // namespace quorlen
