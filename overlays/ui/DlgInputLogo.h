#pragma once
// The station-logo dialog, one wall input at a time: the ports that take a logo; show, position, preset
// place, transparency and background each send their command at once; "apply" draws the text (or takes
// the chosen picture) and uploads it with the busy text up. The dialog stays open after an apply.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/LinkCalls.h"
#include "overlays/InputLogo.h"
#include "overlays/OneBitBitmap.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace quorlen {

class CAppData;
class CCommunicateManager;
class CInitialManager;
class CInputManager;
class ColourButton;
class OverlayPosition;

// The transparency list's texts: the English words on an English desktop, else the language pack's.
QStringList LogoTransparencyTexts(QLocale::Language language);

class CDlgInputLogo : public QDialog {
    Q_OBJECT
public:
    struct Parts {
        CCommunicateManager& link;
        CInputManager& inputs;
        CInitialManager& runner;
        CAppData& appData;
    };
    // Seams for tests; the defaults ask the operator and measure with the font.
    using MeasureFactory = std::function<std::unique_ptr<TextMeasure>(const QFont&)>;
    // The chosen font and text colour; nothing when cancelled.
    using FontChooser =
        std::function<std::optional<std::pair<QFont, QColor>>(QWidget*, const QFont&, const QColor&)>;
    // The chosen picture file; empty when cancelled.
    using PictureChooser = std::function<QString(QWidget*)>;
    // The picked point of a picture; nothing when the viewer was cancelled.
    using PointPicker = std::function<std::optional<QPoint>(QWidget*, const QString& path)>;

    explicit CDlgInputLogo(Parts parts, QWidget* parent = nullptr);
    ~CDlgInputLogo() override;

    void SetMeasureFactory(MeasureFactory factory) { m_measure = std::move(factory); }
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void SetPictureChooser(PictureChooser chooser) { m_choosePicture = std::move(chooser); }
    void SetPointPicker(PointPicker picker) { m_pickPoint = std::move(picker); }

    const std::vector<LogoPort>& Ports() const { return m_ports; }
    QFont TextFont() const { return m_font; }
    QColor TextColour() const { return m_textColour; }

    // "apply": draws or takes the logo and uploads it; the dialog stays open.
    void Apply();

private:
    void build();
    QGroupBox* buildPosition();
    void buildLogoSettings(QVBoxLayout* right);
    void fillPortList();
    void onPortSelected();
    std::optional<LogoPort> selectedPort() const;
    void applyType(int type);
    void markPlace(int place);

    void onShow();
    void onSetPosition();
    void onPlace(int place);
    void onTransparency();
    void onTransparentBack();
    void onChooseFont();
    void onChooseImage();
    void onChooseBackground();

    // Sends one change through the link's calls; its notice, if any, is told when the device answered.
    void send(const char* code, std::function<std::optional<Notice>(CCommunicateManager&)> work);
    void tell(const Notice& notice);

    Parts m_parts;
    std::vector<LogoPort> m_ports;
    int m_type = 0;  // 0 text, 1 picture
    int m_place = 1; // preset place 1 to 9
    QFont m_font;
    QColor m_textColour;
    QString m_picturePath;
    std::optional<LogoPixels> m_pixels; // until the next apply reaches the device
    bool m_filling = false;

    MeasureFactory m_measure;
    FontChooser m_chooseFont;
    PictureChooser m_choosePicture;
    PointPicker m_pickPoint;

    QListWidget* m_portList = nullptr;
    QCheckBox* m_show = nullptr;
    // The custom box, X and Y, and the preset places.
    std::unique_ptr<OverlayPosition> m_position;
    QPushButton* m_setPosition = nullptr;
    QComboBox* m_transparency = nullptr;
    QRadioButton* m_textType = nullptr;
    QRadioButton* m_pictureType = nullptr;
    QRadioButton* m_backYes = nullptr;
    QRadioButton* m_backNo = nullptr;
    QPushButton* m_chooseFontButton = nullptr;
    QPushButton* m_chooseImageButton = nullptr;
    ColourButton* m_backColour = nullptr;
    QPushButton* m_chooseBackground = nullptr;
    QLabel* m_textLabel = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_canvasSize = nullptr;
    // Last: a reply never reaches a dialog being destroyed.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
