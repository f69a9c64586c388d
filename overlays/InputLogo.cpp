/*
 * Turns a text or a picture into the pixel buffer and the sizes an input port's logo takes, sends
 * the logo to the device and keeps the input manager's cached logo parameters in step. Text is
 * measured and then drawn onto a canvas whose sides come from fixed tables, or from 16-pixel steps
 * for CVBS ports. Pictures become an RGB buffer whose rows are padded to a multiple of 16 pixels.
 * PlanLogo picks the logo size, and SendLogo sends the size, background, data and buffer-size
 * requests in that order. UploadLogo runs SendLogo as a background job, with the runner's busy
 * state set around it.
 */
#include "overlays/InputLogo.h"

#include <QPainter>
#include <algorithm>
#include <memory>

#include "link/CommunicateManager.h"
#include "link/LinkStatus.h"
#include "link/ResourceUtils.h"
#include "model/InitialManager.h"
#include "model/InputManager.h"
#include "overlays/OneBitBitmap.h"
#include "overlays/PictureFile.h"
#include "platform/BackgroundJob.h"

namespace quorlen {

namespace {

// Port type 0 marks a CVBS port; its sides step by 16 instead of using the tables below.
constexpr int kCvbsType = 0;
constexpr int kCvbsStep = 16;
constexpr int kBufferStep = 16;
// Both tables are ascending, which SmallestHolding relies on to return the first side at least as
// large as the value.
constexpr int kCanvasSides[] = {64, 128, 256, 512};
constexpr int kLogoSides[] = {16, 32, 64, 128, 256, 512};

// A negative value counts as 0 before it is aligned to the step.
int StepUp(int value, int step) {
    return static_cast<int>(
        AlignUp(static_cast<std::size_t>(std::max(value, 0)), static_cast<std::size_t>(step)));
}

// For example, 100 in kCanvasSides gives 128, while 600 gives nothing because no side holds it.
template <std::size_t N> std::optional<int> SmallestHolding(const int (&sides)[N], int value) {
    for (const int side : sides) {
        if (value <= side) {
            return side;
        }
    }
    return std::nullopt;
}

Notice Refusal(const char* text) {
    return Notice(text, kLogoCaption, MsgIcon::Warning);
}

// Changes the port's block after the device accepted a change.
void UpdateBlock(CInputManager& inputs, const LogoPort& port, const std::function<void(LogoBlock&)>& change) {
    // Without cached parameters for the port the change is dropped, although the device has
    // already taken it.
    std::optional<LogoBlock> block = inputs.GetLogoParams(port.index);
    if (!block) {
        return;
    }
    change(*block);
    inputs.SetLogoParams(port.index, *block);
}

// Too wide is told before too high.
std::optional<Notice> SizeNotice(bool wide, bool high) {
    if (wide) {
        return Notice(kLogoTooWide, {}, MsgIcon::Warning);
    }
    if (high) {
        return Notice(kLogoTooHigh, {}, MsgIcon::Warning);
    }
    return std::nullopt;
}

} // namespace

// Only ports whose logo support flag is non-zero are listed. The index is the position in the
// input list, and a port without a name gets an empty one.
std::vector<LogoPort> LogoPorts(const CInputManager& inputs) {
    std::vector<LogoPort> ports;
    for (int i = 0; i < inputs.GetPortCount(); ++i) {
        if (inputs.GetLogoSupported(i) == 0) {
            continue;
        }
        ports.push_back(LogoPort{i, inputs.GetPortAddress(i), inputs.GetPortType(i) == kCvbsType,
                                 inputs.GetPortName(i).value_or(std::string())});
    }
    return ports;
}

std::optional<Notice> SetLogoShown(CCommunicateManager& link, CInputManager& inputs, const LogoPort& port,
                                   bool shown) {
    // The device is asked first; the cached block changes only when the reply is not a failure, so
    // a refusal leaves it as it was.
    if (IsFailedResult(link.CmdSLGE(static_cast<std::uint32_t>(port.address), kPrefixInput, shown ? 1 : 0))) {
        return Refusal("设置台标使能失败！");
    }
    UpdateBlock(inputs, port, [shown](LogoBlock& b) { b[kLogoShown] = shown ? 1 : 0; });
    return std::nullopt;
}

std::optional<Notice> SetLogoPosition(CCommunicateManager& link, CInputManager& inputs, const LogoPort& port,
                                      int x, int y) {
    if (IsFailedResult(link.CmdSLGP(static_cast<std::uint32_t>(port.address), kPrefixInput, x, y))) {
        return Refusal("设置台标位置失败！");
    }
    UpdateBlock(inputs, port, [x, y](LogoBlock& b) {
        b[kLogoX] = x;
        b[kLogoY] = y;
    });
    return std::nullopt;
}

std::optional<Notice> SetLogoTransparency(CCommunicateManager& link, CInputManager& inputs,
                                          const LogoPort& port, int transparency) {
    if (IsFailedResult(link.CmdSLGB(static_cast<std::uint32_t>(port.address), kPrefixInput, transparency))) {
        return Refusal("设置台标透明度失败！");
    }
    UpdateBlock(inputs, port, [transparency](LogoBlock& b) { b[kLogoTransparency] = transparency; });
    return std::nullopt;
}

// Only the device is told, and its reply is dropped; KeepLogoTransparentBack updates the cache
// separately.
void SetLogoTransparentBack(CCommunicateManager& link, const LogoPort& port, bool transparentBack) {
    (void)link.CmdSLGR(port.address, transparentBack);
}

void KeepLogoTransparentBack(CInputManager& inputs, const LogoPort& port, bool transparentBack) {
    // The cached form stores a transparent background as 0 and an opaque one as -1.
    UpdateBlock(inputs, port,
                [transparentBack](LogoBlock& b) { b[kLogoTransparentBack] = transparentBack ? 0 : -1; });
}

std::optional<int> CvbsSide(int measured) {
    // Capping the measure at kLogoMaxSide + 1 before stepping means any measure over the limit
    // steps to a side beyond it and is refused.
    const int side = StepUp(std::min(measured, static_cast<int>(kLogoMaxSide) + 1), kCvbsStep);
    return side <= static_cast<int>(kLogoMaxSide) ? std::optional(side) : std::nullopt;
}

std::optional<int> LogoCanvasSide(int measured, bool cvbs) {
    return cvbs ? CvbsSide(measured) : SmallestHolding(kCanvasSides, measured);
}

std::optional<int> LogoSide(int bufferSide, bool cvbs) {
    return cvbs ? CvbsSide(bufferSide) : SmallestHolding(kLogoSides, bufferSide);
}

LogoPixels LogoPixelsOf(const QImage& image) {
    LogoPixels pixels;
    // A null or empty image gives the default, empty LogoPixels.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return pixels;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Rows are widened to a multiple of 16 pixels; the height is kept as it is.
    pixels.width = StepUp(argb.width(), kBufferStep);
    pixels.height = argb.height();
    // Every byte starts at 0xFF, so the padding columns come out white; pixels are written as red,
    // green, blue.
    pixels.bytes.assign(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 3,
                        0xFF);
    auto out = pixels.bytes.begin();
    for (int y = 0; y < pixels.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            *out++ = static_cast<unsigned char>(qRed(line[x]));
            *out++ = static_cast<unsigned char>(qGreen(line[x]));
            *out++ = static_cast<unsigned char>(qBlue(line[x]));
        }
        out += static_cast<std::ptrdiff_t>(pixels.width - argb.width()) * 3; // the padding stays white
    }
    return pixels;
}

QColor ColourOfColorRef(std::int32_t colorRef) {
    const auto v = static_cast<std::uint32_t>(colorRef);
    // This layout keeps red in the low byte and blue in bits 16 to 23, so 0x00FF0000 gives blue
    // 255.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t ColorRefOf(const QColor& colour) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(colour.blue()) << 16) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     static_cast<std::uint32_t>(colour.red()));
}

std::int32_t WireColourOf(const QColor& colour) {
    // The device's layout is the reverse of ColorRefOf: red 255 alone gives 0xFF0000 here and
    // 0x0000FF there.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(colour.red()) << 16) |
                                     (static_cast<std::uint32_t>(colour.green()) << 8) |
                                     static_cast<std::uint32_t>(colour.blue()));
}

LogoText RenderLogoText(const QString& text, const TextMeasure& measure, bool cvbs, const QColor& back,
                        const QColor& fore) {
    LogoText logo;
    // No logo is larger than the device takes, a CVBS port's included: a font or a text that cannot fit
    // is refused before it is measured or drawn.
    const QFont font = measure.Font();
    // Only a pixel-sized font is checked here; a point-sized one reports pixelSize -1 and goes on
    // to the text measure.
    if (font.pixelSize() > 0 && !kLogoTextLimit.FontFits(font.pixelSize())) {
        logo.tooLarge = SizeNotice(false, true);
        return logo;
    }
    const TextPlan plan = PlanText(text, measure, kLogoTextLimit);
    const TextExtent& extent = plan.extent;
    logo.content = QSize(extent.width, extent.height);
    if (plan.fit == TextFit::Nothing) {
        logo.nothing = true;
        return logo;
    }
    if (plan.fit == TextFit::TooLarge) {
        // A text that is too large is reported as too wide when its width passes the limit, and
        // otherwise as too high.
        const bool wide = extent.width > kLogoTextLimit.maxWidth;
        logo.tooLarge = SizeNotice(wide, !wide);
        return logo;
    }
    // Each side is then fitted separately, and SizeNotice reports the width before the height when
    // both fail.
    const std::optional<int> width = LogoCanvasSide(extent.width, cvbs);
    const std::optional<int> height = LogoCanvasSide(extent.height, cvbs);
    logo.tooLarge = SizeNotice(!width, !height);
    if (logo.tooLarge) {
        return logo;
    }
    const QStringList& lines = plan.lines;
    // The canvas is filled with the background colour, and each planned line is drawn lineHeight
    // below the one before, left-aligned, with an opaque background.
    logo.canvas = QImage(*width, *height, QImage::Format_RGB32);
    logo.canvas.fill(back);
    QPainter painter(&logo.canvas);
    painter.setFont(measure.Font());
    painter.setPen(fore);
    painter.setBackground(back);
    painter.setBackgroundMode(Qt::OpaqueMode);
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(0, i * extent.lineHeight, *width, extent.lineHeight),
                         Qt::AlignLeft | Qt::AlignTop, lines[i]);
    }
    return logo;
}

std::optional<LogoPicture> LoadLogoPicture(const QString& path) {
    const std::optional<QImage> image = ReadPictureFile(path.toStdString());
    return image ? LogoPictureOf(*image) : std::nullopt;
}

std::optional<LogoPicture> LogoPictureOf(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return std::nullopt;
    }
    LogoPicture picture;
    picture.pixels = LogoPixelsOf(image);
    // The colour of the top-left pixel, without its alpha, is taken as the logo's background.
    const QRgb corner = image.pixel(0, 0);
    picture.background = QColor(qRed(corner), qGreen(corner), qBlue(corner));
    return picture;
}

LogoPlan PlanLogo(const LogoPixels& pixels, bool cvbs, std::optional<QSize> textContent) {
    LogoPlan plan;
    // The sides are chosen from the padded buffer size, not from the image size.
    const std::optional<int> width = LogoSide(pixels.width, cvbs);
    const std::optional<int> height = LogoSide(pixels.height, cvbs);
    plan.tooLarge = SizeNotice(!width, !height);
    if (plan.tooLarge) {
        return plan;
    }
    plan.logo = QSize(*width, *height);
    // A picture logo has no separate text content, so its content size equals the logo size.
    plan.content = textContent.value_or(plan.logo);
    return plan;
}

// SizeFailed, and any value not listed, fall through to the size-failure notice.
Notice LogoSendNotice(LogoSendResult result) {
    switch (result) {
    case LogoSendResult::Done:
        return Notice("设置台标成功!", kLogoCaption);
    case LogoSendResult::DataFailed:
        return Notice("设置台标数据失败!", kLogoCaption, MsgIcon::Error);
    case LogoSendResult::SizeFailed:
        break;
    }
    return Notice("设置台标大小失败!", kLogoCaption, MsgIcon::Error);
}

LogoSendResult SendLogo(CCommunicateManager& link, const LogoSend& send) {
    const LogoPlan& plan = send.plan;
    // The device's word on the size and the background is taken: a refusal leaves no logo to upload.
    if (!link.CmdSLGT(send.address, plan.logo.width(), plan.logo.height(), plan.content.width(),
                      plan.content.height(), WireColourOf(send.background)) ||
        !link.CmdSLGR(send.address, send.transparentBack)) {
        // A refusal of either the size request or the background request reports DataFailed, not
        // SizeFailed.
        return LogoSendResult::DataFailed;
    }
    const auto unit = static_cast<std::uint32_t>(send.address);
    const std::vector<unsigned char> none;
    // Without pixels, an empty buffer is written and the size request below carries 0 × 0.
    const std::vector<unsigned char>& bytes = send.pixels != nullptr ? send.pixels->bytes : none;
    if (!IsAccepted(link.CmdWLGD(unit, kPrefixInput, bytes))) {
        return LogoSendResult::DataFailed;
    }
    const int width = send.pixels != nullptr ? send.pixels->width : 0;
    const int height = send.pixels != nullptr ? send.pixels->height : 0;
    // The size sent last is the padded buffer's, while the first request carried the planned logo
    // and content sizes.
    if (IsFailedResult(link.CmdSLGZ(unit, kPrefixInput, width, height))) {
        return LogoSendResult::SizeFailed;
    }
    return LogoSendResult::Done;
}

std::optional<LogoSendResult> UploadLogo(CInitialManager& runner, CCommunicateManager& link,
                                         const LogoSend& send, const LogoJobRunner& run) {
    // The runner's task keeps its busy text up while the busy code is set and ends itself once it drops.
    runner.SetTask(CInitialManager::kTaskLogo);
    // Busy is set before the job starts and is cleared by the job itself, or here when run reports
    // that it did not run.
    runner.SetBusyOperation(1);
    runner.RunTask(false);
    // A quit abandons the job: it owns its copy of the pixels and its result.
    auto pixels = send.pixels != nullptr ? std::make_shared<const LogoPixels>(*send.pixels) : nullptr;
    LogoSend own = send;
    own.pixels = pixels.get();
    // The result lives in shared storage that the job writes; if run returns true without the job
    // having set it, the caller gets nothing.
    auto result = std::make_shared<std::optional<LogoSendResult>>();
    BackgroundJob job("logo upload");
    const bool ran = run(job, [&runner, &link, own, pixels, result](JobControl&) {
        *result = SendLogo(link, own);
        runner.SetBusyOperation(0);
    });
    if (!ran) {
        runner.SetBusyOperation(0);
        return std::nullopt;
    }
    return *result;
}

} // namespace quorlen
