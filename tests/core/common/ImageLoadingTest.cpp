// The image loader against headers that announce more pixels than their file holds, and the
// large plain pictures that must still load.
#include "common/ImageLoading.h"
#include "render/PngEncoding.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using mazhou::loadImage;

namespace {

TEST(ImageLoading, HeadersAnnouncingMorePixelsThanTheFileHoldsAreRefused)
{
    // Byte-changed real files announcing 64 to 89 megapixels (under the pixel limit): the
    // readers would allocate and fill every pixel of them (3 GB for the GIF in the decoder).
    const QString names[] = {u"huge-gif.gif"_s, u"huge-jpeg.jpg"_s, u"huge-bmp.bmp"_s, u"huge-header.png"_s};
    for (const QString& name : names) {
        const auto image = loadImage(mazhou::test::readFileBytes(mazhou::test::fixturePath(u"decode/"_s + name)));
        ASSERT_FALSE(image) << name.toStdString();
        EXPECT_EQ(image.error(), u"图片加载失败"_s);
    }
}

TEST(ImageLoading, GifScreensLargerThanTheFileHoldsAreRefused)
{
    // 26 bytes: a first frame of 20 × 10 on a logical screen of 1,792 × 55,828 (100 MP), which
    // Qt's reader announces as 1,792 × 534 and then paints at the screen's size (400 MB).
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAAcU2h4AACwAABQACgACAnEEAA==");
    const auto image = loadImage(gif);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), u"图片加载失败"_s);
}

// A white picture of `side` × `side` with one black square: as flat as a real picture gets.
QImage flatPicture(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(side / 3, side / 3, side / 3, side / 3, Qt::black);
    return image;
}

QByteArray written(const QImage& image, const char* format, bool progressive)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(true);
    EXPECT_TRUE(writer.write(image)) << format;
    return buffer.data();
}

TEST(ImageLoading, LargeFlatPicturesStillLoad)
{
    // Over the size that loads unexamined, compressed about as far as their formats go: our
    // own PNG writer (1 bit per pixel, deflated 1:1000 and more) and a progressive grey JPEG.
    const int side = 4200;
    ASSERT_GT(qint64(side) * side, mazhou::kPlainImagePixels);
    const QByteArray png = mazhou::render::encodePng(flatPicture(side));
    const QByteArray jpeg = written(flatPicture(side).convertToFormat(QImage::Format_Grayscale8), "jpeg", true);
    for (const QByteArray& file : {png, jpeg}) {
        const auto image = loadImage(file);
        ASSERT_TRUE(image) << file.size() << " bytes";
        EXPECT_EQ(image->size(), QSize(side, side));
        EXPECT_EQ(qGray(image->pixel(side / 2, side / 2)), 0);
    }
}

// A photo-like picture (a gradient with shapes), so that every format spends bytes on every row.
QImage photoLikePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256));
    }
    QPainter(&image).fillRect(width / 4, height / 4, width / 2, height / 2, Qt::darkBlue);
    return image;
}

TEST(ImageLoading, PicturesCutShortAreRefusedInEveryFormat)
{
    // Each file whole loads; cut after half or most of its bytes (a download broken off), it
    // fails: a JPEG decoder would paint the missing rows grey and call it done.
    const QImage picture = photoLikePicture(320, 240);
    struct Case {
        const char* format;
        bool progressive;
    };
    const Case cases[] = {
        /*0*/ {"jpeg", false},
        /*1*/ {"jpeg", true},
        /*2*/ {"png", false},
        /*3*/ {"gif", false}, // Qt writes no GIF: an animated fixture, whose first frame counts
        /*4*/ {"webp", false},
        /*5*/ {"bmp", false},
    };
    for (const Case& c : cases) {
        const QByteArray whole = QByteArray(c.format) == "gif"
            ? mazhou::test::readFileBytes(mazhou::test::fixturePath(u"decode/qr-animated.gif"_s))
            : written(picture, c.format, c.progressive);
        ASSERT_TRUE(loadImage(whole)) << c.format;
        // The fixture's first frame ends at 84 % of its bytes; a cut after it leaves a whole first frame.
        const double firstFrameEnds = QByteArray(c.format) == "gif" ? 0.8 : 0.9;
        for (const double kept : {0.5 * firstFrameEnds, firstFrameEnds}) {
            const auto image = loadImage(whole.left(qsizetype(whole.size() * kept)));
            ASSERT_FALSE(image) << c.format << (c.progressive ? " progressive" : "") << " kept " << kept;
            if (QByteArray(c.format) == "jpeg")
                EXPECT_EQ(image.error(), mazhou::kIncompleteImageText.toString());
        }
    }
}

TEST(ImageLoading, AJpegWithAThumbnailIsWholeOnlyWithItsOwnEnd)
{
    // An EXIF-like segment before the frame that carries an end-of-image marker of its own
    // (as embedded thumbnails do) must not make a cut file look whole.
    const QByteArray jpeg = written(photoLikePicture(200, 150), "jpeg", false);
    QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray("\xFF\xD8\xFF\xD9", 4) + QByteArray(20, 'x');
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    const QByteArray withSegment = jpeg.left(2) + segment + jpeg.mid(2);
    ASSERT_TRUE(loadImage(withSegment));
    const auto cut = loadImage(withSegment.left(withSegment.size() * 3 / 4));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), mazhou::kIncompleteImageText.toString());
}

} // namespace
