// Picture files chosen for a logo, a subtitle or a base map: only regular files are read, without a wait
// on a pipe, a cancel ends the read, and a file's format, structure and header's size are checked before
// anything is decoded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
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
#include "support/PictureBytes.h"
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
    std::string File(const std::string& name, const QByteArray& bytes) {
        const std::string path = (m_home.Root() / name).string();
        test::WriteBytes(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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

// Each format the picture dialogs are for is read, whole and by its size, told by its bytes (the files have
// no extension).
TEST_F(PictureFileTest, EachFormatOfThePictureDialogsIsRead) {
    const QImage picture = test::Noise(40, 30);
    const QImage icon = test::Noise(32, 32);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
        bool lossless;
    } cases[] = {
        {"JPEG", test::Encoded(picture, "JPG"), QSize(40, 30), false},
        {"PNG", test::Encoded(picture, "PNG"), QSize(40, 30), true},
        {"BMP", test::Encoded(picture, "BMP"), QSize(40, 30), true},
        {"GIF", test::Gif(40, 30), QSize(40, 30), true},
        {"ICO of a bitmap", test::Encoded(icon, "ICO"), QSize(32, 32), true},
        {"ICO of a PNG", test::IcoHolding(test::Encoded(icon, "PNG"), 32, 32), QSize(32, 32), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::string path = File("picture", c.bytes);
        PictureRefusal refusal = PictureRefusal::Damaged;
        const std::optional<QImage> image = ReadPictureFile(path, {}, &refusal);
        ASSERT_TRUE(image);
        EXPECT_EQ(refusal, PictureRefusal::None);
        EXPECT_EQ(image->size(), c.size);
        if (c.lossless) {
            EXPECT_EQ(image->pixel(0, 0) & 0xFFFFFFu, 0x102030u);
        }
        refusal = PictureRefusal::Damaged;
        EXPECT_EQ(ReadPictureSize(path, {}, &refusal), c.size);
        EXPECT_EQ(refusal, PictureRefusal::None);
    }
}

// A 16 x 16 PNG whose text chunks each inflate to megabytes ended the program out of memory, whether the
// logo dialog read it or the base-map list read only its size (the size is read after the text chunks).
// It is refused before any decode, by every read.
TEST_F(PictureFileTest, APngOfTextInflatingToMegabytesIsRefusedBeforeItIsDecoded) {
    const QByteArray chunk = test::CompressedTextChunk(QByteArray(7 << 20, 'x'));
    QByteArray chunks;
    for (int i = 0; i < 10; ++i) {
        chunks += chunk;
    }
    const QByteArray png = test::WithChunks(test::Encoded(test::Noise(16, 16), "PNG"), chunks);
    ASSERT_LT(png.size(), 200 << 10);
    const std::string path = File("text.png", png);

    const auto start = std::chrono::steady_clock::now();
    PictureRefusal refusal = PictureRefusal::None;
    EXPECT_FALSE(ReadPictureFile(path, {}, &refusal));
    EXPECT_EQ(refusal, PictureRefusal::TooMuchExtraData);
    refusal = PictureRefusal::None;
    EXPECT_FALSE(ReadPictureSize(path, {}, &refusal));
    EXPECT_EQ(refusal, PictureRefusal::TooMuchExtraData);
    EXPECT_FALSE(ReadPictureForView(path, QSize(8, 8)));
    EXPECT_FALSE(ReadPicturePixel(path, QPoint(0, 0)));
    // Generous: the walk inflates no more than the bound, where the decode took seconds and gigabytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// What a file carries besides the picture (text, a colour profile, a GIF's comments; compressed data as it
// inflates, in a PNG of its own or one inside an ICO) is read up to the bound and refused past it.
TEST_F(PictureFileTest, DataBesidesThePictureIsReadUpToTheBound) {
    const QImage picture = test::Noise(16, 16);
    const QByteArray png = test::Encoded(picture, "PNG");
    QImage described = picture;
    described.setText("Description", QString(10000, QLatin1Char('d')));
    const QByteArray describedPng = test::Encoded(described, "PNG");
    ASSERT_TRUE(describedPng.contains("zTXt") || describedPng.contains("tEXt") ||
                describedPng.contains("iTXt"));
    QImage profiled = picture;
    profiled.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray profiledPng = test::Encoded(profiled, "PNG");
    ASSERT_TRUE(profiledPng.contains("iCCP"));

    const auto bound = static_cast<qsizetype>(kMaxPictureExtraBytes);
    const QByteArray justPast(bound + 1, 'x');
    QByteArray manyTexts;
    for (int i = 0; i < 300; ++i) {
        manyTexts += test::PngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray(1000, 't'));
    }
    const QByteArray gif = test::Gif(16, 16);
    const auto gifWithComment = [&gif](qsizetype length) {
        return QByteArray(gif).insert(test::kGifFirstBlock, test::GifComment(QByteArray(length, 'c')));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        PictureRefusal refusal;
    } cases[] = {
        {"a text as Qt writes it", describedPng, PictureRefusal::None},
        {"a colour profile as Qt writes it", profiledPng, PictureRefusal::None},
        {"compressed text within the bound",
         test::WithChunks(png, test::CompressedTextChunk(QByteArray(bound - 4096, 'x'))),
         PictureRefusal::None},
        {"compressed text past the bound", test::WithChunks(png, test::CompressedTextChunk(justPast)),
         PictureRefusal::TooMuchExtraData},
        {"a colour profile past the bound",
         test::WithChunks(png,
                          test::PngChunk("iCCP", QByteArray("icc") + '\0' + '\0' + test::Deflated(justPast))),
         PictureRefusal::TooMuchExtraData},
        {"compressed international text past the bound",
         test::WithChunks(png, test::PngChunk("iTXt", QByteArray("Comment") + '\0' + '\1' + '\0' + "en" +
                                                          '\0' + '\0' + test::Deflated(justPast))),
         PictureRefusal::TooMuchExtraData},
        {"many small texts", test::WithChunks(png, manyTexts), PictureRefusal::TooMuchExtraData},
        {"a GIF comment within the bound", gifWithComment(1000), PictureRefusal::None},
        {"a GIF comment past the bound", gifWithComment(bound + 1), PictureRefusal::TooMuchExtraData},
        {"an ICO's PNG of compressed text past the bound",
         test::IcoHolding(test::WithChunks(png, test::CompressedTextChunk(justPast)), 16, 16),
         PictureRefusal::TooMuchExtraData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("extra", c.bytes);
        PictureRefusal refusal = PictureRefusal::Damaged;
        const std::optional<QImage> image = ReadPictureFile(path, {}, &refusal);
        EXPECT_EQ(image.has_value(), c.refusal == PictureRefusal::None);
        EXPECT_EQ(refusal, c.refusal);
        if (image) {
            EXPECT_EQ(image->size(), QSize(16, 16));
        }
        refusal = PictureRefusal::Damaged;
        EXPECT_EQ(ReadPictureSize(path, {}, &refusal).has_value(), c.refusal == PictureRefusal::None);
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A structure cut short, or a length, an offset or an entry that points past the end, is refused as
// damaged before a decoder reads what is not there.
TEST_F(PictureFileTest, ADamagedStructureIsRefusedBeforeItIsDecoded) {
    const QImage picture = test::Noise(40, 30);
    const QByteArray png = test::Encoded(picture, "PNG");
    QByteArray badCrc = png;
    badCrc[png.size() - 12 - 1] = static_cast<char>(badCrc[png.size() - 12 - 1] ^ 1); // the chunk before IEND
    QByteArray longChunk = png;
    longChunk.replace(8 + 12 + 13, 4, test::Be32(0x7FFFFF00)); // the chunk after IHDR
    const QByteArray gif = test::Gif(40, 30);
    const QByteArray bmp = test::Encoded(picture, "BMP");
    QByteArray farOffset = bmp;
    farOffset.replace(10, 4, test::Le32(static_cast<std::uint32_t>(bmp.size() + 100)));
    const QByteArray icon = test::Encoded(test::Noise(32, 32), "ICO");
    constexpr qsizetype kEntrySize = 6 + 8;
    constexpr qsizetype kEntryData = 6 + 16;
    QByteArray farEntry = icon;
    farEntry.replace(kEntrySize, 4, test::Le32(static_cast<std::uint32_t>(icon.size())));
    QByteArray shortBitmap = icon.chopped(64);
    shortBitmap.replace(kEntrySize, 4,
                        test::Le32(static_cast<std::uint32_t>(shortBitmap.size() - kEntryData)));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a PNG cut short inside a chunk", png.chopped(20)},
        {"a PNG without its end chunk", png.chopped(12)},
        {"a PNG chunk whose CRC is wrong", badCrc},
        {"a PNG chunk longer than the file", longChunk},
        {"a GIF cut short inside a sub-block", gif.chopped(10)},
        {"a GIF of no picture", gif.left(13 + 3 * 128).append(';')},
        {"a BMP whose pixel data lies past the end", farOffset},
        {"a BMP cut short in its rows", bmp.chopped(100)},
        {"an ICO entry past the end", farEntry},
        {"an ICO bitmap of fewer rows than it claims", shortBitmap},
        {"an ICO whose PNG is cut short", test::IcoHolding(png.chopped(20), 40, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        const std::string path = File("damaged", c.bytes);
        PictureRefusal refusal = PictureRefusal::None;
        EXPECT_FALSE(ReadPictureFile(path, {}, &refusal));
        EXPECT_EQ(refusal, PictureRefusal::Damaged);
        refusal = PictureRefusal::None;
        EXPECT_FALSE(ReadPictureSize(path, {}, &refusal));
        EXPECT_EQ(refusal, PictureRefusal::Damaged);
    }
    // Some encoders leave a GIF's trailer out: the picture before it is whole.
    const std::optional<QImage> untrailed = ReadPictureFile(File("untrailed", gif.chopped(1)));
    ASSERT_TRUE(untrailed);
    EXPECT_EQ(untrailed->size(), QSize(40, 30));
}

// A file of any other format is refused unread, even one Qt could decode: no decoder the walk has not
// checked sees the bytes.
TEST_F(PictureFileTest, AFileOfAnyOtherFormatIsRefusedUnread) {
    const QImage picture = test::Noise(8, 8);
    const struct {
        const char* name;
        QByteArray bytes;
        bool qtReadsIt;
    } cases[] = {
        {"PPM", test::Encoded(picture, "PPM"), true},
        {"XPM", test::Encoded(picture, "XPM"), true},
        {"an empty file", QByteArray(), false},
        {"text", QByteArray("not a picture"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.qtReadsIt) {
            ASSERT_FALSE(QImage::fromData(c.bytes).isNull());
        }
        const std::string path = File("other", c.bytes);
        PictureRefusal refusal = PictureRefusal::None;
        EXPECT_FALSE(ReadPictureFile(path, {}, &refusal));
        EXPECT_EQ(refusal, PictureRefusal::UnknownFormat);
        refusal = PictureRefusal::None;
        EXPECT_FALSE(ReadPictureSize(path, {}, &refusal));
        EXPECT_EQ(refusal, PictureRefusal::UnknownFormat);
    }
}

// Every format's decoder reads through the cancel, as the JPEG's does: a cancel that comes during the
// decode ends it with nothing, and the decoder asks for little more. A decoder that read its bytes from
// memory past the cancel kept the quit waiting for the whole decode.
TEST_F(PictureFileTest, ACancelEndsTheDecodeOfEveryFormat) {
    const QImage picture = test::Noise(600, 400);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"PNG", test::Encoded(picture, "PNG")},
        {"BMP", test::Encoded(picture, "BMP")},
        {"GIF", test::Gif(600, 400)},
        {"ICO", test::Encoded(test::Noise(256, 256), "ICO")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int looks = 0;
        ASSERT_TRUE(DecodePictureBytes(c.bytes, [&looks] {
            ++looks;
            return false;
        }));
        const int wholeDecode = looks;
        EXPECT_GT(wholeDecode, 4) << "the decode does not look at the cancel as it reads";

        looks = 0;
        const int cancelAt = wholeDecode / 2;
        EXPECT_FALSE(DecodePictureBytes(c.bytes, [&looks, cancelAt] { return ++looks > cancelAt; }));
        EXPECT_LE(looks, cancelAt + 2);
    }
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
