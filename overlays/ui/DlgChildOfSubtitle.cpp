/*
 * Builds a subtitle settings page for one wall and sends its settings to the device through the
 * link's calls. The constructor sets the font and picture choosers, then lays out the placement,
 * look and content rows on one grid, with the multi-segment page set over the placement rows at a
 * fixed rectangle. FillFromRecord copies a record and the stored type and font into the controls
 * with m_filling set. It then asks the device through GTLG whether multi-segment display is on,
 * while m_gate waits. setSegmentPage swaps the segment page with the controls under it and sends
 * STLG.
 */
#include "overlays/ui/DlgChildOfSubtitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpacerItem>

#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "link/LinkCalls.h"
#include "link/SubTitleCommands.h"
#include "overlays/SubtitleWallCommands.h"
#include "overlays/ui/OverlayPosition.h"
#include "overlays/ui/PictureLoad.h"
#include "overlays/ui/SubtitleFontDialog.h"
#include "overlays/ui/SubtitleSegmentdDlg.h"
#include "shell/AppData.h"
#include "widgets/ColourButton.h"
#include "widgets/NoticePresenter.h"
#include "widgets/PackText.h"
#include "widgets/ReadingGate.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// Keys passed to Lang are looked up in this section.
const PackSection Lang{"Subtitle"};

// Same packing as the clock colours: bits 16 to 23 red, 8 to 15 green, 0 to 7 blue, with the top
// byte ignored.
QColor ColourOfWire(std::int32_t value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QLineEdit* DigitsEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Only ASCII digits pass, empty included, so no sign can be typed and "-5" is refused; the
    // edit owns the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

CDlgChildOfSubtitle::CDlgChildOfSubtitle(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache,
                                         CAppData& appData, CReadingGate& gate, QWidget* parent)
    : QWidget(parent), m_wall(wall), m_link(link), m_cache(cache), m_appData(appData), m_gate(gate) {
    setObjectName(QStringLiteral("subtitlePage"));
    m_measure = [](const QFont& font) { return std::make_unique<FontTextMeasure>(font); };
    m_chooseFont = [](QWidget* owner, const QFont& current) -> std::optional<std::pair<QFont, int>> {
        const auto font = ChooseSubtitleFont(current, owner);
        if (!font) {
            return std::nullopt;
        }
        // QFont::pointSize is -1 for a font sized in pixels; any size that is not positive falls
        // back to 70 points.
        return std::make_pair(*font, font->pointSize() > 0 ? font->pointSize() : 70);
    };
    m_choosePicture = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("所有文件(*.*) (*)"));
    };
    build();
}

CDlgChildOfSubtitle::~CDlgChildOfSubtitle() = default;

void CDlgChildOfSubtitle::build() {
    auto* grid = new QGridLayout(this);
    int row = buildPlacement(grid);
    row = buildLook(grid, row);
    buildContent(grid, row);
    // The segment page is built last because it reaches into controls made by the placement rows.
    buildSegmentPage(grid);
}

// Show, custom position, multi-segment, the position and the show size: the rows the segment page covers.
int CDlgChildOfSubtitle::buildPlacement(QGridLayout* grid) {
    int row = 0;
    m_show = new QCheckBox(TemplateText("Show subtitles", "显示字幕", "顯示字幕"), this);
    m_show->setObjectName(QStringLiteral("showSubtitle"));
    // The nine presets go in row-major order; the loop below lays index i at row i/3, column i%3,
    // so 4, center, lands at (1, 1).
    const QString presetTexts[] = {
        TemplateText("left top", "左上", "左上"),    TemplateText("top", "上", "上"),
        TemplateText("right top", "右上", "右上"),   TemplateText("left mid", "左中", "左中"),
        TemplateText("center", "居中", "居中"),      TemplateText("right mid", "右中", "右中"),
        TemplateText("left bottom", "左下", "左下"), TemplateText("mid bottom", "下中", "下中"),
        TemplateText("right bottom", "右下", "右下")};
    // A preset's callback calls onPreset with the index that preset has in the array.
    m_position = std::make_unique<OverlayPosition>(
        this, OverlayPosition::Names{"customPosition", "positionX", "positionY", "preset"}, DigitsEdit,
        std::to_array(presetTexts), [this](int preset) { onPreset(preset); });
    m_multiSegment =
        new QCheckBox(TemplateText("Turn on multi-segment display", "开启多段显示", "開啟多段顯示"), this);
    m_multiSegment->setObjectName(QStringLiteral("multiSegment"));
    grid->addWidget(m_show, row, 0, 1, 2);
    grid->addWidget(m_position->custom, row, 2);
    grid->addWidget(m_multiSegment, row, 3, 1, 3);
    ++row;

    // Position: X and Y, or the nine presets.
    m_setPosition = Button(this, TemplateText("set", "设置", "設定"), "setPosition");
    grid->addWidget(m_position->xLabel, row, 0);
    grid->addWidget(m_position->x, row, 1);
    grid->addWidget(m_position->yLabel, row, 2);
    grid->addWidget(m_position->y, row, 3);
    grid->addWidget(m_setPosition, row, 4);
    ++row;
    auto* presets = new QGridLayout;
    for (int i = 0; i < OverlayPosition::kPlaces; ++i) {
        presets->addWidget(m_position->places[static_cast<std::size_t>(i)], i / 3, i % 3);
    }
    grid->addLayout(presets, row, 0, 1, 6);
    // The keys go through the controls in the rows' order.
    setTabOrder(m_position->custom, m_multiSegment);
    setTabOrder(m_position->y, m_setPosition);
    ++row;

    m_showSizeLabel = new QLabel(TemplateText("show size:", "显示尺寸：", "顯示尺寸："), this);
    m_showWidth = DigitsEdit(this, "showWidth");
    m_showHeight = DigitsEdit(this, "showHeight");
    // Width and height start at 1 until a record fills them.
    m_showWidth->setText(QStringLiteral("1"));
    m_showHeight->setText(QStringLiteral("1"));
    m_setShowSize = Button(this, TemplateText("set", "设置", "設定"), "setShowSize");
    grid->addWidget(m_showSizeLabel, row, 0);
    grid->addWidget(m_showWidth, row, 1);
    grid->addWidget(m_showHeight, row, 2);
    grid->addWidget(m_setShowSize, row, 4);
    ++row;
    // The segment page covers the rows above at a fixed place; they keep at least its height, so nothing
    // that stays visible lies under it.
    grid->addItem(new QSpacerItem(0, kSegmentArea.bottom() + 1 - grid->contentsMargins().top(),
                                  QSizePolicy::Minimum, QSizePolicy::Fixed),
                  0, 0, row + 1, 1);
    // The empty row after the show size takes any height the spacer needs beyond the rows' own.
    grid->setRowStretch(row, 1);
    ++row;

    connect(m_show, &QCheckBox::clicked, this, &CDlgChildOfSubtitle::onShow);
    connect(m_position->custom, &QCheckBox::clicked, this, &CDlgChildOfSubtitle::onCustom);
    connect(m_multiSegment, &QCheckBox::clicked, this, &CDlgChildOfSubtitle::onMultiSegment);
    connect(m_setPosition, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onSetPosition);
    connect(m_setShowSize, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onShowSize);
    return row;
}

// Transparency, background, display mode and colours, each with its "set".
int CDlgChildOfSubtitle::buildLook(QGridLayout* grid, int row) {
    m_transparency = new QComboBox(this);
    m_transparency->setObjectName(QStringLiteral("transparency"));
    // FillFromRecord selects an entry by the record's Transparency2 used directly as an index.
    m_transparency->addItems({Lang("strOpaque"), Lang("strTranslucent"), Lang("strTransparent")});
    auto* setTransparency = Button(this, TemplateText("set", "设置", "設定"), "setTransparency");
    grid->addWidget(new QLabel(TemplateText("Subtitle transparency:", "字幕透明度：", "字幕透明度："), this),
                    row, 0);
    grid->addWidget(m_transparency, row, 1, 1, 3);
    grid->addWidget(setTransparency, row, 4);
    ++row;

    m_background = new QComboBox(this);
    m_background->setObjectName(QStringLiteral("backgroundTransparency"));
    // Index 0 is opaque and 1 transparent; FillFromRecord picks 0 for a BackTransparent of -1 and
    // 1 for any other value.
    m_background->addItems({Lang("strOpaque"), Lang("strTransparent")});
    m_background->setCurrentIndex(0);
    auto* setBackground = Button(this, TemplateText("set", "设置", "設定"), "setBackground");
    grid->addWidget(new QLabel(TemplateText("Transparent background:", "背景透明：", "背景透明："), this),
                    row, 0);
    grid->addWidget(m_background, row, 1, 1, 3);
    grid->addWidget(setBackground, row, 4);
    ++row;

    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("displayMode"));
    m_mode->addItems(
        {Lang("strStill"), Lang("strMove1"), Lang("strMove2"), Lang("strMove3"), Lang("strMove4")});
    m_speed = new QComboBox(this);
    m_speed->addItems({Lang("strSpeed1"), Lang("strSpeed2"), Lang("strSpeed3")});
    m_speed->hide(); // kept in step with the record, never shown
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("speed"));
    // Speeds run from 1 to 10; the record's Speed is set straight into the slider, which clamps a
    // value outside the range.
    m_slider->setRange(1, 10);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    auto* setMode = Button(this, TemplateText("set", "设置", "設定"), "setMode");
    grid->addWidget(new QLabel(TemplateText("Display mode:", "显示模式：", "顯示模式："), this), row, 0);
    grid->addWidget(m_mode, row, 1);
    grid->addWidget(m_slider, row, 2, 1, 2);
    grid->addWidget(setMode, row, 4);
    ++row;

    m_backLabel = new QLabel(TemplateText("background color:", "背景颜色：", "背景顏色："), this);
    m_backColour = new ColourButton(this);
    m_backColour->setObjectName(QStringLiteral("backColour"));
    m_textColour = new ColourButton(this);
    m_textColour->setObjectName(QStringLiteral("textColour"));
    m_backColour->EnablePalette();
    m_textColour->EnablePalette();
    auto* setColours = Button(this, TemplateText("set", "设置", "設定"), "setColours");
    grid->addWidget(m_backLabel, row, 0);
    grid->addWidget(m_backColour, row, 1);
    grid->addWidget(new QLabel(TemplateText("Subtitle color:", "字幕颜色：", "字幕顏色："), this), row, 2);
    grid->addWidget(m_textColour, row, 3);
    grid->addWidget(setColours, row, 4);
    ++row;

    connect(setTransparency, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onTransparency);
    // activated fires only on the operator's pick, so selecting entries from a record sends
    // nothing.
    connect(m_transparency, &QComboBox::activated, this, &CDlgChildOfSubtitle::onTransparency);
    connect(setBackground, &QPushButton::clicked, this, [this] { onBackground(true); });
    connect(m_background, &QComboBox::activated, this, [this] { onBackground(true); });
    connect(setMode, &QPushButton::clicked, this, [this] { onMode(true, false); });
    connect(m_mode, &QComboBox::activated, this, [this] { onMode(true, false); });
    // valueChanged also fires on setValue, so without the m_filling check the speed set during
    // FillFromRecord would send a mode write.
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_filling) {
            onMode(false, true);
        }
    });
    connect(setColours, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onColours);
    return row;
}

// The subtitle's type, its text, and download, save and refresh.
void CDlgChildOfSubtitle::buildContent(QGridLayout* grid, int row) {
    m_textType = new QRadioButton(TemplateText("text", "文本", "文字"), this);
    m_textType->setObjectName(QStringLiteral("typeText"));
    m_pictureType = new QRadioButton(TemplateText("image", "图片", "圖片"), this);
    m_pictureType->setObjectName(QStringLiteral("typeImage"));
    // The same button chooses a font for text and a picture for image; applyType switches its
    // caption.
    m_choose = Button(this, Lang("strChoostText"), "choose");
    m_fontLabel = new QLabel(this);
    m_fontLabel->setObjectName(QStringLiteral("fontName"));
    grid->addWidget(new QLabel(TemplateText("Subtitle type:", "字幕类型：", "字幕類型："), this), row, 0);
    grid->addWidget(m_textType, row, 1);
    grid->addWidget(m_pictureType, row, 2);
    grid->addWidget(m_choose, row, 3);
    grid->addWidget(m_fontLabel, row, 4, 1, 2);
    ++row;

    m_inputLabel = new QLabel(TemplateText("input:", "输入：", "輸入："), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("subtitleText"));
    // The text and its rendered size start from the values kept in the app data.
    m_text->setPlainText(QString::fromStdString(m_appData.GetSubTitleText()));
    m_sizeLabel = new QLabel(QString::fromStdString(m_appData.GetSubTitleSize()), this);
    m_sizeLabel->setObjectName(QStringLiteral("renderedSize"));
    grid->addWidget(m_inputLabel, row, 0);
    grid->addWidget(m_text, row, 1, 2, 4);
    grid->addWidget(m_sizeLabel, row + 1, 0);
    row += 2;

    auto* download = Button(this, TemplateText("download", "下载", "下載"), "download");
    auto* save =
        Button(this, TemplateText("save subtitle settings", "保存字幕设置", "儲存字幕設定"), "saveSettings");
    auto* refresh = Button(this, TemplateText("Refresh", "刷新", "重新整理"), "refresh");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addWidget(save);
    buttons->addWidget(refresh);
    buttons->addWidget(
        new QLabel(TemplateText("(*Refresh after spell set or remap)", "（*拼接设置或重新映射后请刷新）",
                                "（*拼接設定或重新映射後請重新整理）"),
                   this));
    grid->addLayout(buttons, row, 0, 1, 6);

    connect(m_textType, &QRadioButton::clicked, this, [this] { applyType(0); });
    connect(m_pictureType, &QRadioButton::clicked, this, [this] { applyType(1); });
    connect(m_choose, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onChoose);
    connect(download, &QPushButton::clicked, this, &CDlgChildOfSubtitle::UploadSubtitle);
    connect(save, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onSave);
    connect(refresh, &QPushButton::clicked, this, &CDlgChildOfSubtitle::onRefresh);
}

void CDlgChildOfSubtitle::buildSegmentPage(QGridLayout* grid) {
    // The page needs its rectangle's right edge plus the grid's right margin; right() + 1 is the
    // rectangle's x plus its width.
    setMinimumWidth(kSegmentArea.right() + 1 + grid->contentsMargins().right());
    m_segmentPage = new CSubtitleSegmentdDlg(m_wall, m_link, m_gate, this);
    // Placed by geometry, outside the grid, so it lies over the placement rows instead of taking a
    // cell; it stays hidden until multi-segment is turned on.
    m_segmentPage->setGeometry(kSegmentArea);
    m_segmentPage->hide();
    // Controls hidden only under the segment page keep their room, so the columns below stay put.
    for (QWidget* w : std::initializer_list<QWidget*>{m_position->custom, m_showSizeLabel, m_showWidth,
                                                      m_showHeight, m_setShowSize}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Presses on the page's background reach the dialog, which moves; those on the segment page stay there.
    m_segmentPage->setAttribute(Qt::WA_NoMousePropagation);
}

int CDlgChildOfSubtitle::dpi() const {
    // A DPI that is not positive falls back to 96.
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

QFont CDlgChildOfSubtitle::textFont() const {
    // The font is rebuilt from the stored face and points at the page's DPI.
    return OverlayFont(m_face, m_points, dpi());
}

void CDlgChildOfSubtitle::showPositionEdits(bool show) {
    m_position->ShowPoint(show);
    m_setPosition->setVisible(show);
}

void CDlgChildOfSubtitle::applyType(int type) {
    m_type = type;
    // Type 0 is text and 1 picture; any other value checks neither button and sets the rest as for
    // a picture, as a stored type of 0 gives -1.
    const bool text = type == 0;
    m_textType->setChecked(text);
    m_pictureType->setChecked(type == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_backLabel, m_backColour, m_inputLabel, m_text}) {
        w->setEnabled(text);
    }
    m_choose->setText(Lang(text ? "strChoostText" : "strChoostImage"));
    m_fontLabel->setVisible(text);
    m_sizeLabel->setVisible(text);
}

void CDlgChildOfSubtitle::applyCustom(bool custom) {
    m_position->ShowCustom(custom);
    m_setPosition->setVisible(custom);
    if (custom) {
        const auto r = record();
        // An X of -1 marks a preset placement whose Y holds the preset index, so there is no point
        // to show and the edits start at (0, 0); so do they without a record.
        const bool preset = !r || r->X == -1;
        m_position->SetPoint(preset ? 0 : r->X, preset ? 0 : r->Y);
    }
}

void CDlgChildOfSubtitle::FillFromRecord(const std::optional<tagSubtitleRecord>& r) {
    // Without a record the controls keep their values and the device is not asked about
    // multi-segment.
    if (!r) {
        return;
    }
    m_filling = true;
    m_show->setChecked(r->Show != 0);
    m_position->ShowCustom(r->X != -1);
    m_setPosition->setVisible(r->X != -1);
    if (r->X == -1) {
        // In a preset placement Y carries the preset index; the size edits are then filled further
        // down.
        m_position->MarkPlace(r->Y);
    } else {
        m_position->SetPoint(r->X, r->Y);
        m_showWidth->setText(QString::number(r->Width));
        m_showHeight->setText(QString::number(r->Height));
    }
    m_transparency->setCurrentIndex(r->Transparency2);
    m_mode->setCurrentIndex(r->Mode);
    // A speed the list does not hold (the device's answer may be anything) selects nothing.
    m_speed->setCurrentIndex(r->Speed >= 1 && r->Speed <= m_speed->count() ? r->Speed - 1 : -1);

    const CSysConfManager conf;
    // The stored type is 1-based: 1 gives text, 2 picture.
    applyType(conf.GetLastSubtitleType(m_wall, m_index) - 1);
    m_face = QString::fromStdString(conf.GetLastSubtitleFontType(m_wall, m_index));
    m_points = conf.GetLastSubtitleFontSize(m_wall, m_index);
    m_fontLabel->setText(Lang("strChoostText") + ":" + m_face);

    m_textColour->SetColour(ColourOfWire(r->TextColor));
    m_backColour->SetColour(ColourOfWire(r->BackColor));
    m_slider->setValue(r->Speed);
    m_showWidth->setText(QString::number(r->Width));
    m_showHeight->setText(QString::number(r->Height));
    m_background->setCurrentIndex(r->BackTransparent == -1 ? 0 : 1);
    m_filling = false;

    const std::string key = SubtitleWallKey(m_wall);
    // Every path of the reply, a cancel included, calls Arrived, balancing this Expect.
    m_gate.Expect();
    CallLink<bool>(
        m_link.Calls(), m_calls, "GTLG",
        [key](CCommunicateManager& link) { return SubTitleCommands::CmdGTLG(link, key); },
        [this](const LinkReply<bool>& reply) {
            if (reply.Cancelled()) {
                m_gate.Arrived();
                return;
            }
            // On true the page is shown only if hidden, which also sends STLG on; a cancelled
            // reply leaves the box as it was.
            if (reply.Value()) {
                m_multiSegment->setChecked(true);
                if (m_segmentPage->isHidden()) {
                    setSegmentPage(true);
                }
            } else {
                m_multiSegment->setChecked(false);
            }
            m_gate.Arrived();
        });
}

void CDlgChildOfSubtitle::ReadAsItOpens() {
    m_segmentPage->ReadAsItOpens();
}

void CDlgChildOfSubtitle::onCustom() {
    applyCustom(m_position->custom->isChecked());
}

void CDlgChildOfSubtitle::onMultiSegment() {
    // Toggles from the page's state, so a box out of step with the page still flips the page.
    setSegmentPage(m_segmentPage->isHidden());
}

void CDlgChildOfSubtitle::setSegmentPage(bool on) {
    // The page's own visibility decides, not the check box.
    QWidget* const others[] = {m_showSizeLabel, m_showWidth, m_showHeight, m_setShowSize, m_position->custom};
    if (on) {
        m_segmentPage->show();
        // Showing the page hides the controls it covers, the position edits and the presets among
        // them.
        showPositionEdits(false);
        m_position->ShowPlaces(false);
        for (QWidget* w : others) {
            w->hide();
        }
        m_segmentShownOnce = true;
        sendSegmentDisplay(true);
        return;
    }
    m_segmentPage->hide();
    m_position->ShowPlaces(true);
    for (QWidget* w : others) {
        w->show();
    }
    // The labels come back with the edits hidden; applyCustom, called last, then applies the
    // custom box's state to them.
    m_position->xLabel->show();
    m_position->yLabel->show();
    m_position->x->hide();
    m_position->y->hide();
    sendSegmentDisplay(false);
    applyCustom(m_position->custom->isChecked());
}

void CDlgChildOfSubtitle::sendSegmentDisplay(bool on) {
    // The device's answer changes nothing here.
    const std::string key = SubtitleWallKey(m_wall);
    CallLink<bool>(
        m_link.Calls(), m_calls, "STLG",
        [key, on](CCommunicateManager& link) { return SubTitleCommands::CmdSTLG(link, key, on); },
        [](const LinkReply<bool>&) {});
}

void CDlgChildOfSubtitle::onChoose() {
    // Nothing is chosen until the page has a record.
    if (!hasRecord()) {
        return;
    }
    if (m_type == 0) {
        // The chooser starts from the current face and size; only the family and the returned
        // points are kept.
        const auto chosen = m_chooseFont(this, textFont());
        if (!chosen) {
            return;
        }
        m_face = chosen->first.family();
        m_points = chosen->second;
        m_fontLabel->setText(Lang("strChoostText") + ":" + m_face);
        return;
    }
    const QString path = m_choosePicture(this);
    if (path.isEmpty()) {
        return;
    }
    // The path is kept even when the picture then fails to load.
    m_picturePath = path;
    // Read off the GUI thread: a pipe or a stalled share chosen as the picture must not freeze the window.
    PictureRefusal refusal = PictureRefusal::None;
    const std::optional<QImage> picture = LoadPictureInBackground(path, &refusal);
    // The old bitmap is dropped first, so a failed load leaves none rather than the previous
    // picture.
    m_bitmap.reset();
    if (picture) {
        m_bitmap = BitmapOfPicture(*picture);
    } else if (const std::optional<Notice> notice = NoticeOfRefusal(refusal, {})) {
        PresentNotice(*notice);
    }
}

} // namespace quorlen
