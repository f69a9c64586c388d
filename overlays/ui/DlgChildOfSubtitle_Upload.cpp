// The "download" button: the text drawn with the chosen font (or the chosen picture) as a one-bit bitmap,
// sent as STLT, WTLD, STLZ and STLC by a background job, with the busy popup up until the device has
// answered every frame; Escape on it gives up.
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "overlays/SubtitleUpload.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/SubtitleMessages.h"
#include "shell/AppData.h"
#include "shell/ResourceStrings.h"
#include "widgets/ColourButton.h"
#include "widgets/TemplateText.h"

namespace quorlen {

namespace {

void Fail(const QString& text) {
    ShowSubtitleBox(text, QString(), MsgIcon::Error);
}

QString DeviceFile(const char* name) {
    std::error_code ignored;
    const std::filesystem::path folder = CurrentDeviceFolder();
    std::filesystem::create_directories(folder, ignored);
    return QString::fromStdString((folder / name).string());
}

QString TooLargeText(const TextBitmapLimit& limit) {
    return TemplateText("The text does not fit a subtitle of at most %1 × %2 pixels: use fewer characters or "
                        "a smaller font.",
                        "文本超出字幕的最大尺寸 %1 × %2 像素，请减少文字或减小字号。",
                        "文字超出字幕的最大尺寸 %1 × %2 像素，請減少文字或縮小字型。")
        .arg(limit.maxWidth)
        .arg(limit.maxHeight);
}

std::int32_t WireOf(const QColor& colour) {
    return WireColour(colour.red(), colour.green(), colour.blue());
}

} // namespace

void CDlgChildOfSubtitle::UploadSubtitle() {
    QColor textColour = m_textColour->Colour();
    QColor backColour;
    const QString text = m_text->toPlainText();
    m_appData.SetSubTitleText(text.toStdString());

    int textWidth = 0;
    int textHeight = 0;
    if (m_type == 0) {
        if (m_face.isEmpty()) {
            Fail(QString::fromStdString(GetResourceString(127)));
            return;
        }
        if (text.isEmpty()) {
            Fail(QString::fromStdString(GetResourceString(129)));
            return;
        }
        m_bitmap.reset();
        // Checked before anything is measured or drawn: the font size comes from the settings file and the
        // text from the operator, and either could ask for gigabytes.
        const TextBitmapLimit& limit = kSubtitleTextLimit;
        if (!limit.FontFits(OverlayPixelSize(m_points, dpi()))) {
            Fail(TooLargeText(limit));
            return;
        }
        const auto measure = m_measure(textFont());
        const TextPlan plan = PlanText(text, *measure, limit);
        if (plan.fit == TextFit::TooLarge) {
            Fail(TooLargeText(limit));
            return;
        }
        if (plan.fit == TextFit::Nothing) {
            Fail(QString::fromStdString(GetResourceString(129)));
            return;
        }
        const TextCanvas canvas = RenderTextCanvas(plan, *measure);
        if (!canvas.image.isNull()) {
            textWidth = canvas.image.width();
            textHeight = canvas.image.height();
            const QString size = QStringLiteral("%1x%2").arg(textWidth).arg(textHeight);
            m_sizeLabel->setText(size);
            m_appData.SetSubTitleSize(size.toStdString());
            m_bitmap = BitmapOfCanvas(canvas.image);
            canvas.image.save(DeviceFile("LastSubtitleOfText.bmp"), "BMP");
        }
        backColour = m_backColour->Colour();
    } else {
        if (!m_picturePath.isEmpty()) {
            const QString copy = DeviceFile("LastSubtitleOfPic.bmp");
            QFile::remove(copy);
            QFile::copy(m_picturePath, copy);
        }
        backColour = Qt::black;
        textColour = Qt::white;
    }
    if (!m_bitmap || m_bitmap->Empty()) {
        Fail(QString::fromStdString(GetResourceString(127)));
        return;
    }

    // The bitmap serves this one attempt: a picture must be chosen again for the next.
    auto bitmap = std::make_shared<const OneBitBitmap>(std::move(*m_bitmap));
    m_bitmap.reset();
    const SubtitleUploadRequest request{.wall = m_wall,
                                        .index = m_index,
                                        .bitmap = bitmap.get(),
                                        .text = m_type == 0,
                                        .textWidth = textWidth,
                                        .textHeight = textHeight,
                                        .backColour = WireOf(backColour),
                                        .textColour = WireOf(textColour)};
    CCommunicateManager& link = m_link;
    m_upload.SetPopup(GetResourceString(131));
    const bool started = m_upload.Start<SubtitleUploadOutcome>(
        [&link, request, bitmap](JobControl& job) {
            return RunSubtitleUpload(link, request, UploadControlOfJob(job, link.SendQueue()));
        },
        [page = QPointer<CDlgChildOfSubtitle>(this), request](SubtitleUploadOutcome outcome) {
            if (page) {
                page->uploadDone(request, outcome);
            }
        });
    if (!started) {
        return;
    }
    // The popup's modal loop runs from the event loop, so this click returns at once.
    QTimer::singleShot(0, this, [this] { m_upload.ShowPopup(); });
}

void CDlgChildOfSubtitle::uploadDone(const SubtitleUploadRequest& request,
                                     const SubtitleUploadOutcome& outcome) {
    switch (outcome.step) {
    case SubtitleUpload::Step::Queued:
        break;
    case SubtitleUpload::Step::Size:
    case SubtitleUpload::Step::Bitmap:
        Fail(QStringLiteral("Set Fail!"));
        return;
    case SubtitleUpload::Step::Zoom:
        Fail(QStringLiteral("Set Error!"));
        return;
    case SubtitleUpload::Step::Colours:
        Fail(QStringLiteral("Set error!"));
        return;
    }
    if (!outcome.queued) {
        Fail(QStringLiteral("Set Fail!")); // Escape before anything went out
        return;
    }
    // Every frame went out: the record and the settings follow, whatever the device answers.
    update(request.index, [&request](tagSubtitleRecord& r) {
        r.BackColor = request.backColour;
        r.TextColor = request.textColour;
    });
    CSysConfManager conf;
    conf.SetLastSubtitleType(m_wall, request.index, m_type + 1);
    conf.SetLastSubtitleFontType(m_wall, request.index, m_face.toStdString());
    conf.SetLastSubtitleFontSize(m_wall, request.index, m_points);
    if (outcome.confirmed) {
        ShowSubtitleBox(QString::fromStdString(GetResourceString(126)), QString(), MsgIcon::None);
    } else {
        Fail(QStringLiteral("Set Fail!"));
    }
}

} // namespace quorlen
