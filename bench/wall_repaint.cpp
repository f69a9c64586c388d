// Repaint of the wall canvas: a 4 x 4 wall carrying 128 windows painted into a 1920 x 1080 image by the
// real view, next to a plain QPainter loop drawing the same picture (checked pixel for pixel before
// anything is timed), and one drag move through the view's input and update path. Run on the offscreen
// platform. All of them paint on the benchmark's (GUI) thread, as the view does. The ratios asked of
// the view are printed at the end: the view against the plain painter, a drag move against a full
// repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/LangText.h"
#include "model/OutputManager.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "shell/AppContext.h"
#include "shell/ResourceStrings.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"
#include "widgets/EventLoop.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Nothing goes to a device: the benchmark measures painting only.
class NoDevice : public WallWindowLink {
public:
    void OpenAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
    void MoveAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
    void SizeAsync(int, int, std::int32_t, int, int, int, int, Answer answer) override { answer(0); }
};

class NoReads : public WallJobLink {
public:
    int ReadCut(int, int, int&, int&, int&, int&) override { return 0; }
};

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
    std::shared_ptr<WallSourceInfo> sources = std::make_shared<WallSourceInfo>();
    WallViewModel model{std::make_shared<NoDevice>(), sources, std::make_shared<WallPreviewHooks>(),
                        std::make_shared<NoReads>()};
    std::unique_ptr<CGridView> view;

    Scene() {
        tagSpliceModel layout;
        layout.nTotalWidth = 7680;
        layout.nTotalHeight = 4320;
        std::vector<tagScreenInfo> screens;
        for (int i = 0; i < 16; ++i) {
            const int x = (i % 4) * 1920;
            const int y = (i / 4) * 1080;
            screens.push_back({i + 1, i + 1, x, y, x + 1919, y + 1079, 0});
        }
        model.BuildWallScreens(screens, layout, 0);
        std::vector<std::int32_t> values;
        for (int i = 0; i < 128; ++i) {
            const int x = (i % 16) * 460 + 20;
            const int y = (i / 16) * 520 + 40;
            values.insert(values.end(), {1, i + 1, i % 16 + 1, i + 1, 0, x, y, x + 699, y + 499});
        }
        model.LoadWindowList(values, 0);
        view = std::make_unique<CGridView>(model, nullptr, CanvasPartsOf(ContextBinding<AppContext>::Get()));
        view->resize(kWidth + 2, kHeight + 2);
        view->show();
        QApplication::processEvents();
        view->viewport()->resize(kWidth, kHeight);
        view->SyncFromModel();
        view->ZoomToFit();
    }
};

// Made on first use, and let go before the application object is.
std::unique_ptr<Scene>& sceneSlot() {
    static std::unique_ptr<Scene> s;
    return s;
}

Scene& scene() {
    std::unique_ptr<Scene>& s = sceneSlot();
    if (!s) {
        s = std::make_unique<Scene>();
    }
    return *s;
}

void BM_ViewRepaint(benchmark::State& state) {
    Scene& s = scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        s.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ViewRepaint)->Unit(benchmark::kMicrosecond);

// The view's picture drawn by a plain QPainter loop straight from the page's data: the same fills,
// gradients, outlines, grid lines, title buttons, fonts, texts and colours, each text line clipped to its
// room as the view clips it. The texts of the language come once a repaint, as a plain painter would
// fetch them. `main` checks that both pictures are the same before anything is timed.
QImage loadButton(int id) {
    QImage image;
    if (const auto bytes = FindEmbeddedResource(id, "PNG")) {
        image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG");
    }
    return image;
}

QRectF rectF(const tagPortRect& r) {
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// One line of text clipped to `line` cut at `bottom`; nothing when no room is left.
void clippedLine(QPainter& p, QRectF line, double bottom, const QString& text) {
    if (line.bottom() > bottom) {
        line.setBottom(bottom);
    }
    if (line.height() <= 0.000001 || line.width() <= 0) {
        return;
    }
    p.setClipRect(line);
    p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p.setClipping(false);
}

void PaintPlain(QPainter& p, const Scene& s) {
    static const QImage buttons[] = {loadButton(kButtonImageClose), loadButton(kButtonImageRestore),
                                     loadButton(kButtonImageMaximize), loadButton(kButtonImageFit)};
    const auto text = [](const char* section, const char* key) {
        return QString::fromStdString(GetLangText(section, key));
    };
    const QString screenName = text("DrawWndPage", "strScreen");
    const QString noOutput = QString::fromStdString(GetResourceString(kIdsScreenNoOutput));
    const QString outputPort = QString::fromStdString(GetResourceString(kIdsScreenOutputPort));
    const QString labels[] = {text("DrawWndObj", "strWndID"), text("DrawWndObj", "strSource"),
                              text("DrawWndObj", "strZorder"), text("DrawWndObj", "strWndPos"),
                              text("DrawWndObj", "strWndSize")};
    QFont screenFont(QStringLiteral("SimSun"));
    screenFont.setPixelSize(12);
    QFont windowFont(text("DrawWndObj", "strFont"));
    windowFont.setPixelSize(12);

    const CDrawWndPage& page = s.view->Page();
    const int wall = page.GetCurrentWall();
    const QPoint scroll = s.view->ScrollPosition();
    p.fillRect(QRect(QPoint(0, 0), s.view->viewport()->size()), QColor(235, 240, 235));
    p.translate(-scroll);

    p.setFont(screenFont);
    for (int i = 0; i < page.GetScreenCount(wall); ++i) {
        const CDrawScreenObj* screen = page.GetScreenAt(i, wall);
        const QRectF r = rectF(screen->view);
        p.fillRect(r, QColor(128, 128, 128));
        if (screen->HasNoOutput()) {
            p.fillRect(r, QColor(35, 35, 35, 200));
        }
        p.setPen(Qt::black);
        const QRectF line(r.left() + 5, 0, r.width() - 5, 20);
        clippedLine(p, line.translated(0, r.top() + 5), r.bottom(),
                    screenName + QString::number(screen->screenNo));
        const QString output =
            screen->HasNoOutput()
                ? noOutput
                : outputPort + QString::fromStdString(
                                   GetOutputManager()->GetPortNameByAddress(screen->outputPort).value_or(""));
        clippedLine(p, line.translated(0, r.top() + 20), r.bottom(), output);
        p.setPen(QPen(QColor(10, 28, 155), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(screen->view.left, screen->view.top, screen->view.right - screen->view.left,
                         screen->view.bottom - screen->view.top));
    }

    const tagPortRect area =
        page.HasActiveArea(wall) ? page.WallToCanvas(page.GetActiveArea(wall)) : page.GetViewRect();
    const QRectF grid = rectF(area);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(grid);
    p.setPen(QPen(QColor(50, 28, 55), 1, Qt::DotLine));
    const int rows = page.GetLayout().nVertLines;
    const int columns = page.GetLayout().nHorzLines;
    for (int i = 0; rows > 0 && i <= rows; ++i) {
        const double y = grid.top() + i * grid.height() / rows;
        p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
    }
    for (int j = 0; columns > 0 && j <= columns; ++j) {
        const double x = grid.left() + j * grid.width() / columns;
        p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
    }

    p.setFont(windowFont);
    for (int i = 0; i < page.GetWindowCount(wall); ++i) {
        const CDrawWndObj* w = page.GetWindowAt(i, wall);
        const tagPortRect v = w->GetViewRect();
        if (v.right - v.left < kMinWindowPixels || v.bottom - v.top < kMinWindowPixels) {
            continue;
        }
        const int a = w->IsLocked() ? 100 : 255;
        const std::uint32_t c = w->GetColor();
        const int red = static_cast<int>(c & 0xFF);
        const int green = static_cast<int>((c >> 8) & 0xFF);
        const int blue = static_cast<int>((c >> 16) & 0xFF);
        const QRectF body = rectF(v);
        p.fillRect(body, QColor(red, green, blue, a));
        QLinearGradient gradient(body.topLeft(), body.bottomLeft());
        gradient.setColorAt(0, w->IsSelected() ? QColor(188, 188, 255, a) : QColor(48, 48, 105, a));
        gradient.setColorAt(1, w->IsSelected() ? QColor(188, 188, 205, a) : QColor(48, 48, 65, a));
        const tagPortRect t = w->GetTitleRect();
        p.fillRect(rectF(t), gradient);
        p.setPen(QPen(QColor(114, 115, 153, a), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(v.left, v.top, v.right - v.left - 1, v.bottom - v.top - 1));

        const QRectF title(t.left + 2, t.top + 1, t.right - t.left - 2, t.bottom - t.top - 1);
        p.setPen(QColor(255, 250, 220, a));
        clippedLine(p, title, body.bottom(), QString::fromStdString(w->GetName()));
        QColor info(0, 0, 0, a);
        if (red + green < 128 || w->IsLocked()) {
            info = QColor(240, 240, 240, a);
        } else if (blue >= 193) {
            info = QColor(64, 64, 0, a);
        }
        p.setPen(info);
        const tagPortRect r = w->GetWndRect();
        const QString lines[] = {
            labels[0] + QString::number(w->GetWindowId()),
            labels[1] + QString::fromStdString(s.sources->PortName(w->GetSource())),
            labels[2] + QString::number(w->GetLevel()),
            labels[3] + QStringLiteral("<%1,%2>").arg(r.left).arg(r.top),
            labels[4] + QStringLiteral("<%1*%2>").arg(r.right - r.left).arg(r.bottom - r.top),
        };
        for (int k = 0; k < 5; ++k) {
            clippedLine(p, title.translated(0, 16 * (k + 1)), body.bottom(), lines[k]);
        }
        if (w->IsLocked()) {
            p.fillRect(body, QColor(110, 135, 90, 100));
            continue;
        }
        const int zones[] = {kZoneClose, kZoneRestore, kZoneMaximize, kZoneFit};
        for (int k = 0; k < 4; ++k) {
            const tagPortRect b = w->GetButtonRect(zones[k]);
            if (b != tagPortRect{}) {
                p.drawImage(rectF(b), buttons[k]);
            }
        }
    }
}

void BM_PlainPainter(benchmark::State& state) {
    Scene& s = scene();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        PaintPlain(p, s);
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMicrosecond);

// Counts the viewport's paint events and the pixels they cover.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) {
                pixels += static_cast<double>(r.width()) * r.height();
            }
        }
        return false;
    }
    int paints = 0;
    double pixels = 0;
};

// One move of a window dragged by its body, through the view's own input and update path: the move,
// the update it asks for and the repaint of what that update covers into the window's backing store.
void BM_DragMove(benchmark::State& state) {
    Scene& s = scene();
    const CDrawWndObj* w = s.view->Page().GetWindowAt(127, 0);
    const tagPortRect r = w->GetViewRect();
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    // Pressed through the tracker: the offscreen platform has no pointer to grab.
    CWndTracker& tracker = s.view->Tracker();
    tracker.OnLButtonDown(x, y);
    std::static_pointer_cast<ManualClock>(GetClock())->Advance(1s);
    s.view->viewport()->update();
    QApplication::processEvents();
    PaintCounter counter;
    s.view->viewport()->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ % 2 == 0) ? 5 : -5;
        s.view->LiveMove(QPoint(x + dx, y));
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    s.view->viewport()->removeEventFilter(&counter);
    tracker.OnLButtonUp(x, y);
    QApplication::processEvents();
    if (counter.paints < state.iterations()) {
        state.SkipWithError("a move was not repainted");
        return;
    }
    const double viewport = static_cast<double>(s.view->viewport()->width()) * s.view->viewport()->height();
    state.counters["painted_share"] = counter.pixels / static_cast<double>(counter.paints) / viewport;
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real and CPU time per iteration (the medians when repeated) for the ratios at the
// end. On a busy machine the CPU times move less than the real ones.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate;
            Time& t = m_times[run.run_name.function_name];
            if (median || !t.median) {
                t.real = run.GetAdjustedRealTime();
                t.cpu = run.GetAdjustedCPUTime();
                t.median = median;
            }
        }
    }
    void PrintRatio(const char* what, const char* top, const char* bottom) const {
        const auto a = m_times.find(top);
        const auto b = m_times.find(bottom);
        if (a != m_times.end() && b != m_times.end() && b->second.real > 0 && b->second.cpu > 0) {
            std::printf("%s: %s / %s = %.3f real, %.3f CPU\n", what, top, bottom,
                        a->second.real / b->second.real, a->second.cpu / b->second.cpu);
        }
    }

private:
    struct Time {
        double real = 0;
        double cpu = 0;
        bool median = false;
    };
    std::map<std::string, Time> m_times;
};

// Number of pixels in which the view's full repaint and the plain painter's picture differ.
int DifferentPixels() {
    Scene& s = scene();
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::red);
    s.view->viewport()->render(&view);
    QImage plain(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::blue);
    QPainter p(&plain);
    PaintPlain(p, s);
    p.end();
    int different = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            different += view.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
        }
    }
    return different;
}

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    quorlen::bench::MakeDataHome();
    // The drag benchmark moves this clock past the 80 ms guard.
    auto clock = std::make_shared<quorlen::ManualClock>();
    quorlen::SetClock(clock);
    const std::unique_ptr<QApplication> app = quorlen::MakeApplication(argc, argv); // the program's
    quorlen::AppContext context;
    benchmark::Initialize(&argc, argv);
    // The baseline counts only while it draws the view's picture.
    if (const int different = quorlen::DifferentPixels(); different != 0) {
        std::fprintf(stderr, "The plain painter's picture differs from the view's in %d pixels.\n",
                     different);
        return 1;
    }
    std::printf("The plain painter draws the view's picture (all %d x %d pixels the same).\n",
                quorlen::kWidth, quorlen::kHeight);
    quorlen::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("view against the plain painter", "BM_ViewRepaint", "BM_PlainPainter");
    reporter.PrintRatio("drag move against a full repaint", "BM_DragMove", "BM_ViewRepaint");
    benchmark::Shutdown();
    quorlen::sceneSlot().reset();
    return 0;
}
