#pragma once
// Station logos on wall inputs: which ports take one, the per-control commands that change a port's logo
// block once the device accepts them, and the apply: a text drawn on a canvas of the device's sizes or a
// picture, turned into three bytes a pixel (red, green, blue, rows from the top, width padded to 16 with
// white), then SLGT, SLGR, the WLGD upload in 384-byte exchanges and SLGZ.
//
//   const LogoText text = RenderLogoText(lines, measure, cvbs, back, fore);   // or LoadLogoPicture(path)
//   const LogoPlan plan = PlanLogo(pixels, cvbs, text.content);               // a size notice, or the sizes
//   const LogoSendResult r = UploadLogo(runner, link, {address, plan, ...}, runJob);
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/BasePort.h"
#include "overlays/OneBitBitmap.h"
#include "platform/Notice.h"

namespace quorlen {

class BackgroundJob;
class CCommunicateManager;
class CInitialManager;
class CInputManager;
class JobControl;

// The logo block's values this program uses.
enum LogoBlockValue : std::size_t {
    kLogoShown = 0,
    kLogoTransparency = 1,
    kLogoTransparentBack = 2, // 0 yes, −1 no
    kLogoX = 3,               // −1 when a preset place is used
    kLogoY = 4,               // or the preset place 1 to 9
};
using LogoBlock = std::array<std::int32_t, kPortLogoParamCount>;

inline constexpr int kLogoPresetPlaces = 9;
inline constexpr std::size_t kLogoMaxSide = 512;
// A logo's text is drawn into no more than the largest logo.
inline constexpr int kLogoTextSide = static_cast<int>(kLogoMaxSide);
inline constexpr TextBitmapLimit kLogoTextLimit{kLogoTextSide, kLogoTextSide,
                                                std::int64_t{kLogoTextSide} * kLogoTextSide};

// The texts the operator is shown.
inline constexpr const char* kLogoCaption = "台标设置";
inline constexpr const char* kLogoTooWide = "宽度太大！";
inline constexpr const char* kLogoTooHigh = "高度太大！";

// A wall input that takes a logo, as the port list shows it.
struct LogoPort {
    int index = 0; // in the wall input list
    std::int32_t address = 0;
    bool cvbs = false; // port type 0: sizes follow the analogue picture's steps
    std::string name;

    bool operator==(const LogoPort&) const = default;
};

// The wall inputs that support logos, in list order.
std::vector<LogoPort> LogoPorts(const CInputManager& inputs);

// ---- Per-control commands: nothing, or the notice of a refusal. The block changes only on acceptance ----

std::optional<Notice> SetLogoShown(CCommunicateManager& link, CInputManager& inputs, const LogoPort& port,
                                   bool shown);
// x = −1 places the logo at preset place y.
std::optional<Notice> SetLogoPosition(CCommunicateManager& link, CInputManager& inputs, const LogoPort& port,
                                      int x, int y);
std::optional<Notice> SetLogoTransparency(CCommunicateManager& link, CInputManager& inputs,
                                          const LogoPort& port, int transparency);
// SLGR; the reply is not looked at and the block stays as it is.
void SetLogoTransparentBack(CCommunicateManager& link, const LogoPort& port, bool transparentBack);

// The apply's own change of the block, made before anything is sent.
void KeepLogoTransparentBack(CInputManager& inputs, const LogoPort& port, bool transparentBack);

// ---- Sizes ----

// The canvas side for a measured text: a multiple of 16 on CVBS ports, else the smallest of 64, 128, 256
// and 512 that holds it; nothing when a non-CVBS text is longer than 512.
std::optional<int> LogoCanvasSide(int measured, bool cvbs);
// The logo side for a buffer side: a multiple of 16 on CVBS ports, else the smallest of 16 to 512
// (powers of two) that holds it; nothing above 512.
std::optional<int> LogoSide(int bufferSide, bool cvbs);

// ---- The pixels ----

struct LogoPixels {
    int width = 0; // a multiple of 16
    int height = 0;
    std::vector<unsigned char> bytes; // width × height × 3

    bool Empty() const { return bytes.empty(); }
};

// Red, green and blue of every pixel, rows from the top; columns past the image's width up to the next
// multiple of 16 are white. The alpha is dropped.
LogoPixels LogoPixelsOf(const QImage& image);

// Windows colour values (0x00BBGGRR) as the settings keep them, and the 0xRRGGBB the device takes.
QColor ColourOfColorRef(std::int32_t colorRef);
std::int32_t ColorRefOf(const QColor& colour);
std::int32_t WireColourOf(const QColor& colour);

// A text drawn for a logo: lines split at line feeds, measured as the subtitles are, drawn one under the
// other at x = 0 in `fore` on `back`.
struct LogoText {
    QImage canvas; // null when too large or nothing to draw
    QSize content; // the measured text
    std::optional<Notice> tooLarge;
    bool nothing = false; // the text draws nothing (only line feeds, or a font that measures nothing)
};
LogoText RenderLogoText(const QString& text, const TextMeasure& measure, bool cvbs, const QColor& back,
                        const QColor& fore);

// A picture chosen for a logo: its pixels, and the colour of its top-left pixel as the background.
struct LogoPicture {
    LogoPixels pixels;
    QColor background;
};
std::optional<LogoPicture> LoadLogoPicture(const QString& path);
// The same of a picture already read (off the GUI thread, see PictureFile.h); nothing when it is empty.
std::optional<LogoPicture> LogoPictureOf(const QImage& image);

// The sizes the apply sends: from the buffer, or the size notice that stops it.
struct LogoPlan {
    QSize logo;
    QSize content;
    std::optional<Notice> tooLarge;
};
// `textContent`: the measured text for a text logo; a picture's content size is its logo size.
LogoPlan PlanLogo(const LogoPixels& pixels, bool cvbs, std::optional<QSize> textContent);

// ---- The upload ----

struct LogoSend {
    std::int32_t address = 0;
    LogoPlan plan;
    const LogoPixels* pixels = nullptr;
    bool transparentBack = false;
    QColor background;
};

enum class LogoSendResult {
    Done,
    DataFailed, // SLGT or SLGR not accepted, or a WLGD frame refused or the link lost
    SizeFailed, // SLGZ not accepted
};
// What the operator is told after the apply.
Notice LogoSendNotice(LogoSendResult result);

// SLGT, SLGR, the pixels in WLGD exchanges, SLGZ; stops at the first that the device does not accept.
LogoSendResult SendLogo(CCommunicateManager& link, const LogoSend& send);

// Runs `work` on `job` and returns once it has ended; false when it never ran to its end (closing).
using LogoJobRunner = std::function<bool(BackgroundJob& job, std::function<void(JobControl&)> work)>;
// The runner's logo task shows its busy text while SendLogo runs on a worker; the text goes down once
// the device part has ended. Nothing when the job did not run.
std::optional<LogoSendResult> UploadLogo(CInitialManager& runner, CCommunicateManager& link,
                                         const LogoSend& send, const LogoJobRunner& run);

} // namespace quorlen
