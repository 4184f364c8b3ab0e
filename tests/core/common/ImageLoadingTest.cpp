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

} // namespace
