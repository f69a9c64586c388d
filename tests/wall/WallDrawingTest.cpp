#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "base/LangText.h"
#include "platform/Resources.h"
#include "shell/UiLanguage.h"
#include "support/SessionSupport.h"
#include "wall/DrawWndPage.h"
#include "widgets/EventLoop.h"

namespace quorlen {
namespace {

// Nothing on the wire: the drawing tests use a page whose link is never asked.
class WallDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            }
            static int argc = 1;
            static char name[] = "test_wall";
            static char* argv[] = {name, nullptr};
            static const std::unique_ptr<QGuiApplication> app = MakeGuiApplication(argc, argv);
        }
    }
    void SetUp() override {
        m_pack.Use();
        m_image.fill(Qt::white);
        m_page.SetLayout(tagSpliceModel{});
        m_page.SetViewRect({0, 0, 400, 300}); // a tenth of the 4096 x 3072 wall (near enough)
    }
    void TearDown() override { m_pack.Restore(); }

    QColor at(int x, int y) const { return m_image.pixelColor(x, y); }
    static bool near(const QColor& c, int r, int g, int b, int tolerance = 3) {
        return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
               std::abs(c.blue() - b) <= tolerance;
    }
    // A window's canvas rectangle set directly.
    std::unique_ptr<CDrawWndObj> window(int l, int t, int r, int b) {
        auto w = std::make_unique<CDrawWndObj>(m_page, 1, 1);
        w->SetViewRect(l, t, r, b);
        w->SetColor(0x00C8C8C8); // light grey: black info text
        w->SetName("W");
        return w;
    }

    test::EnglishPack m_pack;
    QImage m_image{400, 300, QImage::Format_ARGB32};
    CDrawWndPage m_page;
};

TEST_F(WallDrawingTest, TitleGradientsAndBorderFollowTheSelection) {
    auto selected = window(10, 10, 210, 130);
    selected->SetSelected(true);
    auto other = window(10, 150, 210, 270);
    {
        QPainter painter(&m_image);
        selected->DrawFrame(painter, "In1");
        other->DrawFrame(painter, "In2");
    }
    // The gradient runs over the whole window height: at the title's top it is at its start colour.
    EXPECT_TRUE(near(at(100, 11), 188, 188, 255, 2)) << at(100, 11).name().toStdString();
    EXPECT_TRUE(near(at(100, 151), 48, 48, 105, 2)) << at(100, 151).name().toStdString();
    // Lower in the title the blue falls towards the end colour.
    EXPECT_LT(at(100, 26).blue(), at(100, 11).blue());
    EXPECT_TRUE(near(at(10, 100), 114, 115, 153, 0));
    EXPECT_TRUE(near(at(209, 100), 114, 115, 153, 0));
    EXPECT_TRUE(near(at(150, 120), 200, 200, 200, 0)); // the body in the window's colour
}

TEST_F(WallDrawingTest, ALockedWindowIsVeiledAndHasNoButtons) {
    auto locked = window(10, 10, 210, 130);
    locked->SetLocked(true);
    auto open = window(10, 150, 210, 270);
    {
        QPainter painter(&m_image);
        locked->DrawFrame(painter, "In1");
        open->DrawFrame(painter, "In2");
    }
    // White, then the body at alpha 100, then the veil (100, 110, 135, 90).
    const auto over = [](double below, double colour, double alpha) {
        return below + (colour - below) * alpha / 255;
    };
    const double body = over(255, 200, 100);
    EXPECT_TRUE(near(at(150, 120), static_cast<int>(over(body, 110, 100) + 0.5),
                     static_cast<int>(over(body, 135, 100) + 0.5),
                     static_cast<int>(over(body, 90, 100) + 0.5)))
        << at(150, 120).name().toStdString();
    // The close button's cross is drawn only on the unlocked window.
    const tagPortRect close = open->GetButtonRect(kZoneClose);
    const QColor cross = at(close.left + 8, close.top + 8);
    EXPECT_TRUE(near(cross, 40, 44, 70)) << cross.name().toStdString();
    const tagPortRect lockedClose = locked->GetButtonRect(kZoneClose);
    EXPECT_FALSE(near(at(lockedClose.left + 8, lockedClose.top + 8), 40, 44, 70));
}

// The mark of a window waiting for its answer stands out from the fill, light or dark: along each side a
// good share of the border's pixels are far from the window's colour.
TEST_F(WallDrawingTest, ThePendingMarkStandsOutOnLightAndDarkWindows) {
    const auto luma = [](const QColor& c) {
        return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    };
    for (const std::uint32_t fill : {0x00F4F4F4U, 0x00FFFFFFU, 0x00F0FAFFU, 0x00101010U, 0x00000000U}) {
        SCOPED_TRACE(fill);
        m_image.fill(Qt::white);
        auto pending = window(20, 20, 220, 160);
        pending->SetColor(fill);
        pending->BeginPending();
        {
            QPainter painter(&m_image);
            pending->DrawFrame(painter, "In1");
        }
        const int body = luma(at(200, 140));
        ASSERT_EQ(at(200, 140), QColor(static_cast<int>(fill & 0xFF), static_cast<int>((fill >> 8) & 0xFF),
                                       static_cast<int>((fill >> 16) & 0xFF)));
        // Below the title bar, each side's two border columns (or rows).
        struct Side {
            int x0, y0, dx, dy, n;
        };
        for (const Side& side :
             {Side{20, 40, 0, 1, 119}, Side{219, 40, 0, 1, 119}, Side{21, 159, 1, 0, 198},
              Side{21, 40, 0, 1, 119}, Side{218, 40, 0, 1, 119}, Side{21, 158, 1, 0, 198}}) {
            int standing = 0;
            for (int i = 0; i < side.n; ++i) {
                standing += std::abs(luma(at(side.x0 + side.dx * i, side.y0 + side.dy * i)) - body) >= 100;
            }
            EXPECT_GE(standing * 10, side.n * 4) << side.x0 << "," << side.y0;
        }
    }
}

TEST_F(WallDrawingTest, ATooSmallWindowDrawsNothing) {
    auto tiny = window(10, 10, 29, 200);
    QPainter painter(&m_image);
    tiny->DrawFrame(painter, "In1");
    painter.end();
    EXPECT_EQ(at(15, 100), QColor(Qt::white));
}

TEST_F(WallDrawingTest, ScreensShowTheNoOutputVeilAndTurnAboutTheirCentre) {
    CDrawScreenObj with{1, 5, {}, {20, 20, 120, 120}, 0, false};
    CDrawScreenObj without{2, -1, {}, {200, 20, 300, 120}, 0, false};
    CDrawScreenObj turned{3, 5, {}, {100, 200, 300, 250}, 90, false};
    {
        QPainter painter(&m_image);
        for (const CDrawScreenObj* s : {&with, &without, &turned}) {
            s->Draw(painter, "Out5");
            s->DrawOutline(painter);
        }
    }
    EXPECT_TRUE(near(at(100, 100), 128, 128, 128, 0));
    EXPECT_TRUE(near(at(280, 100), 55, 55, 55, 1)) << at(280, 100).name().toStdString();
    EXPECT_TRUE(near(at(20, 60), 10, 28, 155, 0)); // the blue outline
    // Turned by 90 degrees about (200, 225): the fill covers x 175-225, y 125-325.
    EXPECT_TRUE(near(at(200, 290), 128, 128, 128, 0));
    EXPECT_EQ(at(120, 230), QColor(Qt::white));
    // The outline stays the unrotated rectangle.
    EXPECT_TRUE(near(at(120, 200), 10, 28, 155, 0));
    // The second line comes from the language's string table, in every language.
    const UiLanguage before = GetUiLanguage();
    for (const UiLanguage language :
         {UiLanguage::Default, UiLanguage::English, UiLanguage::TraditionalChinese}) {
        SetUiLanguage(language);
        EXPECT_EQ(with.OutputLine("Out5"), "output portOut5");
        EXPECT_EQ(without.OutputLine("Out5"), "Output Port:None");
    }
    SetUiLanguage(before);
}

TEST_F(WallDrawingTest, GridLinesAreDottedOverTheCanvas) {
    {
        QPainter painter(&m_image);
        m_page.DrawGridLines(painter);
    }
    // Column line 1 of 8 at x = 50.
    int dark = 0;
    int light = 0;
    for (int y = 20; y < 280; ++y) {
        (near(at(50, y), 50, 28, 55, 0) ? dark : light)++;
    }
    EXPECT_GT(dark, 50);
    EXPECT_GT(light, 50);
    EXPECT_EQ(at(25, 100), QColor(Qt::white));
}

TEST_F(WallDrawingTest, TheButtonImagesAreOurOwnSixteenPixelBitmaps) {
    for (int id : {kButtonImageFit, kButtonImageClose, kButtonImageMaximize, kButtonImageRestore}) {
        const auto bytes = FindEmbeddedResource(id, "PNG");
        ASSERT_TRUE(bytes) << id;
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG")) << id;
        EXPECT_EQ(image.size(), QSize(16, 16));
    }
}

} // namespace
} // namespace quorlen
