/*
 * Builds a property dialog for the grid view's current wall: a list of its windows with lock
 * icons, name and X/Y/W/H fields, a source-cut group and a line of background information. The
 * wall index is read once at construction. Every page access runs inside WithLockedPage, and each
 * handler looks the selected window up again by list row, so no window pointer is kept between
 * events. Lock and activate change the window in the page at once; Apply validates through
 * ApplyWindowProperties and, on success, pushes the wall's windows and repaints. Enter applies
 * without closing the dialog.
 */
#include "wall/ui/WndProperty.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/LangText.h"
#include "wall/WindowProperty.h"
#include "wall/ui/GridView.h"
#include "widgets/IconListBox.h"
#include "widgets/NoticePresenter.h"
#include "widgets/NumberEdit.h"
#include "widgets/PackText.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Paints a 16×16 padlock: a 10×7 body and a half-ellipse shackle spanning 0 to 180 degrees (Qt
// angles are in sixteenths of a degree), amber when locked and green when not.
QPixmap lockIcon(bool locked) {
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::darkGray);
    p.setBrush(locked ? QColor(200, 150, 40) : QColor(120, 180, 90));
    p.drawRect(3, 7, 10, 7);
    p.setBrush(Qt::NoBrush);
    p.drawArc(5, 2, 6, 9, 0, 180 * 16);
    return image;
}

} // namespace

CWndProperty::CWndProperty(CGridView& view, QWidget* parent) : QDialog(parent), m_view(view) {
    setObjectName(QStringLiteral("windowPropertyDialog"));
    setWindowTitle(TemplateText("Properties Window", "窗口属性", "視窗屬性"));
    // The view's page is brought up to date from the model before anything is read.
    view.SyncFromModel();
    // The wall is fixed for the dialog's lifetime; switching walls later does not retarget it.
    view.WithLockedPage([&] { m_wall = view.Page().GetCurrentWall(); });

    auto* top = new QHBoxLayout(this);
    m_list = new CIconListBox(this);
    m_list->setObjectName(QStringLiteral("windowList"));
    top->addWidget(m_list);
    auto* right = new QVBoxLayout;
    top->addLayout(right);

    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameEdit"));
    form->addRow(TemplateText("Name", "名称", "名稱"), m_name);
    const char* labels[] = {"X", "Y", "W", "H"};
    // Indexes 0–3 are X, Y, width and height; showWindowFields and OnApply rely on this order.
    for (std::size_t i = 0; i < 4; ++i) {
        m_geometry[i] = new CNumberEdit(this);
        m_geometry[i]->setObjectName(QStringLiteral("geometry%1").arg(i));
        form->addRow(QString::fromLatin1(labels[i]), m_geometry[i]);
    }
    right->addLayout(form);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("backgroundInfo"));
    right->addWidget(m_info);

    auto* cutGroup = new QGroupBox(TemplateText("Source image cut", "源图像裁剪", "源圖像裁剪"), this);
    auto* cutForm = new QFormLayout(cutGroup);
    m_cutEnable = new QCheckBox(TemplateText("Enable", "启用", "啟用"), cutGroup);
    m_cutEnable->setObjectName(QStringLiteral("cutEnable"));
    cutForm->addRow(m_cutEnable);
    const QString cutLabels[] = {TemplateText("Horizontal start position:", "水平起始位置:", "水平起始位置:"),
                                 TemplateText("Vertical start position:", "垂直起始位置:", "垂直起始位置:"),
                                 TemplateText("Horizontal width:", "水平宽度:", "水平寬度:"),
                                 TemplateText("Vertical height:", "垂直高度:", "垂直高度:")};
    for (std::size_t i = 0; i < 4; ++i) {
        m_cut[i] = new CNumberEdit(cutGroup);
        m_cut[i]->setObjectName(QStringLiteral("cut%1").arg(i));
        cutForm->addRow(cutLabels[i], m_cut[i]);
    }
    right->addWidget(cutGroup);

    auto* buttons = new QHBoxLayout;
    m_apply = new QPushButton(TemplateText("Apply", "应用", "應用"), this);
    m_apply->setObjectName(QStringLiteral("applyButton"));
    m_activate = new QPushButton(TemplateText("Activate Window", "激活窗口", "啟動視窗"), this);
    m_activate->setObjectName(QStringLiteral("activateButton"));
    m_lock = new QPushButton(this);
    m_lock->setObjectName(QStringLiteral("lockButton"));
    auto* close = new QPushButton(TemplateText("Close", "关闭", "關閉"), this);
    // No button is auto-default, so Enter reaches keyPressEvent instead of clicking a button.
    for (QPushButton* b : {m_apply, m_activate, m_lock, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    connect(m_apply, &QPushButton::clicked, this, &CWndProperty::OnApply);
    connect(m_activate, &QPushButton::clicked, this, &CWndProperty::OnActivate);
    connect(m_lock, &QPushButton::clicked, this, &CWndProperty::OnLock);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cutEnable, &QCheckBox::clicked, this, &CWndProperty::OnCutEnable);

    tagSpliceModel layout;
    view.WithLockedPage([&] { layout = view.Page().GetLayout(); });
    // Each line shows active pixels, screen count and total, e.g. hActive 1920 with 3 horizontal
    // screens and total 5760 prints as <1920 * 3 = 5760>; %4d pads numbers to four characters.
    m_info->setText(QString::asprintf("%s\n%s<%4d * %d = %4d>\n%s<%4d * %d = %4d> \n%s",
                                      PackText("WndProperty", "strBkgInfo1").toUtf8().constData(),
                                      PackText("WndProperty", "strBkgInfo4").toUtf8().constData(),
                                      layout.timing.hActive, layout.nHorzScreens, layout.nTotalWidth,
                                      PackText("WndProperty", "strBkgInfo2").toUtf8().constData(),
                                      layout.timing.vActive, layout.nVertScreens, layout.nTotalHeight,
                                      PackText("WndProperty", "strBkgInfo3").toUtf8().constData()));
    // A tour may replace the wall's windows meanwhile: the page is only read under the model's lock, and
    // every handler looks its window up again.
    view.WithLockedPage([&] {
        fillWindowList();
        // The cut group is filled only when a window is found for the current row.
        if (CDrawWndObj* w = selectedWindow()) {
            showCut(*w);
        }
    });
    // Connected only after the first fill, so building the list runs no selection handler.
    connect(m_list, &QListWidget::currentRowChanged, this, &CWndProperty::OnSelectWindow);
}

// Callers must hold the page lock; the list row is the window's index on the wall, and no current
// row (-1) gives null.
CDrawWndObj* CWndProperty::selectedWindow() const {
    const int row = m_list->currentRow();
    if (row < 0) {
        return nullptr;
    }
    return m_view.Page().GetWindowAt(row, m_wall);
}

void CWndProperty::fillWindowList() {
    CDrawWndPage& page = m_view.Page();
    m_list->clear();
    const int count = page.GetWindowCount(m_wall);
    // An empty wall gets one placeholder row and name; name, lock, Apply and Activate are
    // disabled, and setLockState(false) also disables the geometry fields.
    if (count == 0) {
        m_list->AddItem(PackText("WndProperty", "strEmpty"));
        m_list->setCurrentRow(0);
        m_name->setText(PackText("WndProperty", "strEmpty"));
        m_name->selectAll();
        setLockState(false);
        enableEditing(false);
        return;
    }
    // Image 0 is the open lock and image 1 the closed one, matching the SetItemImage indexes
    // below.
    m_list->SetImageList({lockIcon(false), lockIcon(true)});
    int selected = 0;
    for (int i = 0; i < count; ++i) {
        const CDrawWndObj* w = page.GetWindowAt(i, m_wall);
        m_list->AddItem(QString::fromStdString(WindowListEntry(*w, i)));
        m_list->SetItemImage(i, w->IsLocked() ? 1 : 0);
        // The last window marked selected wins; with none marked, row 0 is used.
        if (w->IsSelected()) {
            selected = i;
        }
    }
    // Signals are blocked while the row is set, so OnSelectWindow does not run; the fields are
    // shown directly instead.
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(selected);
    showWindowFields(selected);
}

void CWndProperty::showWindowFields(int index) {
    const CDrawWndObj* w = m_view.Page().GetWindowAt(index, m_wall);
    if (!w) {
        return;
    }
    m_name->setText(QString::fromStdString(w->GetName()));
    const tagPortRect r = w->GetWndRect();
    // The rect is stored as edges; width and height are derived, e.g. left 100 and right 500 give
    // W 400.
    const int values[] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    for (std::size_t i = 0; i < 4; ++i) {
        m_geometry[i]->setText(QString::number(values[i]));
    }
    // Geometry stays editable only for an unlocked window.
    setLockState(!w->IsLocked());
}

void CWndProperty::showCut(const CDrawWndObj& window) {
    const std::array<int, 4>& cut = window.GetCut();
    // Any non-zero value counts as an active cut; all four zero means none.
    const bool any = cut != std::array<int, 4>{};
    m_cutEnable->setChecked(any);
    for (std::size_t i = 0; i < 4; ++i) {
        m_cut[i]->setEnabled(any);
        m_cut[i]->setText(QString::number(cut[i]));
    }
}

// true enables the geometry fields and shows strText1 on the lock button; false disables them and
// shows strText2.
void CWndProperty::setLockState(bool enable) {
    for (CNumberEdit* e : m_geometry) {
        e->setEnabled(enable);
    }
    m_lock->setText(PackText("WndProperty", enable ? "strText1" : "strText2"));
}

void CWndProperty::enableEditing(bool enable) {
    m_name->setEnabled(enable);
    m_lock->setEnabled(enable);
    m_apply->setEnabled(enable);
    m_activate->setEnabled(enable);
}

void CWndProperty::rebuildEntry(int index) {
    const CDrawWndObj* w = m_view.Page().GetWindowAt(index, m_wall);
    // The row is rebuilt in place only when both the list item and the window exist at that index.
    if (QListWidgetItem* item = m_list->item(index); item && w) {
        item->setText(QString::fromStdString(WindowListEntry(*w, index)));
        m_list->SetItemImage(index, w->IsLocked() ? 1 : 0);
    }
}

void CWndProperty::OnSelectWindow() {
    m_view.WithLockedPage([&] {
        if (CDrawWndObj* w = selectedWindow()) {
            showWindowFields(m_list->currentRow());
            showCut(*w);
        }
    });
}

void CWndProperty::OnActivate() {
    m_view.WithLockedPage([&] {
        if (CDrawWndObj* w = selectedWindow()) {
            // The window becomes the selected one on the wall; the repaint runs after the lock is
            // released.
            m_view.Page().SelectWindowOnWall(w, m_wall);
        }
    });
    m_view.viewport()->update();
}

void CWndProperty::OnLock() {
    m_view.WithLockedPage([&] {
        CDrawWndObj* w = selectedWindow();
        if (!w) {
            return;
        }
        // The lock toggles, then the row's icon and the geometry fields follow the new state.
        w->SetLocked(!w->IsLocked());
        rebuildEntry(m_list->currentRow());
        setLockState(!w->IsLocked());
    });
    m_view.viewport()->update();
}

void CWndProperty::OnCutEnable() {
    const bool on = m_cutEnable->isChecked();
    for (CNumberEdit* e : m_cut) {
        e->setEnabled(on);
    }
    if (on) {
        // Turning the cut on only opens the fields for Apply to use; turning it off clears the
        // window's cut right away.
        return;
    }
    m_view.WithLockedPage([&] {
        if (CDrawWndObj* w = selectedWindow()) {
            // The completion holds a QPointer, so it zeroes the fields only if the clear was
            // accepted and the dialog still exists.
            ClearWindowCut(m_view.Page(), *w, [dialog = QPointer<CWndProperty>(this)](bool accepted) {
                if (!accepted || !dialog) {
                    return;
                }
                for (CNumberEdit* e : dialog->m_cut) {
                    e->setText(QStringLiteral("0"));
                }
            });
        }
    });
}

void CWndProperty::OnApply() {
    WindowPropertyInput input;
    input.name = m_name->text().toStdString();
    // Text that is not a number becomes 0 through toInt.
    input.x = m_geometry[0]->text().toInt();
    input.y = m_geometry[1]->text().toInt();
    input.width = m_geometry[2]->text().toInt();
    input.height = m_geometry[3]->text().toInt();
    input.cutEnabled = m_cutEnable->isChecked();
    for (std::size_t i = 0; i < 4; ++i) {
        input.cut[i] = m_cut[i]->text().toInt();
    }
    // found tells a window that has vanished (nothing to do) from a refused change (notice shown).
    bool found = false;
    std::optional<Notice> refusal;
    m_view.WithLockedPage([&] {
        CDrawWndObj* w = selectedWindow();
        if (!w) {
            return;
        }
        found = true;
        // A returned notice means the change was refused; the list row is rebuilt only on success.
        refusal = ApplyWindowProperties(m_view.Page(), *w, input);
        if (!refusal) {
            rebuildEntry(m_list->currentRow());
        }
    });
    if (!found) {
        return;
    }
    if (refusal) {
        // The notice is shown after the page lock is released.
        PresentNotice(*refusal);
        return;
    }
    // Only a successful apply pushes the wall's windows and repaints the canvas.
    m_view.PushWindows(m_wall);
    m_view.viewport()->update();
}

void CWndProperty::keyPressEvent(QKeyEvent* event) {
    // Enter applies and keeps the dialog open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnApply();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorlen
