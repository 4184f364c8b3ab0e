// loadDecodePicture: the grey levels the engines read, made without a full-size colour copy,
// must be the ones the colour path (loadDecodeImage, then LuminanceImage::fromRgb) gives.
#include "decode/DecodeImageInput.h"
#include "GreyLevelComparison.h"
#include "decode/WeChatEngine.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
using mazhou::Result;
using mazhou::test::fixturePath;
using mazhou::test::readFileBytes;

namespace {

using mazhou::decode::test::colourPath;
using mazhou::decode::test::largestDifference;

// A picture whose every corner differs, with colour and (optionally) partial transparency.
QImage testPicture(QSize size, bool transparent)
{
    // RGB32 has no alpha channel, so the opaque variant reaches the encoders as plain RGB; ARGB32
    // keeps colour and alpha apart, so a pixel with alpha 0 still carries its red, green and blue.
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Alpha rises from left to right but stays below 255: at width 61 it runs from 0 at x
            // = 0 to 60 * 255 / 61 = 250 at the right edge, so each column has to be blended.
            const int alpha = transparent ? (x * 255 / size.width()) : 255;
            const int red = x < size.width() / 2 ? 230 : 20;
            const int green = y < size.height() / 3 ? 200 : 60;
            // Blue changes with both coordinates, so a shifted, mirrored or swapped row shows up
            // as a grey difference. At 61 x 37 the sum reaches 528 and wraps past 255 twice.
            image.setPixel(x, y, qRgba(red, green, (x * 7 + y * 3) % 256, alpha));
        }
    return image;
}

// A quality of -1 leaves the choice to the format's own default; the JPEG cases pass 100 to keep
// the loss small.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function without a
    // result. After a failed write the caller still gets whatever bytes were written.
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// A JPEG with an EXIF orientation tag (1–8) put in front of its first segment.
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    // The length is given because the literal holds zero bytes; without it the array would end
    // after "MM".
    QByteArray tiff("MM\0*\0\0\0\x08", 8);  // big-endian, first IFD at 8
    // An entry count of 2 bytes, one entry of 12 and the 4-byte offset of the next directory. That
    // offset stays zero, which ends the chain.
    QByteArray ifd(2 + 12 + 4, '\0');
    qToBigEndian<quint16>(1, ifd.data());          // one entry
    qToBigEndian<quint16>(0x0112, ifd.data() + 2); // Orientation
    qToBigEndian<quint16>(3, ifd.data() + 4);      // SHORT
    qToBigEndian<quint32>(1, ifd.data() + 6);      // one value
    // A SHORT sits at the front of the entry's 4-byte value field when the order is big-endian, so
    // it goes to offset 10 and the two bytes behind it stay zero.
    qToBigEndian<quint16>(orientation, ifd.data() + 10);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff + ifd;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(0)).append(char(0));
    // The segment length counts its own two bytes but not the marker: the payload is 6 + 8 + 18 =
    // 32 bytes, so 34 is written over the two placeholder bytes.
    qToBigEndian<quint16>(quint16(payload.size() + 2), segment.data() + 2);
    // The first two bytes of a JPEG are its start marker, which has to stay in front; the new
    // segment goes right behind it.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

TEST(DecodePicture, GreyLevelsAreThoseOfTheColourPathForEveryFormat)
{
    // 61 is not a multiple of four, so an 8-bit QImage row takes 64 bytes. Code that took the
    // width for the row length would slant the picture and fail here.
    const QImage opaque = testPicture({61, 37}, false);
    const QImage transparent = testPicture({61, 37}, true);
    struct Case {
        const char* name;
        QByteArray bytes;
        int tolerance;  // JPEG: the grey channel as stored against grey made from its colours
    };
    const Case cases[] = {
        /* 0 */ {"png rgb", encoded(opaque, "png"), 0},
        /* 1 */ {"png rgba on white", encoded(transparent, "png"), 0},
        /* 2 */ {"png grey", encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "png"), 0},
        /* 3 */ {"png palette", encoded(opaque.convertToFormat(QImage::Format_Indexed8), "png"), 0},
        /* 4 */ {"png 16 bits", encoded(opaque.convertToFormat(QImage::Format_RGBA64), "png"), 1},
        /* 5 */ {"png 1 bit", encoded(opaque.convertToFormat(QImage::Format_Mono), "png"), 0},
        /* 6 */ {"jpeg", encoded(opaque, "jpeg", 100), 3},
        /* 7 */ {"jpeg grey", encoded(opaque.convertToFormat(QImage::Format_Grayscale8), "jpeg", 100), 0},
        /* 8 */ {"bmp", encoded(opaque, "bmp"), 0},
        /* 9 */ {"gif", readFileBytes(fixturePath(u"decode/qr-animated.gif"_s)), 0},
        /* 10 */ {"webp", readFileBytes(fixturePath(u"decode/qr-hello.webp"_s)), 0},
        /* 11 */ {"cmyk jpeg", readFileBytes(fixturePath(u"decode/qr-cmyk.jpg"_s)), 0},
        /* 12 */ {"transparent fixture", readFileBytes(fixturePath(u"decode/qr-transparent.png"_s)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<DecodePicture> picture = loadDecodePicture(c.bytes);
        ASSERT_TRUE(picture) << picture.error().toStdString();
        EXPECT_LE(largestDifference(picture->grey, colourPath(c.bytes)), c.tolerance);
        // Small pictures need no separate view for the detector: shrunk stays empty and
        // detectorGrey() hands out grey itself, which the comparison of addresses proves.
        EXPECT_TRUE(picture->shrunk.pixels.empty());
        EXPECT_EQ(&picture->detectorGrey(), &picture->grey);
    }
}

TEST(DecodePicture, JpegOrientationIsAppliedAsQtsReaderAppliesIt)
{
    // The sides differ so that an orientation that swaps them is visible in the width alone.
    const QByteArray plain = encoded(testPicture({48, 20}, false), "jpeg", 100);
    for (quint16 orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray bytes = withOrientation(plain, orientation);
        const Result<DecodePicture> picture = loadDecodePicture(bytes);
        ASSERT_TRUE(picture) << picture.error().toStdString();
        const LuminanceImage expected = colourPath(bytes);
        // Orientations 5 to 8 exchange the axes, so the 48 x 20 picture becomes 20 wide; 1 to 4
        // only mirror or turn it by 180 degrees.
        EXPECT_EQ(picture->grey.width, orientation >= 5 ? 20 : 48);
        EXPECT_LE(largestDifference(picture->grey, expected), 3);
    }
}

TEST(DecodePicture, DamagedAndHostileFilesFailAsTheColourPathFails)
{
    for (const QString& name : {u"truncated.png"_s, u"huge-header.png"_s, u"huge-jpeg.jpg"_s, u"huge-gif.gif"_s,
                                u"huge-bmp.bmp"_s, u"text.png"_s, u"empty.png"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readFileBytes(fixturePath(u"decode/"_s + name));
        const Result<DecodePicture> picture = loadDecodePicture(bytes);
        // Fatal, because error() may only be asked of a result that failed.
        ASSERT_FALSE(picture);
        EXPECT_EQ(picture.error(), loadDecodeImage(bytes).error());
    }
}

TEST(DecodePicture, TheDetectorsViewIsMadeWhileTheRowsComeIn)
{
    // Each pixel of the view is the mean of the block it covers: within a level or two of Qt's
    // smooth scaling, which the detector was given before.
    const QImage picture = testPicture({403, 301}, true);
    // The last argument is a budget of pixels for the view, not a size: 10800 here, against 121303
    // in the picture.
    Result<DecodePictureBuilder> builder = DecodePictureBuilder::create(403, 301, 120 * 90);
    ASSERT_TRUE(builder);
    // The cut at row 150 falls inside a block: a view row covers 301 / 89, about 3.4 picture rows,
    // and view row 44 spans roughly rows 148.8 to 152.2. The builder has to carry its unfinished
    // sums from one call to the next.
    builder->setRows(picture.copy(0, 0, 403, 150), 0);  // in two strips, as PDF bands come
    builder->setRows(picture.copy(0, 150, 403, 151), 150);
    const Result<DecodePicture> made = builder->finish();
    ASSERT_TRUE(made);
    const QImage flat = *loadDecodeImage(encoded(picture, "png"));
    EXPECT_EQ(largestDifference(made->grey, LuminanceImage::fromRgb(flat)), 0);
    const QImage smooth = flat.scaled(made->shrunk.width, made->shrunk.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The scale is the square root of 10800 / 121303, about 0.298, giving 120.2 x 89.8. Both sides
    // are cut down, not rounded, which keeps the view within its budget.
    EXPECT_EQ(QSize(made->shrunk.width, made->shrunk.height), QSize(120, 89));
    const LuminanceImage smoothGrey = LuminanceImage::fromRgb(smooth.convertToFormat(QImage::Format_RGB888));
    double total = 0;
    // The mean difference is tested, not the largest, since single pixels on a hard colour edge
    // may differ by more than two levels.
    for (size_t i = 0; i < smoothGrey.pixels.size(); ++i)
        total += std::abs(int(made->shrunk.pixels[i]) - int(smoothGrey.pixels[i]));
    EXPECT_LT(total / double(smoothGrey.pixels.size()), 2.0);

    // A photo over the detector's size read from its file: the view as detectorView sizes it.
    QImage big(4200, 3100, QImage::Format_RGB32);
    big.fill(Qt::white);
    // The temporary painter is gone at the end of this statement, so the drawing is complete
    // before the picture is encoded.
    QPainter(&big).fillRect(QRect(210, 310, 1500, 900), Qt::black);
    const Result<DecodePicture> read = loadDecodePicture(encoded(big, "png"));
    ASSERT_TRUE(read) << read.error().toStdString();
    const qint64 viewPixels = qint64(read->shrunk.width) * read->shrunk.height;
    EXPECT_LE(viewPixels, kMaxDetectorPixels);
    // The lower bound catches a view shrunk further than the limit demands, which would cost the
    // detector detail.
    EXPECT_GT(viewPixels, kMaxDetectorPixels * 99 / 100);
    EXPECT_NEAR(double(read->shrunk.width) / read->shrunk.height, 4200.0 / 3100.0, 0.002);
    EXPECT_EQ(&read->detectorGrey(), &read->shrunk);
    const auto level = [&](int x, int y) { return read->shrunk.pixels[size_t(y) * read->shrunk.width + x]; };
    // The view is only slightly smaller than the picture, so its point (500, 400) still lies well
    // within the block, which spans 210 to 1709 across and 310 to 1209 down.
    EXPECT_EQ(level(500, 400), 0);     // inside the black block
    EXPECT_EQ(level(2000, 2000), 255); // white
}

} // namespace
