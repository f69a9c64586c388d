// Repaint of the wall canvas: a 4 x 4 wall carrying 128 windows painted into a 1920 x 1080 image by the
// real view, next to a plain QPainter loop drawing the same rectangles, gradients and texts, and the
// time of one drag move (tracker move plus repaint). Run on the offscreen platform. All of them paint on
// the benchmark's (GUI) thread, as the view does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/Clock.h"
#include "shell/AppContext.h"
#include "wall/WallViewModel.h"
#include "wall/ui/GridView.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

// Nothing goes to a device: the benchmark measures painting only.
class NoDevice : public WallWindowLink {
public:
    int Open(int, int, std::int32_t, int, int, int, int) override { return 0; }
    int Move(int, int, std::int32_t, int, int, int, int) override { return 0; }
    int Size(int, int, std::int32_t, int, int, int, int) override { return 0; }
    int ReadCut(int, int, int&, int&, int&, int&) override { return 0; }
};

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
    WallViewModel model{std::make_shared<NoDevice>(), std::make_shared<WallSourceInfo>(),
                        std::make_shared<WallPreviewHooks>()};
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
        view = std::make_unique<CGridView>(model, nullptr);
        view->resize(kWidth + 2, kHeight + 2);
        view->show();
        QApplication::processEvents();
        view->viewport()->resize(kWidth, kHeight);
        view->SyncFromModel();
        view->ZoomToFit();
    }
};

Scene& scene() {
    static Scene s;
    return s;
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

// The same shapes straight from the page's rectangles.
void BM_PlainPainter(benchmark::State& state) {
    Scene& s = scene();
    const CDrawWndPage& page = s.view->Page();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(235, 240, 235));
        for (int i = 0; i < page.GetScreenCount(0); ++i) {
            const tagPortRect r = page.GetScreenAt(i, 0)->view;
            const QRect q(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            p.fillRect(q, QColor(40, 60, 90));
            p.setPen(QColor(200, 200, 200));
            p.drawRect(q);
            p.setPen(Qt::white);
            p.drawText(q.adjusted(4, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Screen%1").arg(i + 1));
        }
        for (int i = 0; i < page.GetWindowCount(0); ++i) {
            const CDrawWndObj* w = page.GetWindowAt(i, 0);
            const tagPortRect r = w->GetViewRect();
            const QRect q(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            const tagPortRect t = w->GetTitleRect();
            const QRect title =
                QRect(QPoint(t.left, t.top), QPoint(t.right - 1, t.bottom - 1)).intersected(q);
            const QColor colour(100, 200, 45);
            p.fillRect(q, colour);
            QLinearGradient gradient(title.topLeft(), title.bottomLeft());
            gradient.setColorAt(0, colour.darker(110));
            gradient.setColorAt(1, colour.darker(160));
            p.fillRect(title, gradient);
            p.setPen(QPen(colour.darker(150), 1));
            p.drawRect(q);
            p.setPen(Qt::white);
            p.drawText(title.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(w->GetName()));
        }
        p.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMicrosecond);

// One move of a window dragged by its body: the tracker's move and the repaint it asks for.
void BM_DragMove(benchmark::State& state) {
    Scene& s = scene();
    CDrawWndObj* w = s.view->Page().GetWindowAt(127, 0);
    const tagPortRect r = w->GetViewRect();
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    CWndTracker& tracker = s.view->Tracker();
    tracker.OnLButtonDown(x, y);
    std::static_pointer_cast<ManualClock>(GetClock())->Advance(1s);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ % 2 == 0) ? 5 : -5;
        tracker.OnMouseMove(x + dx, y);
        s.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    tracker.OnLButtonUp(x, y);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorlen

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    quorlen::bench::MakeDataHome();
    // The drag benchmark moves this clock past the 80 ms guard.
    auto clock = std::make_shared<quorlen::ManualClock>();
    quorlen::SetClock(clock);
    QApplication app(argc, argv);
    quorlen::AppContext context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
