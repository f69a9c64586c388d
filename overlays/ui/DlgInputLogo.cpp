/*
 * Implements the station-logo dialog: it builds the widgets, lists the ports that take a logo, and
 * loads each selected port's stored logo block into the controls. While controls are being filled,
 * the m_filling flag stops their signals from re-entering onPortSelected or sending a transparency
 * command. Show, position, preset place, transparency and transparent background each send one
 * command through send(); every worker lambda captures copies of the port and values, and any
 * notice is told once the device answers. m_pixels is filled by onChooseImage or by Apply's text
 * rendering, and Apply then uses it up. m_picturePath is set by onChooseImage and read by
 * onChooseBackground.
 */
#include "overlays/ui/DlgInputLogo.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/DeviceFolder.h"
#include "base/LangText.h"
#include "base/SysConfManager.h"
#include "link/CommunicateManager.h"
#include "model/InputManager.h"
#include "overlays/ui/OverlayPosition.h"
#include "overlays/ui/PictureLoad.h"
#include "overlays/ui/ShowImageDlg.h"
#include "platform/BackgroundJob.h"
#include "shell/AppData.h"
#include "widgets/ColourButton.h"
#include "widgets/JobLoop.h"
#include "widgets/NoticePresenter.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

// The transparency combo has three entries; a stored transparency outside 0 to 2 leaves the
// combo's current selection alone.
constexpr int kTransparencyCount = 3;
// Used when the stored weight is zero or negative.
constexpr int kDefaultWeight = 400;
constexpr int kPointsPerInch = 72;

// Rebuilds a QFont from the stored logo font. A zero height keeps Qt's default size; otherwise the
// magnitude becomes the pixel size, so the negative heights written by LogoFontOf read back as
// positive sizes.
QFont FontOf(const CAppData::LogoFont& stored) {
    QFont font(QString::fromStdString(stored.GetFaceName()));
    if (stored.lfHeight != 0) {
        // The stored height may be anything the settings file holds; the apply refuses a size beyond a logo.
        constexpr std::int64_t kFontPixelMax = 0xFFFFFF;
        // For example, a stored -24 becomes a pixel size of 24; the cap keeps the cast to int in
        // range.
        font.setPixelSize(static_cast<int>(std::min(std::abs(std::int64_t{stored.lfHeight}), kFontPixelMax)));
    }
    const int weight = stored.lfWeight > 0 ? stored.lfWeight : kDefaultWeight;
    // Clamped to 1..1000, the span QFont::Weight accepts, so a stored 5000 becomes 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(stored.lfItalic != 0);
    font.setUnderline(stored.lfUnderline != 0);
    font.setStrikeOut(stored.lfStrikeOut != 0);
    return font;
}

// The fields a Qt font has no word for stay as they were.
CAppData::LogoFont LogoFontOf(const QFont& font, CAppData::LogoFont stored, int dpi) {
    // Prefers a pixel size when the font was set in pixels. Otherwise it converts points at the
    // given dpi and rounds: 12 pt at 96 dpi gives 12*96/72 = 16, plus 0.5, which truncates to 16.
    // This is stored as -16, which FontOf turns back into pixel size 16.
    const int pixels = font.pixelSize() > 0
                           ? font.pixelSize()
                           : static_cast<int>(font.pointSizeF() * dpi / kPointsPerInch + 0.5);
    stored.lfHeight = -pixels;
    stored.lfWeight = static_cast<std::int32_t>(font.weight());
    stored.lfItalic = font.italic() ? 1 : 0;
    stored.lfUnderline = font.underline() ? 1 : 0;
    stored.lfStrikeOut = font.strikeOut() ? 1 : 0;
    stored.SetFaceName(font.family().toStdString());
    return stored;
}

// Creates the current device folder if it is missing, ignoring any error, and returns the path of
// name inside it.
QString DeviceFile(const char* name) {
    std::error_code ignored;
    const std::filesystem::path folder = CurrentDeviceFolder();
    std::filesystem::create_directories(folder, ignored);
    return QString::fromStdString((folder / name).string());
}

// An error notice under the logo caption; used for Apply's refusals.
Notice Failure(const char* text) {
    return Notice(text, kLogoCaption, MsgIcon::Error);
}

} // namespace

// The list's order matters: onTransparency sends the combo index itself as the transparency value.
QStringList LogoTransparencyTexts(QLocale::Language language) {
    if (language == QLocale::English) {
        return {QStringLiteral("nontransparent"), QStringLiteral("translucent"),
                QStringLiteral("transparent")};
    }
    return {QString::fromStdString(GetLangText("Subtitle", "strOpaque")),
            QString::fromStdString(GetLangText("Subtitle", "strTranslucent")),
            QString::fromStdString(GetLangText("Subtitle", "strTransparent"))};
}

// The four seams are installed before anything else, so the defaults are in place when the
// constructor runs and tests can replace them afterwards through the setters.
CDlgInputLogo::CDlgInputLogo(Parts parts, QWidget* parent) : QDialog(parent), m_parts(parts) {
    m_measure = [](const QFont& font) { return std::make_unique<FontTextMeasure>(font); };
    m_chooseFont = [](QWidget* owner, const QFont& font,
                      const QColor& colour) -> std::optional<std::pair<QFont, QColor>> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, owner);
        if (!ok) {
            return std::nullopt;
        }
        const QColor picked = QColorDialog::getColor(colour, owner);
        return std::pair{chosen, picked.isValid() ? picked : colour};
    };
    m_choosePicture = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), QString::fromUtf8("所有文件(*.*)"));
    };
    m_pickPoint = [](QWidget* owner, const QString& path) -> std::optional<QPoint> {
        CShowImageDlg viewer(owner);
        viewer.SetImagePath(path.toStdString());
        if (viewer.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return viewer.GetPickPoint();
    };

    build();
    fillPortList();
    // Adding the first item moves the combo from index -1 to 0 and emits currentIndexChanged; the
    // flag keeps onTransparency from sending a command for a port.
    m_filling = true;
    m_transparency->addItems(LogoTransparencyTexts(QLocale::system().language()));
    m_filling = false;
    // Called by hand because fillPortList selected row 0 while the flag was set. The port's
    // transparency can only be applied now, since setCurrentIndex on the still-empty combo would
    // have had no effect.
    onPortSelected();
    m_text->setPlainText(QString::fromStdString(m_parts.appData.GetInputLogoTextContent()));
    m_backColour->SetColour(ColourOfColorRef(CSysConfManager().GetLastInputLogoSubtitleColor()));
    m_font = FontOf(m_parts.appData.GetInputLogo());
    m_textColour = ColourOfColorRef(m_parts.appData.GetInputColor());
    // applyType(0) also runs inside onPortSelected when ports exist; calling it here sets the
    // text-type widget states even when the port list is empty.
    applyType(0);
}

CDlgInputLogo::~CDlgInputLogo() = default;

void CDlgInputLogo::build() {
    setWindowTitle(TemplateText("input single logo set ", "单路台标设置", "單路台標設定"));
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(TemplateText("input single list:", "输入信号列表：", "輸入訊號列表："), this));
    m_portList = new QListWidget(this);
    m_portList->setObjectName(QStringLiteral("ports"));
    left->addWidget(m_portList);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    m_show = new QCheckBox(TemplateText("show", "显示", "顯示"), this);
    m_show->setObjectName(QStringLiteral("show"));
    auto* showRow = new QHBoxLayout;
    showRow->addWidget(new QLabel(TemplateText("show/hide:", "显示/隐藏：", "顯示/隱藏："), this));
    showRow->addWidget(m_show);
    right->addLayout(showRow);

    right->addWidget(buildPosition());

    buildLogoSettings(right);

    m_textLabel = new QLabel(TemplateText("input text:", "输入文本：", "輸入文字："), this);
    right->addWidget(m_textLabel);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    right->addWidget(m_text);
    m_canvasSize = new QLabel(this);
    m_canvasSize->setObjectName(QStringLiteral("canvasSize"));
    right->addWidget(m_canvasSize);

    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(TemplateText("apply", "应用", "應用"), this);
    apply->setObjectName(QStringLiteral("apply"));
    apply->setDefault(true);
    auto* cancel = new QPushButton(TemplateText("cancel", "取消", "取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right);

    // A row change reloads that port's stored block into the controls.
    connect(m_portList, &QListWidget::currentRowChanged, this, [this] { onPortSelected(); });
    connect(m_show, &QCheckBox::clicked, this, [this] { onShow(); });
    connect(m_position->custom, &QCheckBox::clicked, this, [this](bool on) { m_position->ShowCustom(on); });
    connect(m_setPosition, &QPushButton::clicked, this, [this] { onSetPosition(); });
    // Fires for programmatic changes too, which is why onTransparency checks m_filling.
    connect(m_transparency, &QComboBox::currentIndexChanged, this, [this] { onTransparency(); });
    connect(m_textType, &QRadioButton::clicked, this, [this] { applyType(0); });
    connect(m_pictureType, &QRadioButton::clicked, this, [this] { applyType(1); });
    connect(m_backYes, &QRadioButton::clicked, this, [this] { onTransparentBack(); });
    connect(m_backNo, &QRadioButton::clicked, this, [this] { onTransparentBack(); });
    connect(m_chooseFontButton, &QPushButton::clicked, this, [this] { onChooseFont(); });
    connect(m_chooseImageButton, &QPushButton::clicked, this, [this] { onChooseImage(); });
    connect(m_chooseBackground, &QPushButton::clicked, this, [this] { onChooseBackground(); });
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The custom box, X and Y, the nine places and "apply", in a group of their own.
QGroupBox* CDlgInputLogo::buildPosition() {
    // Must run before buildLogoSettings, whose auto-default loop dereferences m_setPosition.
    auto* position = new QGroupBox(this);
    auto* grid = new QGridLayout(position);
    std::array<QString, OverlayPosition::kPlaces> placeTexts;
    // The places are labelled "1", "2" and so on, matching the 1-based numbers markPlace and
    // onSetPosition use.
    for (int i = 0; i < OverlayPosition::kPlaces; ++i) {
        placeTexts[static_cast<std::size_t>(i)] = QString::number(i + 1);
    }
    // The validator limits typing to integers, but an empty field still reads as 0 through toInt
    // in onSetPosition.
    const auto intEdit = [](QWidget* parent, const char* name) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new QIntValidator(edit));
        return edit;
    };
    // Clicking a preset place calls onPlace, which marks it and sends the position at once.
    m_position =
        std::make_unique<OverlayPosition>(position, OverlayPosition::Names{"custom", "x", "y", "place"},
                                          intEdit, placeTexts, [this](int place) { onPlace(place); });
    grid->addWidget(m_position->custom, 0, 0, 1, 3);
    grid->addWidget(m_position->xLabel, 1, 0);
    grid->addWidget(m_position->x, 1, 1);
    grid->addWidget(m_position->yLabel, 2, 0);
    grid->addWidget(m_position->y, 2, 1);
    for (int i = 0; i < OverlayPosition::kPlaces; ++i) {
        // Three places to a row from grid row 3: index 4 (text "5") lands at row 4, column 1.
        grid->addWidget(m_position->places[static_cast<std::size_t>(i)], 3 + i / 3, i % 3);
    }
    m_setPosition = new QPushButton(TemplateText("apply", "应用", "應用"), position);
    m_setPosition->setObjectName(QStringLiteral("setPosition"));
    m_setPosition->setAutoDefault(false);
    // Placed on row 6, below the last row of places.
    grid->addWidget(m_setPosition, 6, 0, 1, 3);
    return position;
}

// Transparency, the logo's type, its background, and the font, picture and background choosers.
void CDlgInputLogo::buildLogoSettings(QVBoxLayout* right) {
    auto* transparencyRow = new QHBoxLayout;
    transparencyRow->addWidget(new QLabel(TemplateText("transparency:", "透明度：", "透明度："), this));
    m_transparency = new QComboBox(this);
    m_transparency->setObjectName(QStringLiteral("transparency"));
    transparencyRow->addWidget(m_transparency);
    right->addLayout(transparencyRow);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(TemplateText("Type of logo:", "台标类型：", "台標類型："), this));
    auto* typeBox = new QWidget(this);
    auto* typeLayout = new QHBoxLayout(typeBox);
    m_textType = new QRadioButton(TemplateText("text format", "文本格式", "文字格式"), typeBox);
    m_pictureType = new QRadioButton(TemplateText("Image Format", "图片格式", "圖片格式"), typeBox);
    m_textType->setObjectName(QStringLiteral("textType"));
    m_pictureType->setObjectName(QStringLiteral("pictureType"));
    m_textType->setChecked(true);
    typeLayout->addWidget(m_textType);
    typeLayout->addWidget(m_pictureType);
    typeRow->addWidget(typeBox);
    right->addLayout(typeRow);

    auto* backRow = new QHBoxLayout;
    backRow->addWidget(new QLabel(TemplateText("Transparent background:", "背景透明：", "背景透明："), this));
    auto* backBox = new QWidget(this);
    auto* backLayout = new QHBoxLayout(backBox);
    m_backYes = new QRadioButton(TemplateText("yes", "是", "是"), backBox);
    m_backNo = new QRadioButton(TemplateText("no", "否", "否"), backBox);
    m_backYes->setObjectName(QStringLiteral("backYes"));
    m_backNo->setObjectName(QStringLiteral("backNo"));
    backLayout->addWidget(m_backYes);
    backLayout->addWidget(m_backNo);
    backRow->addWidget(backBox);
    right->addLayout(backRow);

    auto* chooseRow = new QHBoxLayout;
    m_chooseFontButton = new QPushButton(TemplateText("choose font", "选择字体", "選擇字型"), this);
    m_chooseFontButton->setObjectName(QStringLiteral("chooseFont"));
    m_chooseImageButton = new QPushButton(TemplateText("choose image", "选择图片", "選擇圖片"), this);
    m_chooseImageButton->setObjectName(QStringLiteral("chooseImage"));
    m_chooseBackground = new QPushButton(TemplateText("choose background", "选择背景", "選擇背景"), this);
    m_chooseBackground->setObjectName(QStringLiteral("chooseBackground"));
    // These buttons are not default, so Enter in the dialog triggers "apply" rather than a chooser
    // or the position button.
    for (QPushButton* b : {m_chooseFontButton, m_chooseImageButton, m_chooseBackground, m_setPosition}) {
        b->setAutoDefault(false);
    }
    chooseRow->addWidget(m_chooseFontButton);
    chooseRow->addWidget(m_chooseImageButton);
    chooseRow->addWidget(new QLabel(TemplateText("background color:", "背景颜色：", "背景顏色："), this));
    m_backColour = new ColourButton(this);
    m_backColour->setObjectName(QStringLiteral("backColour"));
    m_backColour->EnablePalette(); // with its "Other" entry
    chooseRow->addWidget(m_backColour);
    chooseRow->addWidget(m_chooseBackground);
    right->addLayout(chooseRow);
}

// m_ports and the list rows stay parallel: row i shows m_ports[i], and selectedPort relies on
// this.
void CDlgInputLogo::fillPortList() {
    m_ports = LogoPorts(m_parts.inputs);
    m_filling = true;
    for (const LogoPort& port : m_ports) {
        m_portList->addItem(QString::fromStdString(port.name));
    }
    if (!m_ports.empty()) {
        // Set under m_filling, so onPortSelected does not run yet; the constructor calls it once
        // the transparency combo has items.
        m_portList->setCurrentRow(0);
    }
    m_filling = false;
}

std::optional<LogoPort> CDlgInputLogo::selectedPort() const {
    const int row = m_portList->currentRow();
    // currentRow is -1 when nothing is selected or the list is empty.
    if (row < 0 || row >= static_cast<int>(m_ports.size())) {
        return std::nullopt;
    }
    return m_ports[static_cast<std::size_t>(row)];
}

// Copies the port's stored block into the controls, using a value-initialized LogoBlock when
// GetLogoParams has nothing. An X of -1 means a preset place held in Y: X -1 and Y 3 marks place 3
// and shows 0,0 in the edits, while X 100 and Y 50 checks custom and shows 100,50.
void CDlgInputLogo::onPortSelected() {
    if (m_filling) {
        return;
    }
    const std::optional<LogoPort> port = selectedPort();
    if (!port) {
        return;
    }
    const LogoBlock block = m_parts.inputs.GetLogoParams(port->index).value_or(LogoBlock{});
    m_filling = true;
    m_show->setChecked(block[kLogoShown] == 1);
    m_position->ShowCustom(block[kLogoX] != -1);
    if (block[kLogoX] == -1) {
        markPlace(block[kLogoY]);
        m_position->SetPoint(0, 0);
    } else {
        m_position->SetPoint(block[kLogoX], block[kLogoY]);
    }
    if (block[kLogoTransparency] >= 0 && block[kLogoTransparency] < kTransparencyCount) {
        m_transparency->setCurrentIndex(block[kLogoTransparency]);
    }
    // Re-applies the current type's widget states without changing the type. Next, a stored
    // transparent-background value of 0 checks "yes" and anything else checks "no".
    applyType(m_type);
    (block[kLogoTransparentBack] == 0 ? m_backYes : m_backNo)->setChecked(true);
    m_filling = false;
}

// The position group must offer exactly as many places as the device's preset places.
static_assert(kLogoPresetPlaces == OverlayPosition::kPlaces);

// m_place changes only for 1 to kLogoPresetPlaces. An out-of-range value is still passed to
// MarkPlace, but onSetPosition keeps sending the last valid place.
void CDlgInputLogo::markPlace(int place) {
    if (place >= 1 && place <= kLogoPresetPlaces) {
        m_place = place;
    }
    m_position->MarkPlace(place);
}

// Only the enabled and visible states change here. The type radio buttons are not touched, so
// their checked state is left as it was.
void CDlgInputLogo::applyType(int type) {
    m_type = type;
    const bool text = type == 0;
    m_chooseFontButton->setEnabled(text);
    m_chooseFontButton->setVisible(text);
    m_textLabel->setEnabled(text);
    m_text->setEnabled(text);
    m_chooseImageButton->setEnabled(!text);
    m_chooseImageButton->setVisible(!text);
    m_chooseBackground->setVisible(!text);
}

// The reply comes back through m_calls. Cancelled replies and work that returned no notice show
// nothing; code names the command for the link's calls.
void CDlgInputLogo::send(const char* code, std::function<std::optional<Notice>(CCommunicateManager&)> work) {
    CallLink<std::optional<Notice>>(m_parts.link.Calls(), m_calls, code, std::move(work),
                                    [this](const LinkReply<std::optional<Notice>>& reply) {
                                        if (!reply.Cancelled() && reply.Value()) {
                                            tell(*reply.Value());
                                        }
                                    });
}

// The work gets copies only: the port and the values as the operator set them; the input list keeps
// its own lock and outlives the dialog.
void CDlgInputLogo::onShow() {
    if (const auto port = selectedPort()) {
        CInputManager* inputs = &m_parts.inputs;
        const bool shown = m_show->isChecked();
        // Posts SLGE, capturing the port and the checkbox state as they were when clicked.
        send("SLGE", [inputs, port = *port, shown](CCommunicateManager& link) {
            return SetLogoShown(link, *inputs, port, shown);
        });
    }
}

void CDlgInputLogo::onSetPosition() {
    const auto port = selectedPort();
    if (!port) {
        return;
    }
    // Mirrors the block encoding read in onPortSelected: custom sends the edits' numbers,
    // otherwise X is -1 and Y is the place, so preset 7 sends (-1, 7).
    const bool custom = m_position->custom->isChecked();
    const int x = custom ? m_position->x->text().toInt() : -1;
    const int y = custom ? m_position->y->text().toInt() : m_place;
    CInputManager* inputs = &m_parts.inputs;
    send("SLGP", [inputs, port = *port, x, y](CCommunicateManager& link) {
        return SetLogoPosition(link, *inputs, port, x, y);
    });
}

void CDlgInputLogo::onPlace(int place) {
    markPlace(place);
    onSetPosition();
}

void CDlgInputLogo::onTransparency() {
    const auto port = selectedPort();
    // Skipped while controls are being filled, with no port, or when the combo has no selection
    // (index -1).
    if (m_filling || !port || m_transparency->currentIndex() < 0) {
        return;
    }
    CInputManager* inputs = &m_parts.inputs;
    const int transparency = m_transparency->currentIndex();
    send("SLGB", [inputs, port = *port, transparency](CCommunicateManager& link) {
        return SetLogoTransparency(link, *inputs, port, transparency);
    });
}

void CDlgInputLogo::onTransparentBack() {
    if (const auto port = selectedPort()) {
        const bool transparentBack = m_backYes->isChecked();
        // Sends SLGR; its work always returns no notice, so send shows nothing for it. Apply
        // records the same choice separately through KeepLogoTransparentBack.
        send("SLGR", [port = *port, transparentBack](CCommunicateManager& link) {
            SetLogoTransparentBack(link, port, transparentBack);
            return std::optional<Notice>();
        });
    }
}

void CDlgInputLogo::onChooseFont() {
    // A cancelled font chooser changes nothing. With the default chooser, cancelling only the
    // colour dialog keeps the old colour.
    const auto chosen = m_chooseFont(this, m_font, m_textColour);
    if (!chosen) {
        return;
    }
    m_font = chosen->first;
    m_textColour = chosen->second;
    // Merged into the stored record, so fields Qt has no word for survive; points become pixels at
    // the widget's logical vertical DPI.
    m_parts.appData.SetInputLogo(LogoFontOf(m_font, m_parts.appData.GetInputLogo(), logicalDpiY()));
    m_parts.appData.SetInputColor(ColorRefOf(m_textColour));
}

void CDlgInputLogo::onChooseImage() {
    const QString path = m_choosePicture(this);
    if (path.isEmpty()) {
        return;
    }
    // Read off the GUI thread: a pipe or a stalled share chosen as the picture must not freeze the window.
    PictureRefusal refusal = PictureRefusal::None;
    // Fills refusal with the reason when the loader turns the file down. If it gives none, or the
    // picture does not convert, a generic warning is shown instead.
    const std::optional<QImage> image = LoadPictureInBackground(path, &refusal);
    const std::optional<LogoPicture> picture = image ? LogoPictureOf(*image) : std::nullopt;
    if (!picture) {
        tell(NoticeOfRefusal(refusal, kLogoCaption)
                 .value_or(Notice("图片打开失败！", kLogoCaption, MsgIcon::Warning)));
        return;
    }
    // Reached only on success; a failed choice keeps the previous path and pixels.
    m_picturePath = path;
    m_pixels = picture->pixels;
    // The background colour is replaced with the one taken from the picture.
    m_backColour->SetColour(picture->background);
}

void CDlgInputLogo::onChooseBackground() {
    // A point can only be picked from a chosen picture, so it warns and stops when none is chosen.
    if (m_picturePath.isEmpty()) {
        tell(Notice("no select image!", {}, MsgIcon::Warning));
        return;
    }
    const std::optional<QPoint> point = m_pickPoint(this, m_picturePath);
    if (!point) {
        return;
    }
    // A point outside the picture (Enter picks none) keeps the colour.
    if (const std::optional<QRgb> pixel = ReadPicturePixelInBackground(m_picturePath, *point)) {
        m_backColour->SetColour(QColor(qRed(*pixel), qGreen(*pixel), qBlue(*pixel)));
    }
}

// The background colour and the text are saved first, so they persist even when there is no port
// or a later check refuses the apply.
void CDlgInputLogo::Apply() {
    CSysConfManager().SetLastInputLogoSubtitleColor(ColorRefOf(m_backColour->Colour()));
    const QString text = m_text->toPlainText();
    m_parts.appData.SetInputLogoTextContent(text.toStdString());
    const std::optional<LogoPort> port = selectedPort();
    if (!port) {
        return;
    }
    const bool transparentBack = m_backYes->isChecked();
    // Recorded before the type checks, so the choice is kept even when the logo is then refused.
    KeepLogoTransparentBack(m_parts.inputs, *port, transparentBack);

    std::optional<QSize> content;
    // Text logos are rendered here and replace m_pixels. Picture logos use the pixels left by
    // onChooseImage, and content stays empty for them.
    if (m_type == 0) {
        if (m_font.family().isEmpty()) {
            tell(Failure("请先选择字体!"));
            return;
        }
        if (text.isEmpty()) {
            tell(Failure("请先输入文本!"));
            return;
        }
        const std::unique_ptr<TextMeasure> measure = m_measure(m_font);
        const LogoText logo =
            RenderLogoText(text, *measure, port->cvbs, m_backColour->Colour(), m_textColour);
        if (logo.tooLarge) {
            tell(*logo.tooLarge);
            return;
        }
        // Text that renders to nothing gets the same message as empty text.
        if (logo.nothing) {
            tell(Failure("请先输入文本!"));
            return;
        }
        m_canvasSize->setText(
            QString::fromUtf8("宽:%1, 高:%2").arg(logo.canvas.width()).arg(logo.canvas.height()));
        m_pixels = LogoPixelsOf(logo.canvas);
        // A copy of the rendered text is saved beside the device's files, overwriting the previous
        // one.
        if (!logo.canvas.isNull()) {
            logo.canvas.save(DeviceFile("LastInputLogoText.bmp"), "BMP");
        }
        content = logo.content;
    }
    if (!m_pixels || m_pixels->Empty()) {
        tell(Failure("请先输入图片或文本!"));
        return;
    }
    // The plan is checked against the port's cvbs flag and, for text, the content size; a refusal
    // arrives as a ready notice.
    const LogoPlan plan = PlanLogo(*m_pixels, port->cvbs, content);
    if (plan.tooLarge) {
        tell(*plan.tooLarge);
        return;
    }
    // The buffer serves this one attempt: a picture must be chosen again for the next.
    const LogoPixels pixels = std::move(*m_pixels);
    m_pixels.reset();
    // The job runs while events are still processed, so the dialog keeps painting; no result means
    // no notice is shown.
    const std::optional<LogoSendResult> result =
        UploadLogo(m_parts.runner, m_parts.link,
                   LogoSend{port->address, plan, &pixels, transparentBack, m_backColour->Colour()},
                   [](BackgroundJob& job, std::function<void(JobControl&)> work) {
                       return RunJobWhileHandlingEvents(job, std::move(work));
                   });
    if (result) {
        tell(LogoSendNotice(*result));
    }
}

// Every notice from this dialog goes through PresentNotice.
void CDlgInputLogo::tell(const Notice& notice) {
    PresentNotice(notice);
}

} // namespace quorlen
