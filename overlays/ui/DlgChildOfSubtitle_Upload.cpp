// The "download" button: the text drawn with the chosen font (or the chosen picture) as a one-bit bitmap,
// sent as STLT, WTLD, STLZ and STLC, then the busy popup until the device has answered every frame.
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "base/DeviceFolder.h"
#include "base/SysConfManager.h"
#include "overlays/SubtitleUpload.h"
#include "overlays/ui/DlgChildOfSubtitle.h"
#include "overlays/ui/SubtitleMessages.h"
#include "platform/BusyPopup.h"
#include "shell/AppData.h"
#include "shell/ResourceStrings.h"
#include "widgets/ColourButton.h"
#include "widgets/TemplateText.h"

#include <QLabel>

namespace quorlen {

namespace {

constexpr int kPollMs = 10;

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
    const OneBitBitmap bitmap = std::move(*m_bitmap);
    m_bitmap.reset();
    SubtitleUpload upload(m_link, m_link.SendQueue());
    SubtitleUploadRequest request{.wall = m_wall,
                                  .index = m_index,
                                  .bitmap = &bitmap,
                                  .text = m_type == 0,
                                  .textWidth = textWidth,
                                  .textHeight = textHeight,
                                  .backColour = WireOf(backColour),
                                  .textColour = WireOf(textColour)};
    switch (upload.Send(request)) {
    case SubtitleUpload::Step::Queued:
        break;
    case SubtitleUpload::Step::Size:
    case SubtitleUpload::Step::Bitmap:
        upload.Cancel();
        Fail(QStringLiteral("Set Fail!"));
        return;
    case SubtitleUpload::Step::Zoom:
        upload.Cancel();
        Fail(QStringLiteral("Set Error!"));
        return;
    case SubtitleUpload::Step::Colours:
        upload.Cancel();
        Fail(QStringLiteral("Set error!"));
        return;
    }

    update([&request](tagSubtitleRecord& r) {
        r.BackColor = request.backColour;
        r.TextColor = request.textColour;
    });
    CSysConfManager conf;
    conf.SetLastSubtitleType(m_wall, m_index, m_type + 1);
    conf.SetLastSubtitleFontType(m_wall, m_index, m_face.toStdString());
    conf.SetLastSubtitleFontSize(m_wall, m_index, m_points);

    // The popup's modal loop runs this timer: once every frame is answered, the popup closes.
    const std::shared_ptr<BusyPopup> popup = GetBusyPopup();
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (upload.State().Done() && popup->IsBusyDialogVisible()) {
            poll.stop();
            popup->ShowBusyDialog(false, std::string());
        }
    });
    poll.start();
    const bool closedByProgram = popup->ShowBusyDialog(true, GetResourceString(131));
    poll.stop();
    if (!closedByProgram) {
        upload.Cancel();
        Fail(QStringLiteral("Set Fail!"));
        return;
    }
    if (upload.State().Confirmed()) {
        ShowSubtitleBox(QString::fromStdString(GetResourceString(126)), QString(), MsgIcon::None);
    } else {
        Fail(QStringLiteral("Set Fail!"));
    }
}

} // namespace quorlen
