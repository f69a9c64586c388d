#pragma once
// A progressive JPEG with as many scans as a test asks for, made on the spot instead of kept as a file:
// Qt writes the usual progression (about ten scans) of a plain picture, and its last scan, a refinement
// of a few bytes, is repeated before the end marker. A decoder takes each repeat as a refinement that adds
// nothing (after one warning) and still makes a pass over the whole picture for it, as a hostile file of
// thousands of scans makes it do.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>

#include <utility>
#include <vector>

namespace quorlen::test {

// Where each scan of a JPEG lies: from its SOS marker to the first marker after its coded data.
inline std::vector<std::pair<qsizetype, qsizetype>> JpegScans(const QByteArray& jpeg) {
    const auto at = [&jpeg](qsizetype i) { return static_cast<unsigned char>(jpeg[i]); };
    const auto isRestart = [](unsigned char m) { return m >= 0xD0 && m <= 0xD7; };
    std::vector<std::pair<qsizetype, qsizetype>> scans;
    qsizetype i = 2;
    while (i + 3 < jpeg.size()) {
        if (at(i) != 0xFF || at(i + 1) == 0xFF) {
            ++i;
            continue;
        }
        const unsigned char marker = at(i + 1);
        if (marker == 0xD9) {
            break;
        }
        const qsizetype start = i;
        i += 2 + ((qsizetype{at(i + 2)} << 8) | at(i + 3));
        if (marker != 0xDA) {
            continue;
        }
        while (i + 1 < jpeg.size() &&
               !(at(i) == 0xFF && at(i + 1) != 0x00 && at(i + 1) != 0xFF && !isRestart(at(i + 1)))) {
            ++i;
        }
        scans.emplace_back(start, i);
    }
    return scans;
}

// A progressive JPEG of `size` with `scans` scans (at least the ten or so Qt writes), or an empty array
// when Qt cannot write one.
inline QByteArray ManyScanJpeg(QSize size, int scans) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(0x30, 0x60, 0x90));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) {
        return {};
    }
    const auto written = JpegScans(jpeg);
    if (written.size() < 2 || static_cast<int>(written.size()) > scans) {
        return {};
    }
    const auto [first, end] = written.back();
    const QByteArray last = jpeg.mid(first, end - first);
    QByteArray repeats;
    for (int n = static_cast<int>(written.size()); n < scans; ++n) {
        repeats += last;
    }
    jpeg.insert(end, repeats);
    return jpeg;
}

} // namespace quorlen::test
