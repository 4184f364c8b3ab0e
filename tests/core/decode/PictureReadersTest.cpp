// The per-format readers behind loadDecodePicture (WebP, BMP, GIF, interlaced PNG, progressive
// JPEG): the grey levels and the messages of Qt's reader (loadDecodeImage, then
// LuminanceImage::fromRgb), for pictures written by other writers (Qt's, libwebp's, giflib's,
// libpng's, and BMP layouts Qt does not write, laid out by hand here).
#include "decode/DecodeImageInput.h"
#include "decode/DecodeFileInput.h"
#include "GreyLevelComparison.h"
#include "decode/Decoding.h"
#include "config/GeneratorConfig.h"
#include "render/CodeImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImageWriter>
#include <QtEndian>
#include <functional>
#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>

using namespace Qt::StringLiterals;
using namespace mazhou::decode;
using mazhou::Result;

namespace {

using mazhou::decode::test::colourPath;
using mazhou::decode::test::largestDifference;

// Colour, a smooth part and (optionally) coverage from clear to opaque across the picture.
QImage testPicture(QSize size, bool transparent)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = transparent ? (x * 255 / std::max(1, size.width() - 1)) : 255;
            const int red = x < size.width() / 2 ? 230 : 20;
            const int green = y < size.height() / 3 ? 200 : 60;
            image.setPixel(x, y, qRgba(red, green, (x * 7 + y * 3) % 256, alpha));
        }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// libwebp's own writer: lossy at `quality`, or lossless when it is negative.
QByteArray webp(const QImage& picture, float quality)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    uint8_t* out = nullptr;
    const size_t size = quality < 0
        ? WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), &out)
        : WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), quality, &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

// A BMP laid out field by field: `pixel(x, y)` gives the packed value (or palette index) of
// the pixel in row y from the top.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bits = 24;
    quint32 compression = 0;     // 0 BI_RGB, 3 BI_BITFIELDS
    quint32 headerBytes = 40;    // 40, 108 (V4) or 124 (V5)
    bool topDown = false;
    quint32 masks[4] = {};       // red, green, blue, alpha (BITFIELDS; alpha in V4/V5 headers)
    QList<QRgb> palette;
    std::function<quint32(int, int)> pixel;
};

QByteArray bmp(const BmpLayout& layout)
{
    const bool maskWords = layout.compression == 3 && layout.headerBytes == 40;
    const qint64 rowBytes = (qint64(layout.width) * layout.bits + 31) / 32 * 4;
    const quint32 offset = 14 + layout.headerBytes + (maskWords ? 12 : 0) + quint32(layout.palette.size()) * 4;
    QByteArray bytes(offset + rowBytes * layout.height, '\0');
    char* d = bytes.data();
    const auto put32 = [d](int at, quint32 v) { qToLittleEndian<quint32>(v, d + at); };
    const auto put16 = [d](int at, quint16 v) { qToLittleEndian<quint16>(v, d + at); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, offset);
    put32(14, layout.headerBytes);
    put32(18, quint32(layout.width));
    put32(22, quint32(layout.topDown ? -layout.height : layout.height));
    put16(26, 1);
    put16(28, quint16(layout.bits));
    put32(30, layout.compression);
    put32(46, quint32(layout.palette.size()));
    if (layout.headerBytes >= 108) {
        for (int i = 0; i < 4; ++i)
            put32(54 + 4 * i, layout.masks[i]);
        put32(70, 0x73524742);  // 'sRGB'
    } else if (maskWords) {
        for (int i = 0; i < 3; ++i)
            put32(54 + 4 * i, layout.masks[i]);
    }
    int at = 14 + int(layout.headerBytes) + (maskWords ? 12 : 0);
    for (QRgb colour : layout.palette) {
        d[at++] = char(qBlue(colour));
        d[at++] = char(qGreen(colour));
        d[at++] = char(qRed(colour));
        d[at++] = 0;
    }
    for (int y = 0; y < layout.height; ++y) {
        char* row = d + offset + rowBytes * (layout.topDown ? y : layout.height - 1 - y);
        for (int x = 0; x < layout.width; ++x) {
            const quint32 v = layout.pixel(x, y);
            if (layout.bits < 8) {
                const int shift = 8 - layout.bits - (x * layout.bits) % 8;
                row[x * layout.bits / 8] = char(uchar(row[x * layout.bits / 8]) | (v << shift));
            } else {
                for (int b = 0; b < layout.bits / 8; ++b)
                    row[x * (layout.bits / 8) + b] = char((v >> (8 * b)) & 0xff);
            }
        }
    }
    return bytes;
}

// A GIF by giflib's writer: one frame of `width` × `height` indexes over a palette, with an
// optional transparent index and a local (frame) palette in place of the global one.
QByteArray gif(int width, int height, const QList<QRgb>& palette, const std::function<int(int, int)>& index,
               int transparent = -1, bool interlaced = false, bool local = false)
{
    QByteArray bytes;
    const auto write = [](GifFileType* file, const GifByteType* data, int length) {
        static_cast<QByteArray*>(file->UserData)->append(reinterpret_cast<const char*>(data), length);
        return length;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, write, &error);
    EXPECT_TRUE(file);
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    std::vector<GifColorType> colours(std::size_t(1) << bits);
    for (int i = 0; i < palette.size(); ++i)
        colours[std::size_t(i)] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    EGifSetGifVersion(file, true);
    EXPECT_EQ(EGifPutScreenDesc(file, width, height, bits, 0, local ? nullptr : map), GIF_OK);
    if (transparent >= 0) {
        GraphicsControlBlock control{0, false, 0, transparent};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EXPECT_EQ(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    }
    EXPECT_EQ(EGifPutImageDesc(file, 0, 0, width, height, interlaced, local ? map : nullptr), GIF_OK);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    const auto putRow = [&](int y) {
        for (int x = 0; x < width; ++x)
            line[std::size_t(x)] = GifPixelType(index(x, y));
        EXPECT_EQ(EGifPutLine(file, line.data(), width), GIF_OK);
    };
    if (interlaced) {
        for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = first; y < height; y += step)
                putRow(y);
    } else {
        for (int y = 0; y < height; ++y)
            putRow(y);
    }
    EXPECT_EQ(EGifCloseFile(file, &error), GIF_OK);
    GifFreeMapObject(map);
    return bytes;
}

// An interlaced (Adam7) PNG by libpng's writer, 8 bits RGBA or 16 bits RGB.
QByteArray interlacedPng(const QImage& picture, bool sixteenBits)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, [](png_structp p, png_bytep data, png_size_t length) {
        static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length)); }, nullptr);
    const QImage rows = picture.convertToFormat(sixteenBits ? QImage::Format_RGBX64 : QImage::Format_RGBA8888);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), sixteenBits ? 16 : 8,
                 sixteenBits ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (sixteenBits) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);  // RGBX in memory, RGB in the file
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            png_set_swap(png);
    }
    std::vector<png_bytep> pointers;
    for (int y = 0; y < rows.height(); ++y)
        pointers.push_back(const_cast<png_bytep>(rows.constScanLine(y)));
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A JPEG by libjpeg's writer: progressive or baseline, chroma at full size (4:4:4) or halved (4:2:0).
QByteArray libjpegFile(const QImage& picture, bool progressive, bool halfChroma)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = halfChroma ? 2 : 1;
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The grey channel libjpeg gives for a JPEG, every coefficient kept.
LuminanceImage libjpegGrey(const QByteArray& bytes)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    LuminanceImage grey;
    grey.width = int(info.output_width);
    grey.height = int(info.output_height);
    grey.pixels.resize(std::size_t(grey.width) * std::size_t(grey.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = grey.pixels.data() + std::size_t(info.output_scanline) * std::size_t(grey.width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return grey;
}

struct Sample {
    const char* name;
    QByteArray bytes;
    int tolerance;  // 0: the very levels of Qt's reader
};

// Every layout the readers take (and a few they leave to Qt's reader), 61 × 37 pixels: odd
// widths pad the rows of BMP and the chroma planes of WebP.
std::vector<Sample> samples()
{
    const QImage opaque = testPicture({61, 37}, false).convertToFormat(QImage::Format_RGB32);
    const QImage transparent = testPicture({61, 37}, true);
    const auto bgr = [&](int x, int y) { return quint32(opaque.pixel(x, y)) & 0xffffff; };
    const auto argb = [&](int x, int y) { return quint32(transparent.pixel(x, y)); };
    const QList<QRgb> five{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 30, 40), qRgb(10, 180, 90), qRgb(60, 60, 220)};
    const auto indexes = [](int modulo) { return [modulo](int x, int y) { return quint32((x / 3 + y / 2) % modulo); }; };
    const auto gifIndexes = [](int modulo) { return [modulo](int x, int y) { return (x / 3 + y / 2) % modulo; }; };
    // WebP lossy: luma as stored against grey made from the colours libwebp gives Qt: the same
    // weights, rounded twice. WebP lossless: grey made from the very colours Qt is given.
    return {
        /* 0 */ {"webp lossy", webp(opaque, 90), 2},
        /* 1 */ {"webp lossy with alpha", webp(transparent, 90), 2},
        /* 2 */ {"webp lossless", webp(opaque, -1), 0},
        /* 3 */ {"webp lossless with alpha", webp(transparent, -1), 0},
        /* 4 */ {"webp by Qt's writer", encoded(transparent, "webp", 80), 2},
        /* 5 */ {"bmp 24 bits by Qt", encoded(opaque, "bmp"), 0},
        /* 6 */ {"bmp 8-bit palette by Qt", encoded(opaque.convertToFormat(QImage::Format_Indexed8), "bmp"), 0},
        /* 7 */ {"bmp 1 bit by Qt", encoded(opaque.convertToFormat(QImage::Format_Mono), "bmp"), 0},
        /* 8 */ {"bmp 24 bits top-down", bmp({61, 37, 24, 0, 40, true, {}, {}, bgr}), 0},
        /* 9 */ {"bmp 32 bits, fourth byte unused", bmp({61, 37, 32, 0, 40, false, {}, {}, [&](int x, int y) { return bgr(x, y) | 0x5a000000u; }}), 0},
        /* 10 */ {"bmp 32 bits V5 with alpha", bmp({61, 37, 32, 3, 124, false, {0xff0000, 0xff00, 0xff, 0xff000000}, {}, argb}), 0},
        /* 11 */ {"bmp 32 bits masks, top-down", bmp({61, 37, 32, 3, 40, true, {0xff, 0xff00, 0xff0000}, {}, [&](int x, int y) {
                      const QRgb c = opaque.pixel(x, y); return quint32(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); }}), 0},
        // Channels of fewer than 8 bits are widened by repeating their bits (31 of 5 bits is 255),
        // as newer Qt does; Qt 6.4 shifts them (31 → 248, 15 of 4 bits → 240), a few levels darker.
        /* 12 */ {"bmp 16 bits 5-5-5", bmp({61, 37, 16, 0, 40, false, {}, {}, [&](int x, int y) {
                      const QRgb c = opaque.pixel(x, y); return quint32((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3); }}), 7},
        /* 13 */ {"bmp 16 bits 5-6-5", bmp({61, 37, 16, 3, 40, false, {0xf800, 0x07e0, 0x001f}, {}, [&](int x, int y) {
                      const QRgb c = opaque.pixel(x, y); return quint32((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3); }}), 7},
        /* 14 */ {"bmp 16 bits 4-4-4-4 V4", bmp({61, 37, 16, 3, 108, false, {0x0f00, 0x00f0, 0x000f, 0xf000}, {}, [&](int x, int y) {
                      const QRgb c = transparent.pixel(x, y);
                      return quint32((qAlpha(c) >> 4) << 12 | (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | qBlue(c) >> 4); }}), 15},
        /* 15 */ {"bmp 32 bits with an unused top byte, masks V4", bmp({61, 37, 32, 3, 108, false, {0xff0000, 0xff00, 0xff, 0}, {}, [&](int x, int y) {
                      return bgr(x, y) | 0xa5000000u; }}), 0},
        /* 16 */ {"bmp 8 bits, indexes past a 5-colour table", bmp({61, 37, 8, 0, 40, false, {}, five, indexes(8)}), 0},
        /* 17 */ {"bmp 4 bits top-down", bmp({61, 37, 4, 0, 40, true, {}, five, indexes(5)}), 0},
        /* 18 */ {"bmp 1 bit, white first", bmp({61, 37, 1, 0, 40, false, {}, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, indexes(2)}), 0},
        /* 19 */ {"bmp 32 bits BI_RGB with an alpha mask (Qt's reader)", bmp({61, 37, 32, 0, 124, false, {0, 0, 0, 0xff000000}, {}, argb}), 0},
        /* 20 */ {"gif", gif(61, 37, five, gifIndexes(5)), 0},
        /* 21 */ {"gif interlaced, transparent index", gif(61, 37, five, gifIndexes(5), 2, true), 0},
        /* 22 */ {"gif frame palette", gif(61, 37, five.mid(0, 3), gifIndexes(4), -1, false, true), 0},
        /* 23 */ {"gif one row", gif(61, 1, five, gifIndexes(5), -1, true), 0},
        /* 24 */ {"png interlaced rgba", interlacedPng(transparent, false), 0},
        /* 25 */ {"png interlaced 16 bits", interlacedPng(opaque, true), 1},
        /* 26 */ {"png interlaced 3 x 2", interlacedPng(testPicture({3, 2}, true), false), 0},
        /* 27 */ {"jpeg progressive", encoded(opaque, "jpeg", 95, true), 3},
        /* 28 */ {"jpeg baseline", encoded(opaque, "jpeg", 95), 3},
        /* 29 */ {"png with alpha", encoded(transparent, "png"), 0},
    };
}

TEST(PictureReaders, GreyLevelsAreThoseOfQtsReader)
{
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const Result<DecodePicture> picture = loadDecodePicture(s.bytes);
        ASSERT_TRUE(picture) << picture.error().toStdString();
        EXPECT_LE(largestDifference(picture->grey, colourPath(s.bytes)), s.tolerance);
    }
}

TEST(PictureReaders, ProgressiveJpegLumaIsExactlyLibjpegsWithoutKeepingTheChroma)
{
    // The chroma coefficients of a progressive JPEG are not kept (their refinement scans read
    // back scratch values): the luma must come out bit for bit as libjpeg gives it.
    const QImage picture = testPicture({203, 117}, false);
    for (bool halfChroma : {false, true}) {
        for (bool progressive : {true, false}) {
            SCOPED_TRACE(std::string(progressive ? "progressive" : "baseline") + (halfChroma ? " 4:2:0" : " 4:4:4"));
            const QByteArray bytes = libjpegFile(picture, progressive, halfChroma);
            const Result<DecodePicture> read = loadDecodePicture(bytes);
            ASSERT_TRUE(read) << read.error().toStdString();
            EXPECT_EQ(read->grey.pixels, libjpegGrey(bytes).pixels);
        }
    }
}

TEST(PictureReaders, BmpChannelsOfAnyWidthReadAtTheirFullRange)
{
    // 10-bit channels keep their top 8 bits (Qt 6.4 reads them black); 5-bit white is white.
    const QImage opaque = testPicture({61, 37}, false).convertToFormat(QImage::Format_RGB32);
    const QByteArray tenBits = bmp({61, 37, 32, 3, 40, false, {0x3ff00000, 0xffc00, 0x3ff}, {}, [&](int x, int y) {
        const QRgb c = opaque.pixel(x, y); return quint32(qRed(c) << 22 | qGreen(c) << 12 | qBlue(c) << 2 | 3); }});
    const Result<DecodePicture> ten = loadDecodePicture(tenBits);
    ASSERT_TRUE(ten) << ten.error().toStdString();
    EXPECT_EQ(largestDifference(ten->grey, colourPath(encoded(opaque, "bmp"))), 0);

    const Result<DecodePicture> white = loadDecodePicture(bmp({5, 3, 16, 0, 40, false, {}, {}, [](int, int) { return 0x7fffu; }}));
    ASSERT_TRUE(white) << white.error().toStdString();
    EXPECT_EQ(*std::min_element(white->grey.pixels.begin(), white->grey.pixels.end()), 255);
}

TEST(PictureReaders, CutAndDamagedFilesGiveQtsMessages)
{
    // Each sample cut at points through its headers, tables and pixels: the same message as
    // Qt's reader, or a picture where it gives one.
    for (const Sample& s : samples()) {
        std::vector<qsizetype> cuts{1, 13, 20, 30, 54, 60, 70, 100, 130};
        for (int percent : {25, 50, 75, 95})
            cuts.push_back(s.bytes.size() * percent / 100);
        for (qsizetype fromEnd : {1, 2, 3})
            cuts.push_back(s.bytes.size() - fromEnd);
        for (qsizetype cut : cuts) {
            if (cut <= 0 || cut >= s.bytes.size())
                continue;
            SCOPED_TRACE(std::string(s.name) + " cut to " + std::to_string(cut));
            const QByteArray bytes = s.bytes.left(cut);
            const Result<DecodePicture> picture = loadDecodePicture(bytes);
            const Result<QImage> image = loadDecodeImage(bytes);
            EXPECT_EQ(bool(picture), bool(image)) << (picture ? image.error() : picture.error()).toStdString();
            if (!picture && !image) {
                EXPECT_EQ(picture.error(), image.error());
            }
        }
    }
}

TEST(PictureReaders, AHeaderAnnouncingTooMuchFailsBeforeAnyPixelIsTaken)
{
    // Top-down BMPs announce no size to Qt: the reader checks them itself.
    struct Case { const char* name; int width; int height; int bits; qsizetype keep; QString message; };
    const Case cases[] = {
        /* 0 */ {"over the pixel limit", 20000, 5001, 8, 2000, u"图片加载失败"_s},
        /* 1 */ {"90 megapixels in 2 KB", 9000, 10000, 24, 2000, u"图片不完整"_s},
        /* 2 */ {"palette cut", 9000, 10000, 8, 14 + 40 + 100, u"图片加载失败"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray header = bmp({1, 1, c.bits, 0, 40, true, {}, c.bits == 8 ? QList<QRgb>(256, qRgb(1, 2, 3)) : QList<QRgb>{},
                                 [](int, int) { return 0u; }});
        qToLittleEndian<qint32>(c.width, header.data() + 18);
        qToLittleEndian<qint32>(-c.height, header.data() + 22);
        header = header.left(c.keep).leftJustified(c.keep, '\0');
        const Result<DecodePicture> picture = loadDecodePicture(header);
        ASSERT_FALSE(picture);
        EXPECT_EQ(picture.error(), c.message);
    }
}

TEST(PictureReaders, OurQrCodeSavedInEachFormatReadsBack)
{
    // The generator's QR code, written as each format by another writer, through the engines.
    const QString text = u"https://example.com/码舟/webp-bmp-gif"_s;
    const Result<QByteArray> png = mazhou::render::renderCodeImage({1, text, text}, mazhou::render::findSymbology(u"qrcode"),
                                                                   mazhou::config::defaultGeneratorConfig());
    ASSERT_TRUE(png) << png.error().toStdString();
    const QImage code = QImage::fromData(*png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(code.isNull());
    const QImage grey = code.convertToFormat(QImage::Format_Indexed8, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const std::pair<const char*, QByteArray> files[] = {
        {"webp lossy", webp(code, 75)},
        {"webp lossless", webp(code, -1)},
        {"bmp 24 bits", encoded(code, "bmp")},
        {"bmp 1 bit", encoded(code.convertToFormat(QImage::Format_Mono), "bmp")},
        {"gif interlaced", gif(grey.width(), grey.height(), {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                               [&](int x, int y) { return grey.pixelIndex(x, y); }, -1, true)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decodeImage(bytes, DecodeTarget::QrCode), (QList<DecodeResult>{{text, u"qrcode"_s}}));
    }
}

TEST(PictureReaders, AFileReadInPlaceGivesWhatItsBytesGive)
{
    // A helper reads files from disk itself (an uncompressed BMP a band of rows at a time): the
    // picture or the message must be those of the same bytes in memory, cut or whole. Two BMPs
    // of several bands each, stored bottom-up and top-down, cross the band boundaries.
    std::vector<Sample> files = samples();
    const auto wave = [](int x, int y) { return quint32((x * 5 + y * 3) % 256 * 0x010101u ^ quint32(x * y) & 0xff0000); };
    files.push_back({"bmp 24 bits in bands", bmp({1501, 1203, 24, 0, 40, false, {}, {}, wave}), 0});
    files.push_back({"bmp 32 bits in bands, top-down", bmp({1100, 1003, 32, 0, 40, true, {}, {}, wave}), 0});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"图片"_s);
    for (const Sample& s : files) {
        for (qsizetype cut : {qsizetype(0), qsizetype(60), s.bytes.size() / 2, qsizetype(1)}) {
            SCOPED_TRACE(std::string(s.name) + " less " + std::to_string(cut) + " bytes");
            const QByteArray bytes = s.bytes.left(s.bytes.size() - cut);
            mazhou::test::writeFileBytes(path, bytes);
            const Result<DecodePicture> inPlace = loadDecodePictureFile(path);
            const Result<DecodePicture> inMemory = loadDecodePicture(bytes);
            ASSERT_EQ(bool(inPlace), bool(inMemory)) << (inPlace ? inMemory.error() : inPlace.error()).toStdString();
            if (!inPlace) {
                EXPECT_EQ(inPlace.error(), inMemory.error());
                continue;
            }
            EXPECT_EQ(inPlace->grey.pixels, inMemory->grey.pixels);
            EXPECT_EQ(inPlace->shrunk.pixels, inMemory->shrunk.pixels);
        }
    }
    // Files far larger than any picture are refused on their start, never read whole (sparse:
    // they take no disk).
    for (const QByteArray& start : {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n")}) {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        huge.write(start);
        ASSERT_TRUE(huge.resize(qint64(3) << 30));
        huge.close();
        const Result<DecodePicture> refused = loadDecodePictureFile(path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), u"图片加载失败"_s);
    }
    QFile::remove(path);
    const Result<DecodePicture> missing = loadDecodePictureFile(folder.filePath(u"没有.bmp"_s));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(u"Failed to read "_s)) << missing.error().toStdString();
}

} // namespace
