/*
 * Modeless dialog that edits the screen layout of one wall. It copies the page's screens into a
 * ScreenWallSettings under the model's lock, shows the selected screen's gaps, blend widths,
 * rectangle and rotation in fields, and draws a scrolled cell grid whose clicks select a screen or
 * a blend boundary. Field changes go into the settings as pending edits; only Apply or a move
 * button writes them to the page under the lock, after which the canvas takes the screens and
 * repaints. The m_showing flag marks changes the dialog makes itself, so its change handlers do
 * not read them back. Closing deletes the dialog, unlocks the wall's windows and clears the
 * canvas's reference.
 */
#include "wall/ui/ScreenWallSetDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>

#include "base/LangText.h"
#include "wall/ui/GridView.h"
#include "widgets/IconListBox.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"

namespace quorlen {

namespace {

// Delay, in milliseconds, of the second canvas repaint after Apply.
constexpr int kRepaintPauseMs = 100;
// Upper limit of the rectangle fields; x and y also go down to its negative.
constexpr int kFieldMax = 500000;
// Upper limit of the gap fields; their lower limit is the negative screen width or height.
constexpr int kGapMax = 65535;

// With keyboard tracking on, valueChanged fires at each keystroke, so the gap handlers see every
// digit as it is typed.
QSpinBox* spin(QWidget* parent, const char* name, int low, int high) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setKeyboardTracking(true);
    return box;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the fields, never to a button.
    b->setAutoDefault(false);
    return b;
}

// True when `focus` is the field or lies inside it, as a spin box's line edit does; a null focus
// never counts.
bool holds(const QWidget* field, const QWidget* focus) {
    return focus && (focus == field || field->isAncestorOf(focus));
}

} // namespace

// ---- Preview ----

ScreenWallPreview::ScreenWallPreview(CScreenWallSetDlg& dialog, QWidget* parent)
    : QWidget(parent), m_dialog(dialog) {
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(3 * (kCellWidth + kSpacing), 2 * (kCellHeight + kSpacing));
}

// Cells that fit across the inset area, plus one for a partly shown cell, capped by the wall's
// columns; e.g. with a pitch of 80 an area of 250 gives 250/80+1 = 4 columns, or 3 on a
// three-column wall.
int ScreenWallPreview::VisibleColumns() const {
    const int area = width() - 2 * kInset;
    return std::min(area / (kCellWidth + kSpacing) + 1, m_dialog.Settings().Columns());
}

int ScreenWallPreview::VisibleRows() const {
    const int area = height() - 2 * kInset;
    return std::min(area / (kCellHeight + kSpacing) + 1, m_dialog.Settings().Rows());
}

// No range check here; the scroll bars' ranges keep the first cell inside the wall.
void ScreenWallPreview::SetFirst(int column, int row) {
    m_firstColumn = column;
    m_firstRow = row;
    update();
}

// Centre in points from the preview's corner, counted from the first shown cell; cells left of or
// above it give negative coordinates.
QPoint ScreenWallPreview::CellCentre(int column, int row) const {
    return {(column - m_firstColumn) * (kCellWidth + kSpacing) + kCellWidth / 2,
            (row - m_firstRow) * (kCellHeight + kSpacing) + kCellHeight / 2};
}

// Screens are numbered row by row across the whole wall, so shown cell (i, j) is screen
// (firstRow+j)*columns+firstColumn+i; e.g. a 4-column wall scrolled to column 1, row 2 shows
// screen 9, labelled 10, at top left. The selected screen's cell gets its border and gradient
// before the screen shape and number are drawn over it.
void ScreenWallPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const ScreenWallSettings& s = m_dialog.Settings();
    const int left = kInset;
    const int top = kInset;
    const int hPitch = kCellWidth + kSpacing;
    const int vPitch = kCellHeight + kSpacing;
    const int columns = VisibleColumns();
    const int rows = VisibleRows();
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int index = (m_firstRow + j) * s.Columns() + m_firstColumn + i;
            const QRect cell(left + i * hPitch, top + j * vPitch, kCellWidth, kCellHeight);
            if (index == s.SelectedScreen()) {
                p.setPen(QColor(125, 162, 206));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(QColor(228, 240, 253));
                p.drawRect(cell.adjusted(1, 1, -2, -2));
                QLinearGradient fill(0, 0, 0, vPitch);
                fill.setSpread(QGradient::RepeatSpread);
                fill.setColorAt(0, QColor(180, 195, 252, 220));
                fill.setColorAt(1, QColor(153, 179, 252, 220));
                p.fillRect(cell.adjusted(2, 2, -2, -2), fill);
            }
            const QRect screen(cell.left() + 6, cell.top() + 2, kCellWidth - 12, kCellHeight - 17);
            p.fillRect(screen, QColor(70, 90, 120));
            p.setPen(QColor(113, 164, 125));
            p.drawText(QRect(cell.left(), screen.bottom() + 1, kCellWidth, 14),
                       Qt::AlignHCenter | Qt::AlignTop, QString::number(index + 1));
        }
    }
    // Boundary bars are drawn only in complex mode, the one mode where a click on a gap selects a
    // boundary.
    if (s.Mode() != kLayoutComplex) {
        return;
    }
    // Each bar is shaded across its spacing-wide thickness, edge to middle to edge, and darker
    // when it is the selected boundary.
    const auto bar = [&](const QRect& r, bool selected, bool vertical) {
        QLinearGradient g = vertical ? QLinearGradient(r.left(), 0, r.left() + kSpacing, 0)
                                     : QLinearGradient(0, r.top(), 0, r.top() + kSpacing);
        const QColor edge = selected ? QColor(180, 215, 195, 200) : QColor(230, 255, 245, 200);
        const QColor middle = selected ? QColor(150, 185, 165) : QColor(200, 225, 215);
        g.setColorAt(0, edge);
        g.setColorAt(0.5, middle);
        g.setColorAt(1, edge);
        p.fillRect(r, g);
    };
    const int areaHeight = height() - 2 * kInset;
    const int areaWidth = width() - 2 * kInset;
    // Bar k lies in the gap after shown column k, so there is one bar fewer than shown columns; it
    // is selected when firstColumn+k is the selected vertical boundary.
    for (int k = 0; k + 1 < columns; ++k) {
        const int x = left + (k + 1) * kCellWidth + k * kSpacing;
        bar(QRect(x, top, kSpacing, areaHeight), m_firstColumn + k == s.SelectedVertical(), true);
    }
    // Likewise for rows: bar k lies below shown row k and is selected when firstRow+k is the
    // selected horizontal boundary.
    for (int k = 0; k + 1 < rows; ++k) {
        const int y = top + (k + 1) * kCellHeight + k * kSpacing;
        bar(QRect(left, y, areaWidth, kSpacing), m_firstRow + k == s.SelectedHorizontal(), false);
    }
}

// Only left clicks are passed on, in preview points; the dialog works out the cell or gap.
void ScreenWallPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_dialog.OnPreviewClick(at.x(), at.y());
    }
}

// ---- Dialog ----

namespace {

// The wall's screens as the page has them, read under the model's lock.
ScreenWallSettings readSettings(const tagSpliceModel& layout, CGridView& view, int wall) {
    // The optional holds the settings until they are built inside the locked call, from which they
    // are then moved out.
    std::optional<ScreenWallSettings> settings;
    view.WithLockedPage([&] { settings.emplace(layout, view.Page(), wall); });
    return std::move(*settings);
}

} // namespace

// The settings are read in the initialiser, so the fields built below can take their ranges from
// the wall's screen size. Only the radio of the wall's current mode is enabled, so the mode cannot
// be switched here.
CScreenWallSetDlg::CScreenWallSetDlg(const tagSpliceModel& layout, CGridView& view, int wall)
    : QDialog(&view), m_view(&view), m_settings(readSettings(layout, view, wall)) {
    setObjectName(QStringLiteral("screenWallSettingsDialog"));
    // Deleted on close; its destructor then tells the canvas.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(PackText("ScreenWallSetDlg", "strTitle1") +
                   QStringLiteral("(%1%2)").arg(PackText("ScreenWallSetDlg", "strTitle3")).arg(wall + 1));
    auto* layoutBox = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_screens = new CIconListBox(this);
    m_screens->setObjectName(QStringLiteral("screenList"));
    left->addWidget(m_screens);
    layoutBox->addLayout(left);

    auto* right = new QVBoxLayout;
    right->addWidget(buildModes());
    right->addWidget(buildNudges());

    auto* previewBox = new QGridLayout;
    m_preview = new ScreenWallPreview(*this, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("previewHScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("previewVScroll"));
    previewBox->addWidget(m_preview, 0, 0);
    previewBox->addWidget(m_vScroll, 0, 1);
    previewBox->addWidget(m_hScroll, 1, 0);
    right->addLayout(previewBox);
    QPushButton* apply = button(this, tr("Apply"), "applyButton");
    right->addWidget(apply, 0, Qt::AlignRight);
    layoutBox->addLayout(right);

    // Fields are read on every change; only the quarter-turn list applies the pending edit at once.
    for (QSpinBox* gap : {m_hSpace, m_vSpace}) {
        // Gap changes only update the settings' fields; the grid layout is rebuilt when Enter is
        // pressed in a gap field.
        connect(gap, &QSpinBox::valueChanged, this, [this] {
            if (!m_showing) {
                m_settings.TakeFields(readFields(false));
            }
        });
    }
    // Skipped while showScreenProperties sets the index itself.
    connect(m_quarter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing) {
            m_settings.ApplyPendingEdit(readFields(false));
        }
    });
    // The edit pending for the old screen is applied before the selection moves, then the new
    // screen's values are shown. Rows set by the dialog under m_showing are skipped;
    // OnPreviewClick selects the screen in the settings itself.
    connect(m_screens, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing) {
            m_settings.ApplyPendingEdit(readFields(false));
            m_settings.SelectScreen(row);
            showScreenProperties();
            m_preview->update();
        }
    });
    // The radios refresh only which controls are enabled and the shown values; the mode held in
    // the settings stays as it is.
    for (QRadioButton* radio : m_modes) {
        connect(radio, &QRadioButton::clicked, this, [this] {
            enableModeControls();
            showScreenProperties();
        });
    }
    connect(apply, &QPushButton::clicked, this, &CScreenWallSetDlg::OnApply);
    // Scroll bar values are the first shown column and row.
    connect(m_hScroll, &QScrollBar::valueChanged, this,
            [this](int v) { m_preview->SetFirst(v, m_preview->FirstRow()); });
    connect(m_vScroll, &QScrollBar::valueChanged, this,
            [this](int v) { m_preview->SetFirst(m_preview->FirstColumn(), v); });

    // Simple maps to the first radio, complex to the second, and any other mode to the third.
    const int mode = m_settings.Mode();
    const int enabledRadio = mode == kLayoutSimple ? 0 : mode == kLayoutComplex ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        m_modes[static_cast<std::size_t>(i)]->setEnabled(i == enabledRadio);
    }
    m_modes[static_cast<std::size_t>(enabledRadio)]->setChecked(true);
    // Order matters: the list selects screen 0 first, so the property step has a selection; the
    // scroll ranges come last, after adjustSize, since they depend on the preview's size.
    fillScreenList();
    enableModeControls();
    showScreenProperties();
    adjustSize();
    ResetPreviewScroll();
}

// The three layouts with their gaps, blending, the selected screen's rectangle and its rotation.
QGroupBox* CScreenWallSetDlg::buildModes() {
    // Field ranges follow the wall's screen size: a gap can go as low as the negative screen width
    // or height, and a blend width ranges over plus or minus the size, taken as 0 when negative;
    // e.g. 1920-wide screens give a horizontal gap range of -1920 to 65535.
    const int w = m_settings.ScreenWidth();
    const int h = m_settings.ScreenHeight();
    auto* modes = new QGroupBox(tr("Layout"), this);
    auto* modesLayout = new QGridLayout(modes);
    m_modes = {new QRadioButton(tr("Edge width for simple blending / Bezel management"), modes),
               new QRadioButton(tr("Edge width for complex blending/Bezel management"), modes),
               new QRadioButton(m_settings.Mode() == kLayoutRotate
                                    ? PackText("ScreenWallSetDlg", "strRadio1")
                                    : PackText("ScreenWallSetDlg", "strRadio2"),
                                modes)};
    const char* modeNames[] = {"simpleRadio", "complexRadio", "customRadio"};
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i]->setObjectName(QString::fromLatin1(modeNames[i]));
    }
    m_hSpace = spin(modes, "hSpace", -w, kGapMax);
    m_vSpace = spin(modes, "vSpace", -h, kGapMax);
    m_blendV = spin(modes, "blendV", -std::max(w, 0), std::max(w, 0));
    m_blendH = spin(modes, "blendH", -std::max(h, 0), std::max(h, 0));
    modesLayout->addWidget(m_modes[0], 0, 0, 1, 4);
    modesLayout->addWidget(new QLabel(tr("Horizontal:"), modes), 1, 0);
    modesLayout->addWidget(m_hSpace, 1, 1);
    modesLayout->addWidget(new QLabel(tr("Vertical:"), modes), 1, 2);
    modesLayout->addWidget(m_vSpace, 1, 3);
    modesLayout->addWidget(m_modes[1], 2, 0, 1, 4);
    modesLayout->addWidget(new QLabel(tr("Horizontal:"), modes), 3, 0);
    modesLayout->addWidget(m_blendV, 3, 1);
    modesLayout->addWidget(new QLabel(tr("Vertical:"), modes), 3, 2);
    modesLayout->addWidget(m_blendH, 3, 3);
    modesLayout->addWidget(m_modes[2], 4, 0, 1, 4);
    const char* rectNames[] = {"rectX", "rectY", "rectWidth", "rectHeight"};
    const char* rectLabels[] = {"X:", "Y:", "Width:", "Height:"};
    for (std::size_t i = 0; i < m_rect.size(); ++i) {
        // x and y go below 0 when a screen is nudged past the wall's edge.
        m_rect[i] = spin(modes, rectNames[i], i < 2 ? -kFieldMax : 1, kFieldMax);
        // Two-by-two grid from row 5: x and y on row 5, width and height on row 6, each label in
        // an even column with its field beside it.
        modesLayout->addWidget(new QLabel(tr(rectLabels[i]), modes), 5 + static_cast<int>(i) / 2,
                               2 * (static_cast<int>(i) % 2));
        modesLayout->addWidget(m_rect[i], 5 + static_cast<int>(i) / 2, 2 * (static_cast<int>(i) % 2) + 1);
    }
    // The free angle field and the quarter-turn list share row 7, and showScreenProperties decides
    // which one is shown. The list starts with no entry, so no turn is chosen until the user or
    // the screen's values pick one.
    m_angle = spin(modes, "angleEdit", -3600, 3600);
    m_quarter = new QComboBox(modes);
    m_quarter->setObjectName(QStringLiteral("quarterList"));
    m_quarter->addItems({QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    m_quarter->setCurrentIndex(-1);
    modesLayout->addWidget(new QLabel(tr("Rotation:"), modes), 7, 0);
    modesLayout->addWidget(m_angle, 7, 1);
    modesLayout->addWidget(m_quarter, 7, 2);
    return modes;
}

// The offset and the four moves of the selected screen.
QGroupBox* CScreenWallSetDlg::buildNudges() {
    auto* nudges = new QGroupBox(tr("Move"), this);
    auto* nudgeLayout = new QGridLayout(nudges);
    nudgeLayout->addWidget(new QLabel(tr("Offset:"), nudges), 0, 0);
    // The offset field takes any int, so an out-of-range offset can be typed; readFields(true)
    // presents a notice for it when Apply or a move reads the fields.
    m_offset = spin(nudges, "offsetEdit", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_offset->setValue(kNudgeMin);
    nudgeLayout->addWidget(m_offset, 0, 1);
    // Two-by-two grid in rows 1 and 2: up and left on the first, right and down on the second.
    const std::pair<const char*, NudgeDirection> moves[] = {{"Move Up", NudgeDirection::Up},
                                                            {"Move Left", NudgeDirection::Left},
                                                            {"Move Right", NudgeDirection::Right},
                                                            {"Move Down", NudgeDirection::Down}};
    const char* moveNames[] = {"moveUp", "moveLeft", "moveRight", "moveDown"};
    for (std::size_t i = 0; i < 4; ++i) {
        QPushButton* b = button(nudges, tr(moves[i].first), moveNames[i]);
        nudgeLayout->addWidget(b, 1 + static_cast<int>(i) / 2, static_cast<int>(i) % 2);
        const NudgeDirection direction = moves[i].second;
        connect(b, &QPushButton::clicked, this, [this, direction] { OnMove(direction); });
    }
    return nudges;
}

CScreenWallSetDlg::~CScreenWallSetDlg() {
    // Skipped once the canvas is gone.
    if (m_view) {
        // Every window of the wall it was opened on, also one locked before.
        m_view->LockWallWindows(m_settings.Wall(), false);
        m_view->ScreenWallSettingsClosed(this);
    }
}

// Reads every field as it stands. The rotation control is deduced from which rotation widget is
// visible: the angle field if shown, else the quarter list if shown, else none. With checkOffset
// an offset outside kNudgeMin to kNudgeMax presents a notice, but the values are still returned.
ScreenWallFields CScreenWallSetDlg::readFields(bool checkOffset) {
    ScreenWallFields f;
    f.hSpace = m_hSpace->value();
    f.vSpace = m_vSpace->value();
    f.blendV = m_blendV->value();
    f.blendH = m_blendH->value();
    f.x = m_rect[0]->value();
    f.y = m_rect[1]->value();
    f.width = m_rect[2]->value();
    f.height = m_rect[3]->value();
    f.rotationControl = !m_angle->isHidden()     ? RotationControl::FreeAngle
                        : !m_quarter->isHidden() ? RotationControl::QuarterTurns
                                                 : RotationControl::None;
    // Only a shown angle field counts; a disabled one shown without a rotation control does not.
    if (f.rotationControl == RotationControl::FreeAngle && !m_angle->isEnabled()) {
        f.rotationControl = RotationControl::None;
    }
    f.freeAngle = m_angle->value();
    f.quarterEntry = m_quarter->currentIndex();
    f.offset = m_offset->value();
    if (checkOffset && (f.offset < kNudgeMin || f.offset > kNudgeMax)) {
        PresentNotice(NudgeRangeNotice());
    }
    return f;
}

// Writes the gap, blend and rectangle fields under m_showing so their change handlers do not feed
// the values back; rotation and offset are left as they are.
void CScreenWallSetDlg::showFields(const ScreenWallFields& f) {
    m_showing = true;
    m_hSpace->setValue(f.hSpace);
    m_vSpace->setValue(f.vSpace);
    m_blendV->setValue(f.blendV);
    m_blendH->setValue(f.blendH);
    m_rect[0]->setValue(f.x);
    m_rect[1]->setValue(f.y);
    m_rect[2]->setValue(f.width);
    m_rect[3]->setValue(f.height);
    m_showing = false;
}

// Nothing is shown without a selected screen. The settings' rotation control decides which
// rotation widget is visible and enabled; its value is set only when the settings hold rotations,
// and a quarter entry below 0 leaves the list as it is. With None the disabled angle field stays
// visible, which readFields counts as no rotation control.
void CScreenWallSetDlg::showScreenProperties() {
    const int i = m_settings.SelectedScreen();
    if (i < 0) {
        return;
    }
    const ScreenWallFields f = m_settings.Fields();
    const bool rotations = !m_settings.Rotations().empty();
    m_showing = true;
    switch (f.rotationControl) {
    case RotationControl::FreeAngle:
        m_angle->setEnabled(true);
        m_angle->show();
        m_quarter->hide();
        if (rotations) {
            m_angle->setValue(f.freeAngle);
        }
        break;
    case RotationControl::QuarterTurns:
        m_angle->setEnabled(false);
        m_angle->hide();
        m_quarter->setEnabled(true);
        m_quarter->show();
        if (rotations && f.quarterEntry >= 0) {
            m_quarter->setCurrentIndex(f.quarterEntry);
        }
        break;
    case RotationControl::None:
        m_angle->setEnabled(false);
        m_angle->show();
        m_quarter->setEnabled(false);
        m_quarter->hide();
        break;
    }
    m_showing = false;
    showFields(f);
}

// Rectangle fields are editable only in custom and rotate modes, the gaps only in simple mode and
// the angle only in rotate mode; the blend fields are left to selectBlendBoundaries.
void CScreenWallSetDlg::enableModeControls() {
    const int mode = m_settings.Mode();
    const bool custom = mode == kLayoutCustom || mode == kLayoutRotate;
    for (QSpinBox* field : m_rect) {
        field->setEnabled(custom);
    }
    m_hSpace->setEnabled(mode == kLayoutSimple);
    m_vSpace->setEnabled(mode == kLayoutSimple);
    m_angle->setEnabled(mode == kLayoutRotate);
    m_modes[2]->setText(mode == kLayoutRotate ? PackText("ScreenWallSetDlg", "strRadio1")
                                              : PackText("ScreenWallSetDlg", "strRadio2"));
    selectBlendBoundaries();
}

// Blend fields are editable only in complex mode, each only when the settings allow that
// direction; their values are reloaded from the settings at every call.
void CScreenWallSetDlg::selectBlendBoundaries() {
    const bool complex = m_settings.Mode() == kLayoutComplex;
    m_blendV->setEnabled(complex && m_settings.VerticalBlendEditable());
    m_blendH->setEnabled(complex && m_settings.HorizontalBlendEditable());
    const ScreenWallFields f = m_settings.Fields();
    m_showing = true;
    m_blendV->setValue(f.blendV);
    m_blendH->setValue(f.blendH);
    m_showing = false;
}

// Rebuilds the list with one blank image and a row per screen, numbered from 1, then selects the
// first screen in both the list and the settings, or none when the wall has no screens. The row is
// set under m_showing, so the settings' selection is set directly after.
void CScreenWallSetDlg::fillScreenList() {
    m_showing = true;
    m_screens->clear();
    m_screens->SetImageList({QPixmap(CIconListBox::kImageWidth, CIconListBox::kItemHeight)});
    for (int i = 0; i < m_settings.ScreenCount(); ++i) {
        const int at = m_screens->AddItem(PackText("SpliceSettingDlg", "strScreen") + QString::number(i + 1));
        m_screens->SetItemImage(at, 0);
    }
    m_screens->setCurrentRow(m_settings.ScreenCount() > 0 ? 0 : -1);
    m_showing = false;
    m_settings.SelectScreen(m_settings.ScreenCount() > 0 ? 0 : -1);
}

void CScreenWallSetDlg::SelectScreen(int index) {
    m_screens->setCurrentRow(index);
}

// The ranges cover the columns and rows that do not fit; e.g. a 6-column wall with 4 visible
// columns scrolls from 0 to 2, while a wall that fits gets a disabled bar. Both bars and the
// preview go back to the top-left cell.
void CScreenWallSetDlg::ResetPreviewScroll() {
    const int maxColumn = std::max(0, m_settings.Columns() - m_preview->VisibleColumns());
    const int maxRow = std::max(0, m_settings.Rows() - m_preview->VisibleRows());
    m_hScroll->setRange(0, maxColumn);
    m_hScroll->setValue(0);
    m_hScroll->setEnabled(maxColumn > 0);
    m_vScroll->setRange(0, maxRow);
    m_vScroll->setValue(0);
    m_vScroll->setEnabled(maxRow > 0);
    m_preview->SetFirst(0, 0);
}

// Maps a point to a cell by the pitch; a remainder beyond the cell's size means the gap after it.
// With a pitch of 80 and 70-point cells, x 150 is inside column 1 and x 155 is in the gap after
// it. In complex mode a gap selects a boundary, never after the last column or row, a vertical gap
// tried first; a cell selects its screen when the index is within the screen count. Pending edits
// are applied first.
void CScreenWallSetDlg::OnPreviewClick(int x, int y) {
    const int hPitch = ScreenWallPreview::kCellWidth + ScreenWallPreview::kSpacing;
    const int vPitch = ScreenWallPreview::kCellHeight + ScreenWallPreview::kSpacing;
    if (x < 0 || y < 0) {
        return;
    }
    const int c = x / hPitch;
    const int r = y / vPitch;
    const bool verticalGap = x % hPitch > ScreenWallPreview::kCellWidth;
    const bool horizontalGap = y % vPitch > ScreenWallPreview::kCellHeight;
    const int firstColumn = m_preview->FirstColumn();
    const int firstRow = m_preview->FirstRow();
    if (verticalGap || horizontalGap) {
        if (m_settings.Mode() == kLayoutComplex) {
            if (verticalGap && firstColumn + c < m_settings.Columns() - 1) {
                m_settings.ApplyPendingEdit(readFields(false));
                m_settings.SelectBoundaries(firstColumn + c, -1);
            } else if (horizontalGap && firstRow + r < m_settings.Rows() - 1) {
                m_settings.ApplyPendingEdit(readFields(false));
                m_settings.SelectBoundaries(-1, firstRow + r);
            }
            selectBlendBoundaries();
        }
    } else if (c < m_settings.Columns() && r < m_settings.Rows()) {
        const int index = firstColumn + c + (firstRow + r) * m_settings.Columns();
        if (index >= 0 && index < m_settings.ScreenCount()) {
            m_settings.ApplyPendingEdit(readFields(false));
            m_showing = true;
            m_screens->setCurrentRow(index);
            // The list row is set under m_showing so its handler neither applies the edit again
            // nor selects twice; the settings' selection follows below.
            m_screens->scrollToItem(m_screens->item(index), QAbstractItemView::PositionAtTop);
            m_showing = false;
            m_settings.SelectScreen(index);
            showScreenProperties();
        }
    }
    m_preview->update();
}

// Reads the fields with the offset check, writes the settings into the page under the model's
// lock, then the canvas takes the screens and refits its zoom, and the settings save their last
// try. A second repaint is queued after the pause; it is tied to the viewport, so it is dropped
// with it, and the captured view is checked again when it fires.
void CScreenWallSetDlg::OnApply() {
    if (!m_view) {
        return;
    }
    const ScreenWallFields fields = readFields(true);
    m_view->WithLockedPage([&] { m_settings.Apply(m_view->Page(), fields); });
    m_view->PushScreens(m_settings.Wall());
    m_view->ZoomToFit();
    m_settings.SaveLastTrySettings();
    showScreenProperties();
    m_preview->update();
    QTimer::singleShot(kRepaintPauseMs, m_view->viewport(), [view = m_view] {
        if (view) {
            view->viewport()->update();
        }
    });
}

// Nudge moves the selected screen by the offset under the lock and can change `fields`; the fields
// are redrawn and the canvas repainted only when something moved.
void CScreenWallSetDlg::OnMove(NudgeDirection direction) {
    if (!m_view) {
        return;
    }
    ScreenWallFields fields = readFields(true);
    bool moved = false;
    m_view->WithLockedPage([&] { moved = m_settings.Nudge(m_view->Page(), direction, fields); });
    if (!moved) {
        return;
    }
    showFields(fields);
    m_view->PushScreens(m_settings.Wall());
    m_view->viewport()->update();
    m_preview->update();
}

// Enter applies only the field group holding the focus: gaps rebuild the grid layout, blend fields
// are applied at the selected boundaries plus one (an unselected -1 passes 0), and rectangle
// fields set the selected screen's rectangle. Enter anywhere else only repaints the preview.
void CScreenWallSetDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        return; // only the close box ends the dialog
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    const QWidget* focus = focusWidget();
    const ScreenWallFields fields = readFields(false);
    if (holds(m_hSpace, focus) || holds(m_vSpace, focus)) {
        m_settings.TakeFields(fields);
        m_settings.BuildGridLayout();
    } else if (holds(m_blendV, focus) || holds(m_blendH, focus)) {
        m_settings.ApplyBlendValues(m_settings.SelectedVertical() + 1, m_settings.SelectedHorizontal() + 1,
                                    fields);
    } else if (std::any_of(m_rect.begin(), m_rect.end(), [focus](QSpinBox* f) { return holds(f, focus); })) {
        m_settings.ApplyCustomRect(m_settings.SelectedScreen(), fields);
    }
    m_preview->update();
}

} // namespace quorlen
