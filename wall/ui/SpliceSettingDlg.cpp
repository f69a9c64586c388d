/*
 * Edits one wall's splice layout in a modal dialog: screen and grid-line counts, the simple-gap,
 * complex-blend, custom and rotate modes, the output timing, and the wall's sync mode. All state
 * lives in the SpliceSetting built by the constructor. The change handlers push field values into
 * it, and showState and showResolution write its values back with signals blocked, so those writes
 * never re-enter the handlers. Device traffic goes through CallLink on m_calls. OnOK runs the
 * apply sequence, which reaches the canvas through ViewLayoutTarget and reports back in applied().
 * OpenSpliceSetting prepares the wall's record, runs the dialog, and on success may open the sync
 * dialog.
 */
#include "wall/ui/SpliceSettingDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

#include "base/LangText.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "model/ModelParts.h"
#include "model/OutputManager.h"
#include "platform/BackgroundJob.h"
#include "shell/GlobalManager.h"
#include "shell/Singletons.h"
#include "wall/SpliceApply.h"
#include "wall/WallSync.h"
#include "wall/ui/DialogSynSet.h"
#include "wall/ui/DlgSyncInput.h"
#include "wall/ui/DlgWndSnapSet.h"
#include "wall/ui/GridView.h"
#include "widgets/JobLoop.h"
#include "widgets/NoticePresenter.h"
#include "widgets/ReadingGate.h"
#include "widgets/ResolutionEditDlg.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Language-pack section for every text() lookup and for the notices built with Notice::FromPack.
constexpr char kSection[] = "SpliceSettingDlg";
// Size of the screen picture in each preview cell; ComputeCellMetrics gets the same pair, so the
// cells are sized around it.
constexpr int kBitmapWidth = 48;
constexpr int kBitmapHeight = 36;
// Upper bound of the four custom-rectangle spin boxes; X and Y start at 0, width and height at 1.
constexpr int kCustomMax = 500000;

std::string text(const char* key) {
    return GetLangText(kSection, key);
}

QString qtext(const char* key) {
    return QString::fromStdString(text(key));
}

// The view's state is changed through the model; the canvas then takes it, fits and repaints.
class ViewLayoutTarget : public WallViewLayoutTarget {
public:
    // The base class works on the view's model; the refresh callback may be empty, which
    // RefreshOutputList tolerates.
    ViewLayoutTarget(CGridView& view, std::function<void()> refreshOutputList)
        : WallViewLayoutTarget(view.Model()), m_view(view),
          m_refreshOutputList(std::move(refreshOutputList)) {}
    void RefreshOutputList() override {
        if (m_refreshOutputList) {
            m_refreshOutputList();
        }
    }
    // Runs once a layout step is done: the canvas re-reads the model, zooms to fit the whole page
    // and repaints. The wall argument is ignored because the view always shows its current page.
    void AfterLayout(int /*wall*/) override {
        m_view.SyncFromModel();
        m_view.ZoomToFit();
        m_view.viewport()->update();
    }
    // The canvas shows the shut wall while the operator answers.
    bool Confirm(const Notice& question) override {
        // Syncing and repainting before the notice lets the operator see the state being asked
        // about; only a Yes answer returns true.
        m_view.SyncFromModel();
        m_view.viewport()->update();
        return PresentNotice(question) == kIdYes;
    }
    // Clears the flag that pending PauseThen continuations share, so a pause finishing after this
    // target is gone skips its continuation.
    ~ViewLayoutTarget() override { *m_alive = false; }
    // The operator's window keeps answering while the device settles.
    void Pause(std::chrono::milliseconds duration) override {
        // Blocks the caller for the duration, but RunJobWhileHandlingEvents keeps processing
        // events so the window still repaints and responds.
        BackgroundJob job("layout pause");
        RunJobWhileHandlingEvents(job, [duration](JobControl& control) { control.Pause(duration); });
    }
    // The pause returns at once and the sequence goes on from the event loop.
    void PauseThen(std::chrono::milliseconds duration, std::function<void()> then) override {
        // The completion lambda holds its own copy of the shared flag, so it can still check the
        // flag after the target is destroyed; `then` runs only while the flag is true.
        m_pause.Start([duration](JobControl& control) { control.Pause(duration); },
                      [alive = m_alive, then = std::move(then)] {
                          if (*alive) {
                              then();
                          }
                      });
    }

private:
    CGridView& m_view;
    std::function<void()> m_refreshOutputList;
    // Shared rather than a plain member so that continuations can outlive this object and still
    // read it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    BackgroundJob m_pause{"layout pause"};
};

// True when focus is the field itself or anything inside it, such as a spin box's inner line edit;
// a null field or focus gives false.
bool inside(const QWidget* field, const QWidget* focus) {
    return field && focus && (field == focus || field->isAncestorOf(focus));
}

// Writes a value without emitting valueChanged, so programmatic updates do not run onCounts,
// onGaps and the other handlers; QSpinBox clamps the value to its range.
void setSpin(QSpinBox* spin, int value) {
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

// The parent owns the spin box; the object name lets it be found with findChild.
QSpinBox* newSpin(QWidget* parent, const QString& name, int low, int high) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    return spin;
}

// The screen picture of a preview cell.
void drawScreenBitmap(QPainter& p, const QRect& r, bool selected) {
    // save and restore leave the caller's pen and brush unchanged for the text drawn after the
    // bitmap.
    p.save();
    p.setPen(QColor(80, 80, 80));
    p.setBrush(selected ? QColor(120, 160, 230) : QColor(60, 70, 90));
    // The monitor body leaves its bottom 6 pixels free for the 12 by 5 stand drawn centred below
    // it.
    p.drawRect(r.adjusted(0, 0, -1, -6));
    p.setBrush(QColor(80, 80, 80));
    p.drawRect(QRect(r.center().x() - 6, r.bottom() - 5, 12, 5));
    p.restore();
}

} // namespace

// Wires the real child dialogs; refreshOutputList stays empty here and OpenSpliceSetting fills it
// in. Each dialog callback returns nullopt when its dialog is cancelled.
SpliceChildDialogs SpliceChildDialogs::Standard() {
    SpliceChildDialogs c;
    c.editTiming = EditTiming;
    c.backplaneSync = [](QWidget* parent) -> std::optional<int> {
        CDlgSyncToBackBoard dialog(parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.GetOption();
    };
    c.syncInput = [](QWidget* parent, const CInputManager& inputs) -> std::optional<SpliceSyncInputChoice> {
        CDlgSyncInput dialog(inputs, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // The dialog lists wall input positions; the sync source is looked up by the port's key.
        SpliceSyncInputChoice choice;
        choice.option = dialog.GetOption();
        // The dialog reports a position in the input list, so the position is mapped to a port key
        // here; a position outside the list leaves choice.key at its default.
        const std::vector<tagBasePort> ports = inputs.GetPorts();
        const int position = dialog.GetPosition();
        if (position >= 0 && static_cast<std::size_t>(position) < ports.size()) {
            choice.key = ports[static_cast<std::size_t>(position)].key;
        }
        return choice;
    };
    c.snapSettings = [](QWidget* parent) {
        // The snap dialog's result is not used; it edits its own settings.
        CDlgWndSnapSet dialog(parent);
        dialog.exec();
    };
    return c;
}

// ---- Preview ----

class SplicePreview : public QWidget {
public:
    // A child of the dialog, so Qt deletes it with the dialog; m_dialog is used for painting and
    // for click and resize forwarding.
    explicit SplicePreview(CSpliceSettingDlg& dialog) : QWidget(&dialog), m_dialog(dialog) {
        setObjectName(QStringLiteral("splicePreview"));
        setMinimumSize(360, 240);
    }

protected:
    // Draws the visible window of cells starting at firstRow and firstColumn. The screen index is
    // (firstRow + j) * Columns + firstColumn + i; with 4 columns, firstRow 1, firstColumn 2, j 0
    // and i 1 that gives 7, labelled 8. A cell's top-left corner steps by the horizontal and
    // vertical pitch.
    void paintEvent(QPaintEvent*) override {
        const SpliceSetting& s = *m_dialog.m_setting;
        const SpliceSetting::PreviewMetrics& m = s.Preview();
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The counts of visible columns and rows come from the setting for the widget's current
        // size, so a resize shows more or fewer cells.
        const auto [cols, rows] = s.VisibleCells(width(), height());
        const int areaLeft = SpliceSetting::kPreviewInset;
        const int areaTop = SpliceSetting::kPreviewInset;
        const int areaHeight = height() - 2 * SpliceSetting::kPreviewInset;
        const int areaWidth = width() - 2 * SpliceSetting::kPreviewInset;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < cols; ++i) {
                const int index = (m.firstRow + j) * s.Columns() + m.firstColumn + i;
                const QRect cell(areaLeft + i * m.HorzPitch(), areaTop + j * m.VertPitch(), m.cellWidth,
                                 m.cellHeight);
                const bool selected = index == s.SelectedScreen();
                // The selected cell gets a two-tone one-pixel frame and a translucent vertical
                // gradient that repeats every vertical pitch.
                if (selected) {
                    p.setPen(QColor(125, 162, 206));
                    p.drawRect(cell.adjusted(0, 0, -1, -1));
                    p.setPen(QColor(228, 240, 253));
                    p.drawRect(cell.adjusted(1, 1, -2, -2));
                    QLinearGradient fill(0, 0, 0, m.VertPitch());
                    fill.setSpread(QGradient::RepeatSpread);
                    fill.setColorAt(0, QColor(180, 195, 252, 220));
                    fill.setColorAt(1, QColor(153, 179, 252, 220));
                    p.fillRect(cell.adjusted(2, 2, -2, -2), fill);
                }
                // Centres the bitmap horizontally in the cell, 2 pixels below its top; the 1-based
                // screen number goes in the strip under it.
                const QRect bitmap(cell.left() + (m.cellWidth - kBitmapWidth) / 2, cell.top() + 2,
                                   kBitmapWidth, kBitmapHeight);
                drawScreenBitmap(p, bitmap, selected);
                p.setPen(QColor(113, 164, 125));
                p.drawText(
                    QRect(cell.left(), bitmap.bottom() + 1, m.cellWidth, m.cellHeight - kBitmapHeight - 3),
                    Qt::AlignHCenter | Qt::AlignTop, QString::number(index + 1));
            }
        }
        // Boundary bars exist only in the complex mode, where a blend width is set per boundary.
        if (s.Mode() != kSpliceComplex) {
            return;
        }
        // The gradient runs across the bar's thickness, light at both edges; a chosen boundary
        // gets darker colours.
        const auto bar = [&](bool chosen, bool vertical) {
            QLinearGradient g =
                vertical ? QLinearGradient(0, 0, m.spacing, 0) : QLinearGradient(0, 0, 0, m.spacing);
            g.setSpread(QGradient::RepeatSpread);
            const QColor edge = chosen ? QColor(180, 215, 195, 200) : QColor(230, 255, 245, 200);
            g.setColorAt(0, edge);
            g.setColorAt(0.5, chosen ? QColor(150, 185, 165) : QColor(200, 225, 215));
            g.setColorAt(1, edge);
            return g;
        };
        // One vertical bar between each pair of adjacent visible columns. Bar k starts after k + 1
        // cell widths and k spacings; with cell width 60 and spacing 15, bar 1 starts at inset +
        // 135. Its boundary index is firstColumn + k.
        for (int k = 0; k + 1 < cols; ++k) {
            const QRect r(areaLeft + (k + 1) * m.cellWidth + k * m.spacing, areaTop, m.spacing, areaHeight);
            p.fillRect(r, bar(m.firstColumn + k == s.SelectedVertBoundary(), true));
        }
        // Horizontal bars work the same way with rows, cell height and SelectedHorzBoundary, and
        // span the whole area width.
        for (int k = 0; k + 1 < rows; ++k) {
            const QRect r(areaLeft, areaTop + (k + 1) * m.cellHeight + k * m.spacing, areaWidth, m.spacing);
            p.fillRect(r, bar(m.firstRow + k == s.SelectedHorzBoundary(), false));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // Widget coordinates are passed on, and SpliceSetting::HitTest interprets them.
            const QPoint at = event->position().toPoint();
            m_dialog.OnPreviewClick(at.x(), at.y());
        }
    }

    // Any resize recomputes the scroll limits and returns both scroll bars to 0.
    void resizeEvent(QResizeEvent*) override { m_dialog.resetScroll(); }

private:
    CSpliceSettingDlg& m_dialog;
};

// ---- Dialog ----

CSpliceSettingDlg::CSpliceSettingDlg(ModelParts& parts, tagSpliceModel* record, CGridView& view,
                                     QWidget* parent, SpliceChildDialogs children, int screenMode)
    : QDialog(parent), m_record(record), m_view(view), m_parts(parts), m_link(*parts.link),
      m_children(std::move(children)) {
    setObjectName(QStringLiteral("spliceSettingDialog"));
    // The view is synced first, so the page read below matches the model.
    view.SyncFromModel();
    int wall = 0;
    std::vector<tagScreenInfo> screens;
    // The current wall's screens are copied while the page is locked; each entry keeps its number,
    // output port and wall rectangle, with 0 in the last field.
    view.WithLockedPage([&] {
        const CDrawWndPage& page = view.Page();
        wall = page.GetCurrentWall();
        for (int i = 0; i < page.GetScreenCount(wall); ++i) {
            const CDrawScreenObj* s = page.GetScreenAt(i, wall);
            screens.push_back(
                {s->screenNo, s->outputPort, s->wall.left, s->wall.top, s->wall.right, s->wall.bottom, 0});
        }
    });
    std::vector<std::int32_t> outputs;
    // The setting gets every output port's address in port order.
    const COutputManager* list = m_parts.outputs.get();
    for (int k = 0; k < list->GetPortCount(); ++k) {
        outputs.push_back(list->GetPortAddress(k));
    }
    // Without a record a default model is used; exec then refuses to show the dialog anyway.
    m_setting = std::make_unique<SpliceSetting>(record ? *record : tagSpliceModel{}, screens,
                                                std::move(outputs), wall, screenMode);
    // Must come before build and resetScroll, which use the cell metrics through the preview.
    m_setting->ComputeCellMetrics(kBitmapWidth, kBitmapHeight);
    setWindowTitle(QString::fromStdString(m_setting->Caption()));
    // The view target exists before any apply step can run and lives as long as the dialog.
    m_target = std::make_unique<ViewLayoutTarget>(m_view, m_children.refreshOutputList);
    // Creates every widget; each show* call below dereferences these pointers, so build must run
    // first.
    build();
    if (record) {
        // Without a record m_sync keeps its default values, and those decide whether the sync
        // group is visible.
        m_sync = SpliceSyncBeforeReplies(wall, screenMode);
    }
    m_syncBox->setVisible(m_sync.visible);
    for (const std::string& mode : m_sync.modes) {
        m_syncModes->addItem(QString::fromStdString(mode));
    }
    showSyncGroup();
    // Fills the list before showState, which only selects rows that already exist.
    fillScreenList();
    showResolution();
    showState();
    resetScroll();
    // The device reads start last, so their replies find a fully filled dialog.
    if (record) {
        readSyncGroup(screenMode);
    }
}

CSpliceSettingDlg::~CSpliceSettingDlg() = default;

// Wraps CallLink<int> on m_calls so the apply and grid-line code can send named exchanges; the
// continuation gets the reply's status, not its value. The returned callable captures this.
SpliceExchange CSpliceSettingDlg::exchange() {
    return [this](std::string name, std::function<int(CCommunicateManager&)> work,
                  std::function<void(int)> then) {
        CallLink<int>(m_link.Calls(), m_calls, std::move(name), std::move(work),
                      [then = std::move(then)](const LinkReply<int>& reply) { then(reply.Status()); });
    };
}

void CSpliceSettingDlg::readSyncGroup(int screenMode) {
    // The dialog shows at once; the window's close box stays usable while the device is read. Each reply
    // is taken before it counts as arrived.
    m_gate = new CReadingGate(this);
    // The three reads below each call Arrived exactly once, which completes the gate's count of 3.
    m_gate->Expect(3);
    using Chassis = std::array<std::int32_t, 3>;
    CallLink<Chassis>(
        m_link.Calls(), m_calls, "GBMG",
        [](CCommunicateManager& link) { return ReadSpliceChassisCode(link); },
        [this](const LinkReply<Chassis>& reply) {
            // A cancelled read is passed on as an all-zero chassis code so the sync state still
            // advances.
            TakeSpliceChassisCode(m_sync, reply.Cancelled() ? Chassis{} : reply.Value());
            m_gate->Arrived();
        });
    using SyncReply = std::optional<SyncValues>;
    CallLink<SyncReply>(
        m_link.Calls(), m_calls, "GYNC", [](CCommunicateManager& link) { return ReadWallSync(link, -1); },
        [this, screenMode](const LinkReply<SyncReply>& reply) {
            // A cancelled read is passed on as no sync values.
            TakeSpliceSyncReply(m_sync, screenMode, reply.Cancelled() ? std::nullopt : reply.Value());
            m_gate->Arrived();
        });
    // A closed dialog ends the slot reads.
    CallLink<int>(
        m_link.Calls(), m_calls, "chassis",
        [open = m_calls.State()](CCommunicateManager& link) {
            ReadSpliceChassis(link, [open] { return !open->alive; });
            return 0;
        },
        [this](const LinkReply<int>&) {
            TakeSpliceChassisRead(m_sync);
            m_gate->Arrived();
        });
    // After all three replies the sync group and fields are redrawn from the updated m_sync and
    // setting.
    m_gate->WhenDone([this] {
        showSyncGroup();
        // The gate gave back what it disabled; the fields follow the design again.
        showResolution();
        showState();
        // Scroll bars are re-enabled only where there is something to scroll, the same rule
        // resetScroll applies.
        for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
            bar->setEnabled(bar->maximum() > 0);
        }
    });
}

// Copies the sync state into its widgets; the apply button's visibility and enabled state come
// from separate flags.
void CSpliceSettingDlg::showSyncGroup() {
    m_syncModes->setCurrentIndex(m_sync.selection);
    m_syncModes->setEnabled(m_sync.modeListEnabled);
    m_syncApply->setEnabled(m_sync.buttonsEnabled);
    m_syncRead->setEnabled(m_sync.buttonsEnabled);
    m_syncApply->setVisible(m_sync.applyVisible);
}

// Left column: timing, counts, screen list, modes. Right column: the preview, which takes the
// extra space, then sync and the OK button.
void CSpliceSettingDlg::build() {
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    left->addWidget(buildTimingBox());
    left->addWidget(buildCountBox());
    m_screens = new QListWidget(this);
    m_screens->setObjectName(QStringLiteral("screenList"));
    left->addWidget(m_screens);
    left->addWidget(buildModeBox());

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    right->addLayout(buildPreview(), 1);
    right->addWidget(buildSyncBox());
    m_ok = new QPushButton(TemplateText("Apply All settings", "应用全部设置", "應用全部設定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    right->addWidget(m_ok, 0, Qt::AlignRight);

    // Enter belongs to the fields: no button is pressed by it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Picking a row goes through onScreenSelected, which first resolves pending edits.
    connect(m_screens, &QListWidget::currentRowChanged, this, &CSpliceSettingDlg::onScreenSelected);
    connect(m_ok, &QPushButton::clicked, this, &CSpliceSettingDlg::OnOK);
}

QGroupBox* CSpliceSettingDlg::buildTimingBox() {
    const SpliceSetting& s = *m_setting;
    auto* timingBox = new QGroupBox(TemplateText("Resolution", "分辨率", "解析度"), this);
    auto* timingLayout = new QGridLayout(timingBox);
    m_timing = new QSlider(Qt::Horizontal, timingBox);
    m_timing->setObjectName(QStringLiteral("timingSlider"));
    m_timing->setTickInterval(1);
    m_timing->setToolTip(qtext("strTip1"));
    // With 5 timings the slider runs 0 to 4; an empty store still gives the range 0 to 0, and a
    // negative TimingIndex is shown as 0.
    m_timing->setRange(0, std::max(s.Store().GetCount() - 1, 0));
    m_timing->setValue(std::max(s.TimingIndex(), 0));
    m_timingLabel = new QLabel(timingBox);
    m_timingLabel->setObjectName(QStringLiteral("timingLabel"));
    auto* add = new QPushButton(TemplateText("Add", "添加", "新增"), timingBox);
    add->setObjectName(QStringLiteral("addTiming"));
    m_deleteTiming = new QPushButton(TemplateText("Delete", "删除", "刪除"), timingBox);
    m_deleteTiming->setObjectName(QStringLiteral("deleteTiming"));
    auto* advanced = new QPushButton(TemplateText("Advanced timing", "高级时序", "進階時序"), timingBox);
    advanced->setObjectName(QStringLiteral("advancedTiming"));
    timingLayout->addWidget(m_timing, 0, 0, 1, 3);
    timingLayout->addWidget(m_timingLabel, 1, 0, 1, 3);
    timingLayout->addWidget(add, 2, 0);
    timingLayout->addWidget(m_deleteTiming, 2, 1);
    timingLayout->addWidget(advanced, 2, 2);
    connect(m_timing, &QSlider::valueChanged, this, &CSpliceSettingDlg::onTimingSlider);
    // The mode argument passed to editTiming selects add (0), advanced edit (1) or delete (2);
    // onTimingEdit handles each differently.
    connect(add, &QPushButton::clicked, this, [this] { onTimingEdit(0); });
    connect(advanced, &QPushButton::clicked, this, [this] { onTimingEdit(1); });
    connect(m_deleteTiming, &QPushButton::clicked, this, [this] { onTimingEdit(2); });
    return timingBox;
}

QGroupBox* CSpliceSettingDlg::buildCountBox() {
    auto* countBox = new QGroupBox(TemplateText("Screens", "屏幕", "螢幕"), this);
    auto* counts = new QGridLayout(countBox);
    // Counts start at 1, so a wall always has at least one screen and grid line in each direction.
    m_columns = newSpin(countBox, QStringLiteral("columns"), 1, SpliceSetting::kMaxCount);
    m_rows = newSpin(countBox, QStringLiteral("rows"), 1, SpliceSetting::kMaxCount);
    m_gridColumns = newSpin(countBox, QStringLiteral("gridColumns"), 1, SpliceSetting::kMaxCount);
    m_gridRows = newSpin(countBox, QStringLiteral("gridRows"), 1, SpliceSetting::kMaxCount);
    counts->addWidget(new QLabel(TemplateText("Horizontal screens:", "水平屏幕数:", "水平螢幕數:"), countBox),
                      0, 0);
    counts->addWidget(m_columns, 0, 1);
    counts->addWidget(new QLabel(TemplateText("Vertical screens:", "垂直屏幕数:", "垂直螢幕數:"), countBox),
                      0, 2);
    counts->addWidget(m_rows, 0, 3);
    counts->addWidget(new QLabel(TemplateText("Grid columns:", "网格列数:", "網格列數:"), countBox), 1, 0);
    counts->addWidget(m_gridColumns, 1, 1);
    counts->addWidget(new QLabel(TemplateText("Grid rows:", "网格行数:", "網格行數:"), countBox), 1, 2);
    counts->addWidget(m_gridRows, 1, 3);
    auto* gridLines = new QPushButton(TemplateText("Update Grid line", "更新网格线", "更新網格線"), countBox);
    gridLines->setObjectName(QStringLiteral("updateGridLines"));
    auto* snap = new QPushButton(TemplateText("Snap Setting", "吸附设置", "吸附設定"), countBox);
    counts->addWidget(gridLines, 2, 0, 1, 2);
    counts->addWidget(snap, 2, 2, 1, 2);
    // Any of the four counts calls onCounts, which reads all four together.
    for (QSpinBox* spin : {m_columns, m_rows, m_gridColumns, m_gridRows}) {
        connect(spin, &QSpinBox::valueChanged, this, &CSpliceSettingDlg::onCounts);
    }
    connect(gridLines, &QPushButton::clicked, this, &CSpliceSettingDlg::OnUpdateGridLines);
    // Without a snapSettings callback the button does nothing.
    connect(snap, &QPushButton::clicked, this, [this] {
        if (m_children.snapSettings) {
            m_children.snapSettings(this);
        }
    });
    return countBox;
}

QGroupBox* CSpliceSettingDlg::buildModeBox() {
    auto* modeBox = new QGroupBox(TemplateText("Layout", "布局", "佈局"), this);
    auto* modeLayout = new QGridLayout(modeBox);
    m_modes = new QButtonGroup(this);
    const QString modeTexts[] = {TemplateText("Edge width for simple blending / Bezel management",
                                              "简单融合/拼缝补偿的边宽", "簡單融合/拼縫補償的邊寬"),
                                 TemplateText("Edge width for complex blending/Bezel management",
                                              "复杂融合/拼缝补偿的边宽", "複雜融合/拼縫補償的邊寬"),
                                 TemplateText("Customized Settings", "自定义设置", "自定義設定"),
                                 TemplateText("Rotate Mode", "旋转模式", "旋轉模式")};
    // Button ids 0 to 3 are the mode values passed to onMode and used by showState to check a
    // radio, so their order must match the mode constants.
    for (int mode = 0; mode < 4; ++mode) {
        auto* radio = new QRadioButton(modeTexts[mode], modeBox);
        radio->setObjectName(QStringLiteral("mode%1").arg(mode));
        m_modes->addButton(radio, mode);
    }
    // Wide initial ranges; showResolution then narrows the gap minimums and blend ranges to the
    // selected timing.
    m_hSpace = newSpin(modeBox, QStringLiteral("hSpace"), -65535, 65535);
    m_vSpace = newSpin(modeBox, QStringLiteral("vSpace"), -65535, 65535);
    m_horzBlend = newSpin(modeBox, QStringLiteral("horzBlend"), -65535, 65535);
    m_vertBlend = newSpin(modeBox, QStringLiteral("vertBlend"), -65535, 65535);
    m_customX = newSpin(modeBox, QStringLiteral("customX"), 0, kCustomMax);
    m_customY = newSpin(modeBox, QStringLiteral("customY"), 0, kCustomMax);
    m_customW = newSpin(modeBox, QStringLiteral("customW"), 1, kCustomMax);
    m_customH = newSpin(modeBox, QStringLiteral("customH"), 1, kCustomMax);
    modeLayout->addWidget(m_modes->button(0), 0, 0, 1, 4);
    modeLayout->addWidget(new QLabel(tr("H:"), modeBox), 1, 0);
    modeLayout->addWidget(m_hSpace, 1, 1);
    modeLayout->addWidget(new QLabel(tr("V:"), modeBox), 1, 2);
    modeLayout->addWidget(m_vSpace, 1, 3);
    // The labels of the blend and custom fields; a screen mode 1 device hides them with their fields.
    std::vector<QWidget*> modeLabels;
    const auto modeLabel = [&](const QString& caption, int index) {
        auto* label = new QLabel(caption, modeBox);
        label->setObjectName(QStringLiteral("modeLabel%1").arg(index));
        modeLabels.push_back(label);
        return label;
    };
    modeLayout->addWidget(m_modes->button(1), 2, 0, 1, 4);
    modeLayout->addWidget(modeLabel(tr("H:"), 0), 3, 0);
    modeLayout->addWidget(m_horzBlend, 3, 1);
    modeLayout->addWidget(modeLabel(tr("V:"), 1), 3, 2);
    modeLayout->addWidget(m_vertBlend, 3, 3);
    modeLayout->addWidget(m_modes->button(2), 4, 0, 1, 4);
    modeLayout->addWidget(modeLabel(tr("X:"), 2), 5, 0);
    modeLayout->addWidget(m_customX, 5, 1);
    modeLayout->addWidget(modeLabel(tr("Y:"), 3), 5, 2);
    modeLayout->addWidget(m_customY, 5, 3);
    modeLayout->addWidget(modeLabel(TemplateText("Width:", "宽度:", "寬度:"), 4), 6, 0);
    modeLayout->addWidget(m_customW, 6, 1);
    modeLayout->addWidget(modeLabel(TemplateText("Height:", "高度:", "高度:"), 5), 6, 2);
    modeLayout->addWidget(m_customH, 6, 3);
    modeLayout->addWidget(m_modes->button(3), 7, 0, 1, 4);
    auto* apply = new QPushButton(TemplateText("Apply", "应用", "應用"), modeBox);
    apply->setObjectName(QStringLiteral("applyEdit"));
    modeLayout->addWidget(apply, 8, 3);
    // Screen mode 1 devices keep only the simple gap mode: the other three radios, their fields
    // and those fields' labels are hidden. The H/V labels of the gap row stay visible.
    if (m_setting->ScreenMode() == 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_modes->button(1), m_modes->button(2),
                                                          m_modes->button(3), m_horzBlend, m_vertBlend,
                                                          m_customX, m_customY, m_customW, m_customH}) {
            w->setVisible(false);
        }
        for (QWidget* label : modeLabels) {
            label->setVisible(false);
        }
    }

    for (QSpinBox* spin : {m_hSpace, m_vSpace}) {
        connect(spin, &QSpinBox::valueChanged, this, &CSpliceSettingDlg::onGaps);
    }
    for (QSpinBox* spin : {m_customX, m_customY, m_customW, m_customH}) {
        connect(spin, &QSpinBox::valueChanged, this, &CSpliceSettingDlg::onCustom);
    }
    // Blend and custom edits go straight into the setting without a redraw; gap edits are written
    // back because the setting may adjust them.
    for (QSpinBox* spin : {m_horzBlend, m_vertBlend}) {
        connect(spin, &QSpinBox::valueChanged, this, &CSpliceSettingDlg::onBlend);
    }
    connect(m_modes, &QButtonGroup::idClicked, this, &CSpliceSettingDlg::onMode);
    connect(apply, &QPushButton::clicked, this, &CSpliceSettingDlg::OnApply);
    return modeBox;
}

QGridLayout* CSpliceSettingDlg::buildPreview() {
    auto* previewGrid = new QGridLayout;
    m_preview = new SplicePreview(*this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(QStringLiteral("previewHScroll"));
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("previewVScroll"));
    previewGrid->addWidget(m_preview, 0, 0);
    previewGrid->addWidget(m_vScroll, 0, 1);
    previewGrid->addWidget(m_hScroll, 1, 0);

    // Each bar changes one axis and keeps the other from the current metrics, then repaints.
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_setting->ScrollPreview(value, m_setting->Preview().firstRow);
        m_preview->update();
    });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_setting->ScrollPreview(m_setting->Preview().firstColumn, value);
        m_preview->update();
    });
    return previewGrid;
}

QGroupBox* CSpliceSettingDlg::buildSyncBox() {
    m_syncBox = new QGroupBox(TemplateText("Sync mode", "同步模式", "同步模式"), this);
    m_syncBox->setObjectName(QStringLiteral("syncGroup"));
    auto* syncLayout = new QGridLayout(m_syncBox);
    m_syncModes = new QComboBox(m_syncBox);
    m_syncModes->setObjectName(QStringLiteral("syncModes"));
    m_syncApply = new QPushButton(TemplateText("Apply", "应用", "應用"), m_syncBox);
    m_syncApply->setObjectName(QStringLiteral("syncApply"));
    m_syncCurrent = new QLineEdit(m_syncBox);
    m_syncCurrent->setObjectName(QStringLiteral("syncCurrent"));
    // Read-only; it shows the value fetched by OnReadSync.
    m_syncCurrent->setReadOnly(true);
    m_syncRead = new QPushButton(TemplateText("Read", "读取", "讀取"), m_syncBox);
    m_syncRead->setObjectName(QStringLiteral("syncRead"));
    syncLayout->addWidget(m_syncModes, 0, 0);
    syncLayout->addWidget(m_syncApply, 0, 1);
    syncLayout->addWidget(m_syncCurrent, 1, 0);
    syncLayout->addWidget(m_syncRead, 1, 1);
    connect(m_syncApply, &QPushButton::clicked, this, &CSpliceSettingDlg::OnApplySync);
    connect(m_syncRead, &QPushButton::clicked, this, &CSpliceSettingDlg::OnReadSync);
    return m_syncBox;
}

int CSpliceSettingDlg::exec() {
    // Without a layout record the dialog is never shown; the operator gets a notice and the result
    // is Rejected.
    if (!m_record) {
        PresentNotice(Notice::FromPack(kSection, "strMessBox4"));
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CSpliceSettingDlg::reject() {
    // The device sequence waits with the window answering; a close then would leave it half done.
    if (!m_applying) {
        QDialog::reject();
    }
}

// Writes every field from the setting with signals blocked, so the writes do not run any handler.
// It then enables only the current mode's fields and moves the list selection if it differs.
void CSpliceSettingDlg::showState() {
    const SpliceSetting& s = *m_setting;
    setSpin(m_columns, s.Columns());
    setSpin(m_rows, s.Rows());
    setSpin(m_gridColumns, s.GridColumns());
    setSpin(m_gridRows, s.GridRows());
    setSpin(m_hSpace, s.HorzSpace());
    setSpin(m_vSpace, s.VertSpace());
    setSpin(m_horzBlend, s.HorzBlendField());
    setSpin(m_vertBlend, s.VertBlendField());
    const SpliceSetting::CustomRect c = s.Custom();
    setSpin(m_customX, c.x);
    setSpin(m_customY, c.y);
    setSpin(m_customW, c.width);
    setSpin(m_customH, c.height);
    {
        const QSignalBlocker block(m_modes);
        if (QAbstractButton* radio = m_modes->button(s.Mode())) {
            radio->setChecked(true);
        }
    }
    const int mode = s.Mode();
    m_hSpace->setEnabled(mode == kSpliceSimple);
    m_vSpace->setEnabled(mode == kSpliceSimple);
    // Blend fields also depend on the setting allowing the selected boundary's direction to be
    // edited.
    m_horzBlend->setEnabled(mode == kSpliceComplex && s.HorzBlendEditable());
    m_vertBlend->setEnabled(mode == kSpliceComplex && s.VertBlendEditable());
    for (QSpinBox* spin : {m_customX, m_customY, m_customW, m_customH}) {
        spin->setEnabled(mode == kSpliceCustom);
    }
    // The list row is changed only when the selection is a valid row and differs, and signals are
    // blocked so onScreenSelected does not run again.
    if (s.SelectedScreen() >= 0 && s.SelectedScreen() < m_screens->count() &&
        m_screens->currentRow() != s.SelectedScreen()) {
        const QSignalBlocker block(m_screens);
        m_screens->setCurrentRow(s.SelectedScreen());
    }
    m_preview->update();
}

// Bounds follow the selected timing: with hActive 1920, hSpace may go down to -1920 and horzBlend
// spans -1920 to 1920. Signals are not blocked here, so a value clamped by the new range still
// emits valueChanged to its handler.
void CSpliceSettingDlg::showResolution() {
    const SpliceSetting& s = *m_setting;
    const QString label = QString::fromStdString(s.TimingLabel());
    m_timingLabel->setText(label);
    // The tooltip holds at most the first 80 characters of the label.
    m_timing->setToolTip(label.left(80));
    const tagTiming t = s.SelectedTiming();
    m_hSpace->setMinimum(-t.hActive);
    m_vSpace->setMinimum(-t.vActive);
    m_horzBlend->setRange(-t.hActive, t.hActive);
    m_vertBlend->setRange(-t.vActive, t.vActive);
    m_deleteTiming->setEnabled(s.CanDeleteTiming());
}

// Rebuilds the list from the setting's screen names with signals blocked, then selects the first
// screen in both the list and the setting.
void CSpliceSettingDlg::fillScreenList() {
    const QSignalBlocker block(m_screens);
    m_screens->setUpdatesEnabled(false);
    m_screens->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    for (const std::string& name : m_setting->ScreenNames()) {
        m_screens->addItem(new QListWidgetItem(icon, QString::fromStdString(name)));
    }
    m_screens->setCurrentRow(0);
    m_screens->setUpdatesEnabled(true);
    m_setting->SelectScreen(0);
}

void CSpliceSettingDlg::resetScroll() {
    if (!m_preview) {
        return;
    }
    // The setting recomputes the visible window and scroll limits for the preview's current size.
    m_setting->ResetPreviewScroll(m_preview->width(), m_preview->height());
    const SpliceSetting::PreviewMetrics& m = m_setting->Preview();
    // Each bar runs from 0 to its limit and is set to 0 with signals blocked, so the ScrollPreview
    // lambdas do not run; a limit of 0 disables the bar.
    for (auto [bar, max] : {std::pair{m_hScroll, m.maxFirstColumn}, std::pair{m_vScroll, m.maxFirstRow}}) {
        const QSignalBlocker block(bar);
        bar->setRange(0, max);
        bar->setValue(0);
        bar->setEnabled(max > 0);
    }
    m_preview->update();
}

void CSpliceSettingDlg::onCounts() {
    const int columns = m_setting->Columns();
    const int rows = m_setting->Rows();
    // A refused change leaves the fields showing the operator's values and nothing is redrawn.
    if (!m_setting->SetCounts(m_columns->value(), m_rows->value(), m_gridColumns->value(),
                              m_gridRows->value())) {
        return;
    }
    // Only a change in the screen columns or rows rebuilds the list and scroll range; grid-line
    // changes just redraw.
    if (columns != m_setting->Columns() || rows != m_setting->Rows()) {
        fillScreenList();
        resetScroll();
    }
    showState();
}

void CSpliceSettingDlg::onGaps() {
    // The setting may adjust the gaps, so the adjusted values are written back.
    m_setting->SetGaps(m_hSpace->value(), m_vSpace->value());
    setSpin(m_hSpace, m_setting->HorzSpace());
    setSpin(m_vSpace, m_setting->VertSpace());
}

void CSpliceSettingDlg::onCustom() {
    m_setting->SetCustom({m_customX->value(), m_customY->value(), m_customW->value(), m_customH->value()});
}

void CSpliceSettingDlg::onBlend() {
    m_setting->SetBlendFields(m_horzBlend->value(), m_vertBlend->value());
}

void CSpliceSettingDlg::onMode(int mode) {
    m_setting->SetMode(mode);
    showState();
}

void CSpliceSettingDlg::onTimingSlider(int position) {
    m_setting->SelectTiming(position);
    showResolution();
    showState();
}

// Nothing happens without an editTiming callback or when the edit dialog is cancelled.
void CSpliceSettingDlg::onTimingEdit(int mode) {
    if (!m_children.editTiming) {
        return;
    }
    const std::optional<tagTiming> edited = m_children.editTiming(this, m_setting->SelectedTiming(), mode);
    if (!edited) {
        return;
    }
    // An advanced edit replaces the timing in place and returns, leaving the slider and label
    // unchanged.
    if (mode == 1) {
        m_setting->ReplaceTiming(*edited);
        return;
    }
    // A refused addition stops here; otherwise add and delete both refresh the slider.
    if (mode == 0 && !m_setting->AddTiming(*edited)) {
        return;
    }
    if (mode == 2) {
        m_setting->DeleteTiming(*edited);
    }
    // The slider's range and position are reset with signals blocked, so onTimingSlider does not
    // run.
    const QSignalBlocker block(m_timing);
    m_timing->setRange(0, std::max(m_setting->Store().GetCount() - 1, 0));
    m_timing->setValue(std::max(m_setting->TimingIndex(), 0));
    showResolution();
}

void CSpliceSettingDlg::confirmPending() {
    // Runs before the selection moves; with unconfirmed edits the operator chooses Yes to apply
    // them.
    if (!m_setting->NeedsConfirm()) {
        return;
    }
    if (PresentNotice(
            Notice::FromPack(kSection, "strMessBox16", {}, MsgIcon::Question).Asking(MsgButtons::YesNo)) ==
        kIdYes) {
        m_setting->ApplyPending();
    }
    // Called whatever the answer, after the Yes branch.
    m_setting->MarkApplied();
}

void CSpliceSettingDlg::onScreenSelected(int row) {
    // A row of -1 means the list has no current row and is ignored.
    if (row < 0) {
        return;
    }
    confirmPending();
    m_setting->SelectScreen(row);
    showState();
}

void CSpliceSettingDlg::OnPreviewClick(int x, int y) {
    // The hit test uses the preview coordinates; a miss changes nothing, but showState still runs.
    const PreviewHit hit = m_setting->HitTest(x, y);
    if (hit.kind != PreviewHit::None) {
        confirmPending();
        m_setting->SelectHit(hit);
        // A screen hit also moves the list selection, with signals blocked so onScreenSelected
        // does not run and ask for confirmation a second time, and scrolls the row to the top.
        if (hit.kind == PreviewHit::Screen) {
            const QSignalBlocker block(m_screens);
            m_screens->setCurrentRow(hit.index);
            m_screens->scrollToItem(m_screens->item(hit.index), QAbstractItemView::PositionAtTop);
        }
    }
    showState();
}

void CSpliceSettingDlg::OnApply() {
    m_setting->ApplyPending();
    showState();
}

void CSpliceSettingDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed, so it neither closes the dialog nor cancels an apply in progress.
    if (event->key() == Qt::Key_Escape) {
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Return or Enter commits whichever field group holds focus; elsewhere the key does nothing,
    // since QDialog never sees it.
    const QWidget* focus = QApplication::focusWidget();
    SpliceSetting::Field field = SpliceSetting::Field::Other;
    if (inside(m_hSpace, focus) || inside(m_vSpace, focus)) {
        field = SpliceSetting::Field::Gap;
    } else if (inside(m_horzBlend, focus) || inside(m_vertBlend, focus)) {
        field = SpliceSetting::Field::Blend;
    } else if (inside(m_customX, focus) || inside(m_customY, focus) || inside(m_customW, focus) ||
               inside(m_customH, focus)) {
        field = SpliceSetting::Field::Custom;
    }
    if (field != SpliceSetting::Field::Other) {
        m_setting->Enter(field);
        showState();
    }
}

void CSpliceSettingDlg::OnOK() {
    // Guards against starting a second apply, as does disabling the button until applied runs.
    if (m_applying) {
        return;
    }
    m_applying = true;
    m_ok->setEnabled(false);
    // The column count is read from the spin box, and the callback runs when the sequence ends,
    // which may be after the dialog's event loop has handled other events.
    ApplySpliceLayoutThen(m_parts, *m_setting, m_columns->value(), m_sync.values, *m_target, *m_record,
                          exchange(), [this](const SpliceApplyOutcome& outcome) { applied(outcome); });
}

// Clears the apply guard and redraws from the model on every outcome. Failures and refusals show
// their notice and keep the dialog open; Stopped ends silently; a write failure stays open on Yes
// and closes on any other answer; success closes.
void CSpliceSettingDlg::applied(const SpliceApplyOutcome& outcome) {
    m_applying = false;
    m_ok->setEnabled(true);
    showState();
    m_view.SyncFromModel();
    m_view.viewport()->update();
    switch (outcome.kind) {
    case SpliceApplyOutcome::ActiveAreaFailed:
    case SpliceApplyOutcome::Refused:
        PresentNotice(outcome.notice);
        return;
    case SpliceApplyOutcome::Stopped:
        return;
    case SpliceApplyOutcome::WriteFailed:
        if (PresentNotice(outcome.notice) == kIdYes) {
            return;
        }
        accept();
        return;
    case SpliceApplyOutcome::Applied:
        accept();
        return;
    }
}

void CSpliceSettingDlg::OnApplySync() {
    const int screenMode = m_setting->ScreenMode();
    // The selected list entry maps to a sync mode that depends on the screen mode; the option
    // starts at 0 for every send.
    const int entry = m_syncModes->currentIndex();
    SyncValues& values = m_sync.values;
    values.mode = SyncModeOfEntry(entry, screenMode);
    values.option = 0;
    // Mode 2 asks for a backplane option first; cancelling that dialog abandons the send.
    const bool backplane = values.mode == 2;
    if (backplane && m_children.backplaneSync) {
        const std::optional<int> option = m_children.backplaneSync(this);
        if (!option) {
            return;
        }
        values.option = *option;
    }
    // On screen mode 0, mode 1 asks for a source input; its port key is turned into the input's
    // address.
    if (screenMode == 0 && values.mode == 1 && m_children.syncInput) {
        const std::optional<SpliceSyncInputChoice> choice = m_children.syncInput(this, *m_parts.inputs);
        if (!choice) {
            return;
        }
        values.source = m_parts.inputs->GetPortAddress(choice->key, true);
        values.option = choice->option;
    }
    SpliceSyncOutcome refused;
    // A refused combination shows its notice and nothing is sent.
    if (!SpliceSyncMaySend(values, screenMode, refused)) {
        PresentNotice(refused.notice);
        return;
    }
    // The values are captured by copy, so later edits to m_sync do not change what is sent.
    const SyncValues sent = values;
    exchange()(
        "SYNC", [sent](CCommunicateManager& link) { return SendWallSync(link, sent); },
        [this](int result) {
            const SpliceSyncOutcome outcome = SpliceSyncSent(result);
            PresentNotice(outcome.notice);
            // An Information notice marks success, and the read-back field is then cleared because
            // it no longer matches the device.
            if (outcome.notice.icon == MsgIcon::Information) {
                m_syncCurrent->clear();
            }
        });
}

void CSpliceSettingDlg::OnReadSync() {
    using SyncReply = std::optional<SyncValues>;
    // The read uses the current option from m_sync; a cancelled read is passed on as no values,
    // and the notice is shown either way.
    CallLink<SyncReply>(
        m_link.Calls(), m_calls, "GYNC",
        [option = m_sync.values.option](CCommunicateManager& link) { return ReadWallSync(link, option); },
        [this](const LinkReply<SyncReply>& reply) {
            const SpliceSyncReadOutcome outcome = SpliceSyncRead(
                *m_parts.inputs, m_sync.values, reply.Cancelled() ? std::nullopt : reply.Value());
            if (outcome.ok) {
                m_syncCurrent->setText(QString::fromStdString(outcome.field));
            }
            PresentNotice(outcome.notice);
        });
}

void CSpliceSettingDlg::OnUpdateGridLines() {
    // Runs the grid-line update against the setting and the view target with the current grid spin
    // values, then redraws the dialog and the canvas.
    UpdateGridLines(*m_setting, m_gridColumns->value(), m_gridRows->value(), m_target.get(), exchange());
    showState();
    m_view.SyncFromModel();
    m_view.viewport()->update();
}

bool OpenSpliceSetting(ModelParts& parts, const CGlobalManager& global, CGridView& view, QWidget* parent,
                       std::function<void()> refreshOutputList) {
    view.SyncFromModel();
    // The dialog edits the model's current wall, which is also the wall the constructor reads from
    // the page.
    const int wall = view.Model().GetCurrentWall();
    tagSpliceModel record = view.Model().GetWallLayout(wall);
    // A wall with no vertical screens has no layout yet, so it starts from a default record with
    // all counts, sizes and the timing zeroed.
    if (record.nVertScreens == 0) {
        record = tagSpliceModel{};
        record.nHorzScreens = record.nVertScreens = record.nHorzLines = record.nVertLines = 0;
        record.nTotalWidth = record.nTotalHeight = 0;
        record.timing = {};
    }
    // Screen mode 1 devices get fewer layout modes, no negative gaps and the reduced sync list.
    const int screenMode = global.GetDeviceSubType();
    SpliceChildDialogs children = SpliceChildDialogs::Standard();
    children.refreshOutputList = std::move(refreshOutputList);
    // The dialog holds a pointer to this local record, and the apply sequence writes the new
    // layout into it.
    CSpliceSettingDlg dialog(parts, &record, view, parent, std::move(children), screenMode);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        view.SyncFromModel();
        view.viewport()->update();
        // The first wall's new layout asks for its sync next, unless the chassis has no backplane sync.
        if (wall == 0 && !IsOneAndHalfUnitChassis()) {
            // The sync dialog uses the dialog's link and the full or reduced sync list depending
            // on screen mode and view mode, with the backplane choice preselected.
            CDialogSynSet sync(dialog.Link(), *parts.inputs,
                               UsesFullSyncList(screenMode, view.Model().GetViewMode()), parent);
            sync.SetPreselectBackplane(true);
            sync.exec();
        }
    }
    return ok;
}

} // namespace quorlen
