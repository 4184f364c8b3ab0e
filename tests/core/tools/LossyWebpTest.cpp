// Lossy WebP with transparency, made by our planes and our alpha coder: the colour must be
// exactly libwebp's own coding, the transparency must come back from libwebp's decoder
// level for level.
#include "tools/LossyWebp.h"
#include "tools/WebpAlpha.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

using namespace mazhou::tools;

namespace {

/// The chunks after a WebP file's 12-byte RIFF header, by name (the first of each).
QByteArray chunk(const QByteArray& file, const char* fourcc)
{
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (file.mid(at, 4) == fourcc)
            return file.mid(at + 8, size);
        at += 8 + size + (size % 2);
    }
    return {};
}

/// libwebp's own lossy file of `image` at `quality`, transparency and all.
QByteArray libwebpFile(const QImage& image, int quality)
{
    WebPConfig config;
    WebPConfigInit(&config);
    config.quality = float(quality);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = image.width();
    picture.height = image.height();
    const bool alpha = image.format() == QImage::Format_ARGB32;
    alpha ? WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine()))
          : WebPPictureImportBGRX(&picture, image.constBits(), int(image.bytesPerLine()));
    QByteArray bytes;
    picture.writer = [](const uint8_t* data, size_t size, const WebPPicture* p) {
        static_cast<QByteArray*>(p->custom_ptr)->append(reinterpret_cast<const char*>(data), qsizetype(size));
        return 1;
    };
    picture.custom_ptr = &bytes;
    const bool written = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    return written ? bytes : QByteArray();
}

/// The alpha levels libwebp's decoder gives for `file`, row after row.
std::vector<std::uint8_t> decodedAlpha(const QByteArray& file, int width, int height)
{
    int w = 0;
    int h = 0;
    uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()), &w, &h);
    if (!rgba || w != width || h != height) {
        WebPFree(rgba);
        return {};
    }
    std::vector<std::uint8_t> levels(std::size_t(w) * h);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = rgba[4 * i + 3];
    WebPFree(rgba);
    return levels;
}

/// A plane of `width` × `height` alpha levels, named for the failure message.
struct PlaneCase {
    const char* name;
    int width;
    int height;
    std::function<int(int, int)> level;

    std::vector<std::uint8_t> levels() const
    {
        std::vector<std::uint8_t> plane;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane.push_back(std::uint8_t(level(x, y)));
        return plane;
    }
};

/// A picture with colour everywhere and transparency as `level(x, y)` says.
QImage picture(int width, int height, const std::function<int(int, int)>& level)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba((x * 7) & 255, (y * 5) & 255, int(random.bounded(256)), level(x, y));
    }
    return image;
}

} // namespace

TEST(LossyWebp, ColourIsLibwebpsOwnAndTransparencyComesBackExactly)
{
    const PlaneCase cases[] = {
        // 1: a soft-edged disc on clear ground, odd sizes, strips of 16 rows and a short last one
        {"disc", 101, 53,
         [](int x, int y) {
             const int d = (x - 50) * (x - 50) + (y - 26) * (y - 26);
             return d < 400 ? 255 : d > 600 ? 0 : 255 - (d - 400) * 255 / 200;
         }},
        // 2: fully clear blocks beside opaque ones (libwebp flattens colour under the clear ones)
        {"blocks", 64, 48, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 0 : 255; }},
        // 3: a one-row and a one-column picture
        {"row", 77, 1, [](int x, int) { return x * 3 % 256; }},
        {"column", 1, 40, [](int, int y) { return y % 2 ? 0 : 200; }},
        // 4: mostly opaque, one pixel half clear
        {"one pixel", 33, 35, [](int x, int y) { return x == 20 && y == 31 ? 128 : 255; }},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = picture(c.width, c.height, c.level);
        const QByteArray theirs = libwebpFile(image, 75);
        auto ours = LossyWebpPicture::make(image.copy());
        ASSERT_TRUE(ours);
        const QByteArray file = ours->encode(75);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(chunk(file, "VP8 "), chunk(theirs, "VP8 "));
        EXPECT_FALSE(chunk(file, "ALPH").isEmpty());

        EXPECT_EQ(decodedAlpha(file, c.width, c.height), c.levels());
        // Qt's reader takes the file as well, with its transparency.
        const QImage read = QImage::fromData(file, "WEBP");
        ASSERT_FALSE(read.isNull());
        EXPECT_TRUE(read.hasAlphaChannel());
        EXPECT_EQ(read.size(), image.size());
    }
}

TEST(LossyWebp, OpaquePictureIsLibwebpsOwnFileAtEveryQuality)
{
    const QImage image = picture(90, 61, [](int, int) { return 255; });
    auto ours = LossyWebpPicture::make(image.convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(ours);
    for (const int quality : {1, 50, 100})
        EXPECT_EQ(ours->encode(quality), libwebpFile(image.convertToFormat(QImage::Format_RGB32), quality)) << quality;
}

TEST(LossyWebp, SharedPixelsAreLeftAsTheyWere)
{
    const QImage image = picture(40, 30, [](int x, int) { return x < 20 ? 0 : 255; });
    const QImage before = image.copy();
    auto ours = LossyWebpPicture::make(image);
    ASSERT_TRUE(ours);
    EXPECT_EQ(image, before);
}

TEST(WebpAlpha, EveryKindOfPlaneDecodesToItself)
{
    QRandomGenerator random(11);
    std::vector<int> noise(300 * 200);
    for (int& n : noise)
        n = int(random.bounded(256));
    // Level k with chance 2^−(k+1), scattered: a plain Huffman code over them is some 20
    // bits deep, past the format's 15.
    std::vector<int> skewed(1000 * 1000);
    for (int& level : skewed)
        level = 13 * __builtin_ctz(random.generate() | (1u << 20));
    const PlaneCase cases[] = {
        {"1x1", 1, 1, [](int, int) { return 77; }},
        {"constant, runs longer than one copy", 9000, 3, [](int, int) { return 255; }},
        {"noise: literals only", 300, 200, [&](int x, int y) { return noise[std::size_t(y) * 300 + x]; }},
        {"rows repeating the row above", 257, 64, [](int x, int) { return (x * x) % 251; }},
        {"gradient", 512, 100, [](int x, int y) { return (x + y) / 3 % 256; }},
        {"skewed counts", 1000, 1000, [&](int x, int y) { return skewed[std::size_t(y) * 1000 + x]; }},
        {"two levels, short runs", 199, 37, [](int x, int y) { return (x / 3 + y) % 2 ? 0 : 255; }},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> plane = c.levels();
        const QByteArray payload = webpAlphaPayload(plane.data(), c.width, c.width, c.height);
        // Any lossy colour of the same size carries it.
        QImage colour(c.width, c.height, QImage::Format_RGB32);
        colour.fill(Qt::gray);
        const QByteArray file = webpWithAlpha(libwebpFile(colour, 50), payload, c.width, c.height);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(decodedAlpha(file, c.width, c.height), plane);
    }
}
