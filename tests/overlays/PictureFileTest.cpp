// Picture files chosen for a logo, a subtitle or a base map: only regular files are read, without a wait
// on a pipe, a cancel ends the read, and a header's size is checked before anything is decoded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "OverlayGuiApp.h"
#include "overlays/InputLogo.h"
#include "overlays/MyTool.h"
#include "overlays/PictureFile.h"
#include "support/ManyScanJpeg.h"
#include "support/TempDataHome.h"

namespace quorlen {
namespace {

using namespace std::chrono_literals;

class PictureFileTest : public test::DataHomeTest {
protected:
    void SetUp() override { test::EnsureGuiApplication(); }

    std::string Png(const std::string& name, int width, int height) {
        const std::string path = (m_home.Root() / name).string();
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(0x10, 0x20, 0x30));
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    std::string Fifo(const std::string& name) {
        const std::string path = (m_home.Root() / name).string();
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
};

// A JPEG of a few hundred bytes whose header claims 65500 x 65500.
QByteArray lyingJpeg() {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(&buffer, "JPG");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    for (const int at : {5, 7}) {
        jpeg[frame + at] = static_cast<char>(0xFF);
        jpeg[frame + at + 1] = static_cast<char>(0xDC);
    }
    return jpeg;
}

TEST_F(PictureFileTest, OnlyARegularFileOfAPictureThatFitsIsRead) {
    const std::string png = Png("plain.png", 40, 30);
    ASSERT_TRUE(ReadPictureFile(png));
    EXPECT_EQ(ReadPictureFile(png)->size(), QSize(40, 30));
    EXPECT_EQ(ReadPictureSize(png), QSize(40, 30));
    EXPECT_EQ(CMyTool::GetImageSize(png), (std::pair{40, 30}));
    EXPECT_EQ(CMyTool::GetImagePixel(png, 1, 1), 0x302010);

    const std::string lying = (m_home.Root() / "lying.jpg").string();
    const QByteArray jpeg = lyingJpeg();
    test::WriteBytes(lying, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    const std::string fifo = Fifo("pipe.png");
    for (const std::string& path : {lying, fifo, m_home.Root().string(), std::string("/dev/zero"),
                                    (m_home.Root() / "missing.png").string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ReadPictureFile(path));
        EXPECT_FALSE(ReadPictureSize(path));
        EXPECT_EQ(CMyTool::GetImageSize(path), (std::pair{0, 0}));
        // The lying header is no file error: the viewer and the pixel read decode within their bounds.
        if (path != lying) {
            EXPECT_FALSE(ReadPictureForView(path, QSize(100, 100)));
            EXPECT_FALSE(ReadPicturePixel(path, QPoint(0, 0)));
        }
    }
    // A cancel before the read ends it.
    EXPECT_FALSE(ReadPictureFile(png, [] { return true; }));
}

// The viewer decodes no more than its room, whatever the picture's size or what its header claims; a
// pixel is read at the picture's own size.
TEST_F(PictureFileTest, AViewIsDecodedAtNoMoreThanItsRoom) {
    const std::string large = Png("large.png", 400, 300);
    const std::optional<PictureView> view = ReadPictureForView(large, QSize(100, 100));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->size, QSize(400, 300));
    EXPECT_EQ(view->shown.size(), QSize(100, 75));
    const std::optional<PictureView> small = ReadPictureForView(Png("small.png", 40, 30), QSize(100, 100));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size, QSize(40, 30));
    EXPECT_EQ(small->shown.size(), QSize(40, 30));

    EXPECT_EQ(ReadPicturePixel(large, QPoint(399, 299)), qRgb(0x10, 0x20, 0x30));
    for (const QPoint outside : {QPoint(400, 0), QPoint(0, 300), QPoint(-1, 5)}) {
        EXPECT_FALSE(ReadPicturePixel(large, outside)) << outside.x() << "," << outside.y();
    }

    const std::string lying = (m_home.Root() / "lying.jpg").string();
    const QByteArray jpeg = lyingJpeg();
    test::WriteBytes(lying, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    if (const std::optional<PictureView> claimed = ReadPictureForView(lying, QSize(100, 100))) {
        EXPECT_LE(claimed->shown.width(), 100);
        EXPECT_LE(claimed->shown.height(), 100);
    }
}

// A progressive JPEG of thousands of scans decoded for minutes, and nothing could stop it: beyond the
// bound it is refused before any decode, whichever read asks; within it the picture is read.
TEST_F(PictureFileTest, AJpegOfMoreScansThanTheBoundIsRefusedBeforeItIsDecoded) {
    const struct {
        const char* name;
        int scans;
        bool read;
    } cases[] = {
        {"the bound", kMaxJpegScans, true},
        {"one scan more", kMaxJpegScans + 1, false},
        {"the hostile file's 5,792 scans", 5792, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = test::ManyScanJpeg(QSize(64, 48), c.scans);
        ASSERT_EQ(test::JpegScans(jpeg).size(), static_cast<std::size_t>(c.scans));
        const std::string path = (m_home.Root() / "scans.jpg").string();
        test::WriteBytes(path, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
        PictureRefusal refusal = PictureRefusal::None;
        const std::optional<QImage> image = ReadPictureFile(path, {}, &refusal);
        EXPECT_EQ(image.has_value(), c.read);
        EXPECT_EQ(refusal, c.read ? PictureRefusal::None : PictureRefusal::TooManyScans);
        EXPECT_EQ(ReadPictureSize(path).has_value(), c.read);
        EXPECT_EQ(ReadPictureForView(path, QSize(32, 32)).has_value(), c.read);
        EXPECT_EQ(ReadPicturePixel(path, QPoint(1, 1)).has_value(), c.read);
        if (image) {
            EXPECT_EQ(image->size(), QSize(64, 48));
        }
    }
}

// A cancel that comes while the picture is decoded ends the decode with nothing. The decoder must meet
// the cancel between the pieces it reads: a 5000 x 5000 picture of 100 scans went on decoding for
// seconds after Escape when it read the bytes from memory past it.
TEST_F(PictureFileTest, ACancelDuringTheDecodeEndsItWithNothing) {
    const QByteArray jpeg = test::ManyScanJpeg(QSize(400, 300), kMaxJpegScans);
    const std::string path = (m_home.Root() / "scans.jpg").string();
    test::WriteBytes(path, std::string(jpeg.constData(), static_cast<std::size_t>(jpeg.size())));
    int looks = 0;
    ASSERT_TRUE(ReadPictureFile(path, [&looks] {
        ++looks;
        return false;
    }));
    const int wholeDecode = looks;
    EXPECT_GT(wholeDecode, 20) << "the decode does not look at the cancel as it reads";

    looks = 0;
    const int cancelAt = wholeDecode / 2;
    EXPECT_FALSE(ReadPictureFile(path, [&looks, cancelAt] { return ++looks > cancelAt; }));
    // Once cancelled, the decoder asks for nothing more.
    EXPECT_LE(looks, cancelAt + 2);
}

// A pipe chosen as the logo picture froze the window for ever: its open waited for a writer.
TEST_F(PictureFileTest, APipeChosenAsALogoIsRefusedAtOnce) {
    const std::string fifo = Fifo("logo.png");
    auto read = std::async(std::launch::async,
                           [&fifo] { return LoadLogoPicture(QString::fromStdString(fifo)).has_value(); });
    const bool ended = read.wait_for(10s) == std::future_status::ready;
    if (!ended) {
        // Free the reader so that the test can end: a writer opens the pipe and leaves.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        ::close(fd);
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(read.get());
}

} // namespace
} // namespace quorlen
