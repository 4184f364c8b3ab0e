/*
 * Checks the image tool from its size and name rules up to whole conversions. The plain functions
 * are tested with tables of cases, the conversions with pictures drawn in code, encoded by Qt,
 * converted and decoded again to compare size, format and colours. Further tests cover damaged
 * input, the search for a quality that meets a target file size, and the limit on how many encodes
 * that search may take. Lossy results are compared with a tolerance or by file size, lossless ones
 * exactly.
 */
#include "tools/ImageConversion.h"
#include "tools/ImageEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include "ToolsTestPrinting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Uses Qt's own writer at its default quality, so the source pictures do not depend on the
// encoders under test.
QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt detects the format from the bytes, not from a name; bytes it cannot read give a null image of
// size 0 × 0.
QImage decode(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

// Asks the reader which format it recognises in the content, so a file with the right extension
// but the wrong encoding would be noticed.
QByteArray decodedFormat(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// The base name is the last path part without its last extension: "/in/photo.png" gives "photo".
// `format` alone decides the encoding, so the caller has to keep it in step with the extension in
// `path`.
host::ImageFileItem imageItem(const QString& path, const QImage& image, const char* format)
{
    return {path.section(u'/', -1).section(u'.', 0, -2), path, encode(image, format)};
}

// ARGB32 keeps the alpha channel, which the transparency test needs; a format without alpha would
// lose it on fill.
QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(ImageOutputSize, ScalesDownOnlyAndKeepsAspect)
{
    // A limit of 0 or NaN means none. With two limits the stricter one sets the factor for both
    // sides: in row 1 that is 500/3000, so 4000 becomes 666.7 and rounds to 667. In row 7 the
    // limit 20000 counts as 10000, a factor of 1/3, and the height of 10 becomes 3.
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
    // Keep holds only for JPEG and WebP, whatever the case of the extension; BMP, GIF and a path
    // without extension become PNG. An explicit choice ignores the path. JPEG output is named .jpg
    // even when the source said .jpeg.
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
    // Text that names no known choice falls back to WebP, not to Keep.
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
        // 400 × 300 limited to a width of 100 gives a factor of 1/4, hence 100 × 75 below.
        const auto converted = convertImage(imageItem(u"/in/photo.png"_s, solid(400, 300, Qt::red), "png"), settings);
        ASSERT_TRUE(converted.has_value()) << converted.error().toStdString();
        EXPECT_EQ(decodedFormat(converted->bytes), wanted);
        const QImage back = decode(converted->bytes);
        EXPECT_EQ(back.size(), QSize(100, 75));
        // The size reported with the result must agree with the size actually encoded.
        EXPECT_EQ(QSize(converted->width, converted->height), QSize(100, 75));
        EXPECT_TRUE(converted->outputName.startsWith(u"photo_compressed."_s));
    }
}

TEST(ConvertImage, TransparencyBecomesWhiteInJpegAndStaysInWebpAndPng)
{
    // Qt::transparent is black with alpha 0, so merely dropping the alpha channel would give a
    // black JPEG. The white pixel below proves that the picture was laid on a white ground.
    QImage transparent = solid(64, 64, Qt::transparent);
    const host::ImageFileItem item = imageItem(u"/in/clear.png"_s, transparent, "png");
    ImageToolSettings settings;

    settings.format = ImageFormatChoice::Jpeg;
    const auto jpeg = convertImage(item, settings);
    ASSERT_TRUE(jpeg.has_value());
    const QColor jpegPixel = decode(jpeg->bytes).pixelColor(32, 32);
    // JPEG is lossy, so a few steps below 255 are allowed.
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
    // Neighbouring pixels differ strongly, which makes the file size depend on the quality. A
    // plain colour would compress to nearly the same size at 10 and at 95.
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
    // The loop above left the format at WebP, so this value and the next one reach a lossy
    // encoder, where quality counts.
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
        // The format doubles as extension, so path and bytes agree. With Keep, the BMP source is
        // the one in this list that changes its format.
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
    // Exact comparison is possible because a GIF is kept as PNG, which is lossless.
    EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::blue));
}

/// A PNG whose header announces `width` × `height` pixels but which holds almost no data.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // PNG stores its numbers with the highest byte first, whatever the byte order of the machine.
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    // A PNG chunk is length, type, data and checksum. The length counts the data only, while the
    // checksum covers type and data. It has to be right, or a reader could reject the file for its
    // checksum before the announced size matters.
    const auto chunk = [&bigEndian](const QByteArray& type, const QByteArray& data) {
        quint32 crc = 0xffffffffu;
        for (const char byte : type + data) {
            crc ^= quint8(byte);
            // One step of the bitwise CRC-32: `0u - (crc & 1u)` is all ones when the lowest bit is
            // set and 0 otherwise, so the polynomial is applied only in the first case.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return bigEndian(quint32(data.size())) + type + data + bigEndian(~crc);
    };
    // The explicit length 5 is needed because the literal holds zero bytes; without it QByteArray
    // would stop after two. With the two four-byte sizes this makes the 13 bytes that a PNG header
    // must have.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // qCompress puts a four-byte length before the zlib stream. PNG expects the bare stream, so
    // mid(4) cuts that length off.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(QByteArray(16, 0)).mid(4))
         + chunk("IEND", {});
}

TEST(ConvertImage, DamagedInputFailsWithTheLoadMessage)
{
    const ImageToolSettings settings;
    // The 40 bytes of the cut PNG hold the signature (8) and the whole header chunk (25), so its
    // size can be read but no pixels follow. The last input would need 3.6 thousand million
    // pixels, over 14 GB at four bytes each.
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
    // Half of the JPEG still has a readable header and upper rows. A decoder may fill in the rest
    // and report success, so the loss needs a check and a message of its own.
    const auto cut = convertImage({u"x"_s, u"/in/x.jpg"_s, jpeg.left(jpeg.size() / 2)}, settings);
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error(), u"图片不完整"_s);
    // The same from files, read as the codec asks for it (how the compression run reads): a
    // JPEG broken off, a PNG without its end chunk (which libpng refuses itself), and the
    // whole PNG, whose chunks are walked in the file to its end.
    const QByteArray png = encode(photo, "png");
    struct FileCase {
        const char* name;
        QByteArray bytes;
        bool whole;
    };
    // Row 1 loses exactly the end chunk: 4 bytes length, 4 type, no data and 4 checksum make 12.
    // Row 2 is the counter-check that a complete file is not refused.
    const FileCase files[] = {
        /*0*/ {"x.jpg", jpeg.left(jpeg.size() / 2), false},
        /*1*/ {"x.png", png.left(png.size() - 12), false},
        /*2*/ {"y.png", png, true},
    };
    QTemporaryDir folder;
    for (const FileCase& c : files) {
        QFile file(folder.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Closing wrote out the buffered bytes, and opening again starts the read at position 0.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto converted = convertImageFile(file, u"x"_s, file.fileName(), settings);
        EXPECT_EQ(converted.has_value(), c.whole) << c.name;
        // Only the JPEG has to fail with this very message; for the PNG the test asks just for a
        // failure. The check of `converted` keeps error() from being called on a conversion that
        // wrongly succeeded.
        if (!c.whole && !converted && QByteArray(c.name).endsWith(".jpg"))
            EXPECT_EQ(converted.error(), u"图片不完整"_s) << c.name;
    }
}

namespace {

/// Left half red, right half blue, top band green: places tell whether a picture was turned.
QImage halves(int width, int height)
{
    // The order of painting matters: the blue half covers part of the red ground, and the green
    // band is drawn last over both. For a height of 200 the band is 25 rows, still about 5 when
    // the picture is reduced to a height of 45.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    for (int y = 0; y < height / 8; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    return image;
}

// Allows for lossy encoding and scaling. The colours compared here differ by 255 in two channels,
// so a tolerance below 40 cannot confuse them.
bool near(QColor colour, QColor expected)
{
    return std::abs(colour.red() - expected.red()) < 40 && std::abs(colour.green() - expected.green()) < 40
        && std::abs(colour.blue() - expected.blue()) < 40;
}

// The start value is fixed and unsigned arithmetic wraps in a defined way, so each run gets the
// same picture and with it comparable file sizes.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        // Writing whole QRgb values through scanLine requires a format of 32 bits per pixel, which
        // RGB32 is.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = qRgb(int(state >> 24), (x * 3 + y) % 256, int((state >> 8) & 0xff));
        }
    }
    return image;
}

} // namespace

TEST(ImageOutputSize, ProportionAndLongEdge)
{
    // `amount` is a percentage for Scale and a length in pixels for LongEdge. In row 1, 33.3 % of
    // 301 × 3 is 100.2 × 0.999, rounded to 100 × 1. In row 9 the height would be 0.0025 and is
    // raised to 1.
    struct Case { ResizeMode mode; double amount; QSize source; QSize expected; };
    const Case cases[] = {
        /* 0 */ {ResizeMode::Scale, 50, {4000, 3000}, {2000, 1500}},
        /* 1 */ {ResizeMode::Scale, 33.3, {301, 3}, {100, 1}},
        /* 2 */ {ResizeMode::Scale, 150, {400, 300}, {400, 300}},     // never enlarged
        /* 3 */ {ResizeMode::Scale, 0.01, {400, 300}, {4, 3}},        // at least 1 %
        /* 4 */ {ResizeMode::Scale, qQNaN(), {400, 300}, {400, 300}},
        /* 5 */ {ResizeMode::LongEdge, 1920, {4000, 3000}, {1920, 1440}},
        /* 6 */ {ResizeMode::LongEdge, 1920, {3000, 4000}, {1440, 1920}}, // the longer side, whichever it is
        /* 7 */ {ResizeMode::LongEdge, 1920, {1000, 800}, {1000, 800}},
        /* 8 */ {ResizeMode::LongEdge, 0, {4000, 3000}, {4000, 3000}},    // 0: no limit
        /* 9 */ {ResizeMode::LongEdge, 10, {4000, 1}, {10, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ImageToolSettings settings;
        settings.resize = cases[i].mode;
        settings.scalePercent = cases[i].amount;
        settings.longEdge = cases[i].amount;
        // If this limit were applied as well, each expected width above 5 would come out as 5.
        settings.maxWidth = 5; // the other modes' limits do not apply
        EXPECT_EQ(outputSize(cases[i].source, settings), cases[i].expected) << "row " << i;
    }
    EXPECT_EQ(resizeModeFromText(u"long-edge"_s), ResizeMode::LongEdge);
    EXPECT_EQ(resizeModeName(ResizeMode::Scale), u"scale"_s);
    // Unknown text falls back to Fit.
    EXPECT_EQ(resizeModeFromText(u"x"_s), ResizeMode::Fit);
}

TEST(ConvertImage, SmallerOutputsReadBackWithThePictureInPlace)
{
    // A PNG at 50 %, a JPEG by its long edge (decoded reduced), and a JPEG turned by its
    // orientation: each output is read back and its colours sit where the picture has them.
    struct Case { const char* path; const char* format; QImageIOHandler::Transformations turn;
                  ResizeMode mode; double amount; QSize expected; };
    // The source is stored as 400 × 200 in each row. Row 2 is marked as turned by a quarter and so
    // shows as 200 × 400; its long edge is then the height, which gives 45 × 90 instead of 90 ×
    // 45.
    const Case cases[] = {
        /* 0 */ {"/in/a.png", "png", QImageIOHandler::TransformationNone, ResizeMode::Scale, 50, {200, 100}},
        /* 1 */ {"/in/b.jpg", "jpeg", QImageIOHandler::TransformationNone, ResizeMode::LongEdge, 90, {90, 45}},
        /* 2 */ {"/in/c.jpg", "jpeg", QImageIOHandler::TransformationRotate90, ResizeMode::LongEdge, 90, {45, 90}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, c.format);
        // For JPEG Qt records the turn as an orientation mark and leaves the pixels as they are,
        // so the conversion has to apply it itself.
        writer.setTransformation(c.turn);
        writer.setQuality(95);
        ASSERT_TRUE(writer.write(halves(400, 200))) << "row " << i;
        ImageToolSettings settings;
        settings.format = ImageFormatChoice::Webp;
        settings.quality = 95;
        settings.resize = c.mode;
        settings.scalePercent = c.amount;
        settings.longEdge = c.amount;
        const host::ImageFileItem item{u"x"_s, QString::fromLatin1(c.path), bytes};
        // The plan is made from the same bytes and settings as the conversion below. Both are held
        // against the same size, so a plan that forgets the turn fails here.
        const Result<ImagePlan> plan = planImage(bytes, item.path, settings);
        ASSERT_TRUE(plan.has_value()) << "row " << i;
        EXPECT_EQ(plan->output, c.expected) << "row " << i;
        const auto converted = convertImage(item, settings);
        ASSERT_TRUE(converted.has_value()) << "row " << i;
        const QImage back = decode(converted->bytes);
        ASSERT_EQ(back.size(), c.expected) << "row " << i;
        const int w = back.width();
        const int h = back.height();
        if (c.turn == QImageIOHandler::TransformationNone) {
            // The sample points lie at the middle of each half, away from the edge where scaling
            // mixes red and blue; row 1 of the output lies inside the green band.
            EXPECT_TRUE(near(back.pixelColor(w / 4, h / 2), Qt::red)) << "row " << i;
            EXPECT_TRUE(near(back.pixelColor(3 * w / 4, h / 2), Qt::blue)) << "row " << i;
            EXPECT_TRUE(near(back.pixelColor(w / 2, 1), Qt::green)) << "row " << i;
        } else {
            // Turned a quarter clockwise: the green band runs down the right side, red on top.
            EXPECT_TRUE(near(back.pixelColor(w / 2, h / 4), Qt::red)) << "row " << i;
            EXPECT_TRUE(near(back.pixelColor(w / 2, 3 * h / 4), Qt::blue)) << "row " << i;
            EXPECT_TRUE(near(back.pixelColor(w - 2, h / 2), Qt::green)) << "row " << i;
        }
    }
}

TEST(ConvertImage, TargetSizeFindsTheBestQualityThatFitsOrSaysNoneDoes)
{
    // Noise compresses badly, which leaves a wide gap between the files at quality 1 and 90 for
    // the targets below.
    const host::ImageFileItem item = imageItem(u"/in/noise.png"_s, noise(240, 180), "png");
    for (const ImageFormatChoice choice : {ImageFormatChoice::Jpeg, ImageFormatChoice::Webp}) {
        ImageToolSettings settings;
        settings.format = choice;
        settings.quality = 90;
        const auto full = convertImage(item, settings);
        ASSERT_TRUE(full.has_value());
        EXPECT_FALSE(full->quality.has_value()); // no target, no search

        // Between the smallest and the largest file: the answer fits, one quality more does not.
        settings.quality = 1;
        // The file at quality 1 is the lower bound: no target below its size can be met.
        const qint64 smallest = convertImage(item, settings)->bytes.size();
        settings.quality = 90;
        // Places the target a third of the way up. If the sizes were 4000 and 34000 bytes, the
        // target would be 14000 bytes, or 13.67 KB of 1024 bytes each.
        settings.targetKilobytes = double(smallest + (full->bytes.size() - smallest) / 3) / 1024;
        const auto sized = convertImage(item, settings);
        ASSERT_TRUE(sized.has_value() && sized->quality.has_value());
        EXPECT_FALSE(sized->overTarget);
        EXPECT_LE(sized->bytes.size(), qint64(std::ceil(settings.targetKilobytes * 1024)));
        // The file at quality 90 is larger than the target, so the search must end below the
        // quality asked for.
        EXPECT_LT(*sized->quality, 90);
        ImageToolSettings next = settings;
        // A target of 0 switches the search off, so the next higher quality is encoded exactly as
        // given. If that file fitted too, the search would have stopped too early.
        next.targetKilobytes = 0;
        next.quality = *sized->quality + 1;
        EXPECT_GT(convertImage(item, next)->bytes.size(), qint64(std::ceil(settings.targetKilobytes * 1024)));

        // Below even the lowest quality: that file, marked.
        settings.targetKilobytes = 0.1;
        // 0.1 KB is about 102 bytes. An unreachable target is no error: the result is the file at
        // quality 1, flagged as over target, and the caller decides what to do with it.
        const auto tooSmall = convertImage(item, settings);
        ASSERT_TRUE(tooSmall.has_value());
        EXPECT_TRUE(tooSmall->overTarget);
        EXPECT_EQ(tooSmall->quality, 1);
        EXPECT_EQ(tooSmall->bytes.size(), smallest);
        // PNG has no quality: the target does not apply.
        settings.format = ImageFormatChoice::Png;
        // The target of 0.1 KB is still set here, so a PNG that took part in the search would be
        // flagged.
        EXPECT_FALSE(convertImage(item, settings)->overTarget);
    }
}

TEST(EncodeWithin, NeverMoreThanSevenEncodes)
{
    for (const OutputFormat format : {OutputFormat::Jpeg, OutputFormat::Webp}) {
        for (const int quality : {1, 50, 64, 65, 80, 100}) {
            // The targets run from 50 bytes, too small for such a picture, to 1 GiB, which any of
            // its encodings meets, so both ends of the search are reached as well as its middle.
            for (const qint64 target : {qint64(50), qint64(3000), qint64(8000), qint64(1) << 30}) {
                // Prepared anew for each combination, so nothing left from an earlier search can
                // lower the count of encodes.
                PreparedPicture picture(noise(120, 90), format);
                const auto sized = encodeWithin(picture, quality, target);
                ASSERT_TRUE(sized.has_value());
                // The halving of a range of 100 qualities takes at most seven tries, since 2^7 is
                // 128; a search stepping down one by one would break this limit.
                EXPECT_LE(sized->encodes, kMostSizedEncodes) << quality << " " << target;
                // Checked in both directions: a result that misses the target must say so, and one
                // that meets it must not be flagged.
                EXPECT_EQ(sized->fits, sized->bytes.size() <= target);
                // The given quality is an upper bound: even with room to spare under 1 GiB, the
                // search must not go above it.
                EXPECT_LE(sized->quality, quality);
            }
        }
    }
}
