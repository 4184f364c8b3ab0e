// The verification's own reading of palette PNGs: the same grey levels as the general
// loader gives (laid on white, weighted as the reader weighs colours), and nothing for
// files it does not take, so that the general loader reads those.
#include "batch/PaletteGrey.h"

#include "render/PngEncoding.h"

#include <QtEndian>
#include <zlib.h>
#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::batch;

namespace {

/// The grey levels of `png` through Qt's loader, translucent pixels laid on white.
QImage referenceGrey(const QByteArray& png)
{
    const QImage argb = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    QImage grey(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const int alpha = qAlpha(pixel);
            grey.scanLine(y)[x] = uchar((readerGrey(pixel) * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return grey;
}

/// A PNG chunk (its CRC is not looked at by the reader under test).
QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    return out + type + data + QByteArray(4, '\0');
}

/// A one-row 2 × 1 palette PNG whose pixels use `indices`, with a palette of `entries` colours.
QByteArray handMade(quint8 indices, int entries)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(2, header.data());
    qToBigEndian<quint32>(1, header.data() + 4);
    header[8] = 8;
    header[9] = 3;
    const QByteArray row("\0", 1);
    QByteArray raw = row + char(indices) + char(indices);
    QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
    uLongf size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
    packed.truncate(qsizetype(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("PLTE", QByteArray(3 * entries, '\x40'))
           + chunk("IDAT", packed) + chunk("IEND", {});
}

} // namespace

TEST(PaletteGrey, SameLevelsAsTheGeneralLoaderAtEveryDepth)
{
    // 2, 3, 16 and 40 colours (1, 2, 4 and 8 bits), translucent entries, repeated rows
    // (written with the Up filter at 8 bits) and rows that end part-way through a byte.
    for (const int colours : {2, 3, 16, 40}) {
        QImage image(37, 9, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int c = (x + y / 3) % colours;
                image.setPixel(x, y, qRgba(c * 6, 255 - c * 5, (c * 37) % 256, c % 4 == 1 ? 90 : 255));
            }
        }
        const QByteArray png = render::encodePng(image);
        const std::optional<QImage> grey = paletteGreyLevels(png);
        ASSERT_TRUE(grey.has_value()) << colours;
        EXPECT_EQ(*grey, referenceGrey(png)) << colours;
    }
}

TEST(PaletteGrey, LeavesOtherAndDamagedFilesToTheGeneralLoader)
{
    QImage rich(300, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 300; ++x) {
        rich.setPixel(x, 0, qRgb(x % 256, x / 2, 7));
        rich.setPixel(x, 1, qRgb(7, x % 256, x / 2));
    }
    QImage few(20, 20, QImage::Format_ARGB32);
    few.fill(Qt::white);
    const QByteArray palette = render::encodePng(few);
    ASSERT_TRUE(paletteGreyLevels(palette).has_value());
    ASSERT_TRUE(paletteGreyLevels(handMade(1, 2)).has_value());

    const QByteArray cases[] = {
        render::encodePng(rich),         // full colour
        QByteArray("GIF89a", 6),         // not a PNG
        palette.left(palette.size() - 20), // cut short
        handMade(2, 2),                  // an index beyond the palette
        handMade(0, 0),                  // no palette
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(paletteGreyLevels(cases[i]).has_value()) << "case " << i;
}
