#include "tools/ImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include "ToolsTestPrinting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decode(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

QByteArray decodedFormat(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

host::ImageFileItem imageItem(const QString& path, const QImage& image, const char* format)
{
    return {path.section(u'/', -1).section(u'.', 0, -2), path, encode(image, format)};
}

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageOutputSize, ScalesDownOnlyAndKeepsAspect)
{
    struct Case { QSize source; double maxWidth, maxHeight; QSize expected; };
    const Case cases[] = {
        /* 0 */ {{4000, 3000}, 1000, 0, {1000, 750}},
        /* 1 */ {{4000, 3000}, 1000, 500, {667, 500}},
        /* 2 */ {{300, 200}, 1000, 0, {300, 200}},      // never enlarged
        /* 3 */ {{1, 1000}, 0, 10, {1, 10}},            // width never below 1
        /* 4 */ {{1000, 1}, 10, 0, {10, 1}},
        /* 5 */ {{640, 480}, 0, 0, {640, 480}},         // no limits
        /* 6 */ {{640, 480}, qQNaN(), qQNaN(), {640, 480}},
        /* 7 */ {{30000, 10}, 20000, 0, {10000, 3}},    // limits are taken within 0–10000
        /* 8 */ {{3, 3}, 2, 2, {2, 2}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(outputSize(cases[i].source, cases[i].maxWidth, cases[i].maxHeight), cases[i].expected) << "row " << i;
}

TEST(ImageOutputFormat, KeepFollowsTheSourceExtension)
{
    struct Case { ImageFormatChoice choice; const char* path; OutputFormat expected; const char* name; };
    const Case cases[] = {
        /* 0 */ {ImageFormatChoice::Keep, "/p/a.bmp", OutputFormat::Png, "a_compressed.png"},
        /* 1 */ {ImageFormatChoice::Keep, "/p/a.gif", OutputFormat::Png, "a_compressed.png"},
        /* 2 */ {ImageFormatChoice::Keep, "/p/a.jpeg", OutputFormat::Jpeg, "a_compressed.jpg"},
        /* 3 */ {ImageFormatChoice::Keep, "/p/a.JPG", OutputFormat::Jpeg, "a_compressed.jpg"},
        /* 4 */ {ImageFormatChoice::Keep, "/p/a.WebP", OutputFormat::Webp, "a_compressed.webp"},
        /* 5 */ {ImageFormatChoice::Keep, "/p/a", OutputFormat::Png, "a_compressed.png"},
        /* 6 */ {ImageFormatChoice::Jpeg, "/p/a.png", OutputFormat::Jpeg, "a_compressed.jpg"},
        /* 7 */ {ImageFormatChoice::Webp, "/p/a.jpg", OutputFormat::Webp, "a_compressed.webp"},
        /* 8 */ {ImageFormatChoice::Png, "/p/a.webp", OutputFormat::Png, "a_compressed.png"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const OutputFormat format = resolveOutputFormat(cases[i].choice, QString::fromUtf8(cases[i].path));
        EXPECT_EQ(format, cases[i].expected) << "row " << i;
        EXPECT_EQ(outputFileName(u"a"_s, u"_compressed"_s, format), QString::fromUtf8(cases[i].name)) << "row " << i;
    }
    EXPECT_EQ(imageFormatFromText(u"gif"_s), ImageFormatChoice::Webp);
    EXPECT_EQ(imageFormatFromText(u"keep"_s), ImageFormatChoice::Keep);
}

TEST(ImageOutputName, SuffixIsTrimmed)
{
    struct Case { const char* suffix; const char* expected; };
    const Case cases[] = {
        /* 0 */ {"   ", "photo.webp"},          // spaces only add nothing
        /* 1 */ {" _s ", "photo_s.webp"},
        /* 2 */ {"", "photo.webp"},
        /* 3 */ {"\u3000_x\t", "photo_x.webp"},  // the program's white space, not only ASCII
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(outputFileName(u"photo"_s, QString::fromUtf8(cases[i].suffix), OutputFormat::Webp),
                  QString::fromUtf8(cases[i].expected)) << "row " << i;
}

TEST(ConvertImage, WritesTheChosenFormatAtTheScaledSize)
{
    ImageToolSettings settings;
    settings.maxWidth = 100;
    for (const auto& [choice, wanted] : {std::pair{ImageFormatChoice::Jpeg, QByteArray("jpeg")},
                                         std::pair{ImageFormatChoice::Png, QByteArray("png")},
                                         std::pair{ImageFormatChoice::Webp, QByteArray("webp")}}) {
        settings.format = choice;
        const auto converted = convertImage(imageItem(u"/in/photo.png"_s, solid(400, 300, Qt::red), "png"), settings);
        ASSERT_TRUE(converted.has_value()) << converted.error().toStdString();
        EXPECT_EQ(decodedFormat(converted->bytes), wanted);
        const QImage back = decode(converted->bytes);
        EXPECT_EQ(back.size(), QSize(100, 75));
        EXPECT_EQ(QSize(converted->width, converted->height), QSize(100, 75));
        EXPECT_TRUE(converted->outputName.startsWith(u"photo_compressed."_s));
    }
}

TEST(ConvertImage, TransparencyBecomesWhiteInJpegAndStaysInWebpAndPng)
{
    QImage transparent = solid(64, 64, Qt::transparent);
    const host::ImageFileItem item = imageItem(u"/in/clear.png"_s, transparent, "png");
    ImageToolSettings settings;

    settings.format = ImageFormatChoice::Jpeg;
    const auto jpeg = convertImage(item, settings);
    ASSERT_TRUE(jpeg.has_value());
    const QColor jpegPixel = decode(jpeg->bytes).pixelColor(32, 32);
    EXPECT_GE(jpegPixel.red(), 250);
    EXPECT_GE(jpegPixel.green(), 250);
    EXPECT_GE(jpegPixel.blue(), 250);

    for (const ImageFormatChoice choice : {ImageFormatChoice::Webp, ImageFormatChoice::Png}) {
        settings.format = choice;
        const auto kept = convertImage(item, settings);
        ASSERT_TRUE(kept.has_value());
        const QImage back = decode(kept->bytes);
        EXPECT_TRUE(back.hasAlphaChannel());
        EXPECT_EQ(back.pixelColor(32, 32).alpha(), 0);
    }
}

TEST(ConvertImage, QualityChangesLossyOutputOnly)
{
    QImage noisy(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    const host::ImageFileItem item = imageItem(u"/in/noise.png"_s, noisy, "png");
    ImageToolSettings settings;
    for (const ImageFormatChoice choice : {ImageFormatChoice::Jpeg, ImageFormatChoice::Webp}) {
        settings.format = choice;
        settings.quality = 10;
        const auto low = convertImage(item, settings);
        settings.quality = 95;
        const auto high = convertImage(item, settings);
        ASSERT_TRUE(low && high);
        EXPECT_LT(low->bytes.size(), high->bytes.size());
    }
    // Out-of-range and NaN qualities are limited, not refused.
    settings.quality = qQNaN();
    EXPECT_TRUE(convertImage(item, settings).has_value());
    settings.quality = 1000;
    EXPECT_TRUE(convertImage(item, settings).has_value());
}

TEST(ConvertImage, ReadsEverySourceFormat)
{
    const QImage picture = solid(20, 10, Qt::blue);
    ImageToolSettings settings;
    settings.format = ImageFormatChoice::Keep;
    for (const char* format : {"png", "jpeg", "webp", "bmp"}) {
        const auto converted = convertImage(imageItem(u"/in/p."_s + QString::fromLatin1(format), picture, format), settings);
        ASSERT_TRUE(converted.has_value()) << format;
        EXPECT_EQ(decode(converted->bytes).size(), QSize(20, 10)) << format;
    }
    // Qt writes no GIF: the fixture comes from the script beside it.
    const QString gifPath = test::fixturePath(u"tools/blue-20x10.gif"_s);
    const auto gif = convertImage({u"blue-20x10"_s, gifPath, test::readFileBytes(gifPath)}, settings);
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->outputName, u"blue-20x10_compressed.png"_s);
    const QImage back = decode(gif->bytes);
    EXPECT_EQ(back.size(), QSize(20, 10));
    EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::blue));
}

/// A PNG whose header announces `width` × `height` pixels but which holds almost no data.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&bigEndian](const QByteArray& type, const QByteArray& data) {
        quint32 crc = 0xffffffffu;
        for (const char byte : type + data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
    };
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(QByteArray(16, 0)).mid(4))
         + chunk("IEND", {});
}

TEST(ConvertImage, DamagedInputFailsWithTheLoadMessage)
{
    const ImageToolSettings settings;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image"), encode(solid(8, 8, Qt::red), "png").left(40),
                                    pngHeaderOnly(60000, 60000) /* beyond the pixel limit */}) {
        const auto converted = convertImage({u"x"_s, u"/in/x.png"_s, bytes}, settings);
        ASSERT_FALSE(converted.has_value());
        EXPECT_EQ(converted.error(), u"图片加载失败"_s);
    }
    // A photo broken off half way is a failure of its own, not a half-grey picture.
    QImage photo(240, 180, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    }
    const QByteArray jpeg = encode(photo, "jpeg");
    const auto cut = convertImage({u"x"_s, u"/in/x.jpg"_s, jpeg.left(jpeg.size() / 2)}, settings);
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error(), u"图片不完整"_s);
}
