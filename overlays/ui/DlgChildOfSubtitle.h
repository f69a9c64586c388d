#pragma once
// The page of one subtitle inside the subtitle dialog: each "set" control sends its command through the
// link's calls and, when the device accepts it, updates the subtitle's record; "download" turns a text
// (drawn with the chosen font) or a picture into a one-bit bitmap and uploads it as a background job, with
// the busy popup up until the device has answered every frame. The multi-segment page lives inside it.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "link/LinkCalls.h"
#include "model/SubtitleGroupCache.h"
#include "overlays/OneBitBitmap.h"
#include "overlays/SubtitleUpload.h"
#include "platform/BackgroundJob.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quorlen {

class CAppData;
class CReadingGate;
class CSubtitleSegmentdDlg;
class ColourButton;
class OverlayPosition;

class CDlgChildOfSubtitle : public QWidget {
    Q_OBJECT
public:
    // Seams for tests; the defaults ask the operator and measure with the font.
    using MeasureFactory = std::function<std::unique_ptr<TextMeasure>(const QFont&)>;
    // The chosen font and its size in points; nothing when cancelled.
    using FontChooser = std::function<std::optional<std::pair<QFont, int>>(QWidget*, const QFont&)>;
    // The chosen picture file; empty when cancelled.
    using PictureChooser = std::function<QString(QWidget*)>;

    // Where the segment page sits on this page: (16, 85) to (550, 220), right and bottom exclusive.
    static constexpr QRect kSegmentArea{16, 85, 550 - 16, 220 - 85};

    // The page's reads as the dialog opens count in `gate`.
    CDlgChildOfSubtitle(int wall, CCommunicateManager& link, CSubtitleGroupCache& cache, CAppData& appData,
                        CReadingGate& gate, QWidget* parent = nullptr);
    ~CDlgChildOfSubtitle() override;

    void SetSubtitleIndex(int index) { m_index = index; }
    int SubtitleIndex() const { return m_index; }
    // Shows a record and the stored font settings, then reads whether the wall shows several segments;
    // nothing for none.
    void FillFromRecord(const std::optional<tagSubtitleRecord>& record);

    // The segment page's reads as the dialog opens.
    void ReadAsItOpens();

    // The "download" button.
    void UploadSubtitle();
    // True while a download runs.
    bool Uploading() const { return m_upload.Running(); }

    void SetMeasureFactory(MeasureFactory factory) { m_measure = std::move(factory); }
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void SetPictureChooser(PictureChooser chooser) { m_choosePicture = std::move(chooser); }

    CSubtitleSegmentdDlg* SegmentPage() const { return m_segmentPage; }

private:
    void build();
    // The page's parts, row by row from `row`; each returns the row after its own.
    int buildPlacement(QGridLayout* grid);
    int buildLook(QGridLayout* grid, int row);
    void buildContent(QGridLayout* grid, int row);
    // The multi-segment page over the placement rows.
    void buildSegmentPage(QGridLayout* grid);
    void applyType(int type);
    void applyCustom(bool custom);
    void setSegmentPage(bool on);
    // STLG: the wall's subtitles shown in segments or whole.
    void sendSegmentDisplay(bool on);
    void showPositionEdits(bool show);

    // Handlers, one per control.
    void onShow();
    void onSetPosition();
    void onPreset(int preset);
    void onBackground(bool withMessage);
    void onMode(bool withMessage, bool fromSlider);
    void onTransparency();
    void onColours();
    void onShowSize();
    void onSave();
    void onRefresh();
    void onCustom();
    void onMultiSegment();
    void onChoose();
    void sendPosition(int x, int y, const QString& caption);
    // The download's end, on the GUI thread.
    void uploadDone(const SubtitleUploadRequest& request, const SubtitleUploadOutcome& outcome);

    std::optional<tagSubtitleRecord> record() const { return m_cache.GetRecord(m_wall, m_index); }
    bool hasRecord() const { return record().has_value(); }
    // The record of subtitle `index` (the one a command was sent for, whichever tab shows now).
    bool update(int index, const std::function<void(tagSubtitleRecord&)>& change) {
        return m_cache.UpdateRecord(m_wall, index, change);
    }
    QFont textFont() const;
    int dpi() const;

    int m_wall;
    int m_index = 0;
    CCommunicateManager& m_link;
    CSubtitleGroupCache& m_cache;
    CAppData& m_appData;

    int m_type = 0; // 0 text, 1 picture, −1 none
    QString m_picturePath;
    QString m_face;
    int m_points = 70;
    std::optional<OneBitBitmap> m_bitmap;
    bool m_filling = false;
    bool m_segmentShownOnce = false;

    MeasureFactory m_measure;
    FontChooser m_chooseFont;
    PictureChooser m_choosePicture;

    QCheckBox* m_show = nullptr;
    // The custom box, X and Y, and the nine presets.
    std::unique_ptr<OverlayPosition> m_position;
    QPushButton* m_setPosition = nullptr;
    QLabel* m_showSizeLabel = nullptr;
    QLineEdit* m_showWidth = nullptr;
    QLineEdit* m_showHeight = nullptr;
    QPushButton* m_setShowSize = nullptr;
    QComboBox* m_transparency = nullptr;
    QComboBox* m_background = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_speed = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_backLabel = nullptr;
    ColourButton* m_backColour = nullptr;
    ColourButton* m_textColour = nullptr;
    QRadioButton* m_textType = nullptr;
    QRadioButton* m_pictureType = nullptr;
    QPushButton* m_choose = nullptr;
    QLabel* m_fontLabel = nullptr;
    QLabel* m_inputLabel = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QCheckBox* m_multiSegment = nullptr;
    CSubtitleSegmentdDlg* m_segmentPage = nullptr;
    CReadingGate& m_gate;
    BackgroundJob m_upload{"subtitle upload"};
    // Last: replies stop before anything they touch goes.
    LinkCallReceiver m_calls;
};

} // namespace quorlen
