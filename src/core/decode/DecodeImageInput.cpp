#include "decode/DecodeImageInput.h"

#include "common/ImageLoading.h"
#include "decode/PictureRowReaders.h"
#include "decode/WeChatEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

using namespace Qt::StringLiterals;

namespace mazhou::decode {

using rows::canvasFailedText;
using rows::greyOf;
using rows::loadFailedText;
using rows::overWhite;

namespace {

// Lays a picture with transparency on white: c' = c·α + 255·(1 − α).
QImage flattenOnWhite(const QImage& image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        return {};
    QImage rgb(argb.size(), QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            const auto over = [alpha](int c) { return static_cast<uchar>((c * alpha + 255 * (255 - alpha) + 127) / 255); };
            *out++ = over(qRed(in[x]));
            *out++ = over(qGreen(in[x]));
            *out++ = over(qBlue(in[x]));
        }
    }
    return rgb;
}

} // namespace

Result<QImage> loadDecodeImage(const QByteArray& bytes)
{
    Result<QImage> loaded = loadImage(bytes);
    if (!loaded)
        return loaded;
    QImage rgb = loaded->hasAlphaChannel() ? flattenOnWhite(*loaded) : loaded->convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return fail(u"无法创建图片画布"_s);
    return rgb;
}

LuminanceImage LuminanceImage::fromRgb(const QImage& rgb)
{
    LuminanceImage lum;
    lum.width = rgb.width();
    lum.height = rgb.height();
    lum.pixels.resize(static_cast<size_t>(lum.width) * static_cast<size_t>(lum.height));
    std::uint8_t* out = lum.pixels.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* in = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3)
            *out++ = static_cast<std::uint8_t>((306 * in[0] + 601 * in[1] + 117 * in[2] + 0x200) >> 10);
    }
    return lum;
}

LuminanceImage LuminanceImage::inverted() const
{
    LuminanceImage negative = *this;
    for (std::uint8_t& level : negative.pixels)
        level = static_cast<std::uint8_t>(255 - level);
    return negative;
}

QImage LuminanceImage::view() const
{
    if (pixels.empty())
        return {};
    return QImage(pixels.data(), width, height, width, QImage::Format_Grayscale8);
}

namespace {

// One row of an image in one of the formats read directly; false for any other format.
bool greyRow(const QImage& image, int y, std::uint8_t* out)
{
    const int width = image.width();
    const uchar* in = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        std::memcpy(out, in, std::size_t(width));
        return true;
    case QImage::Format_RGB888:
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = greyOf(in[0], in[1], in[2]);
        return true;
    case QImage::Format_RGB32: {
        const auto* pixel = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < width; ++x)
            out[x] = greyOf(qRed(pixel[x]), qGreen(pixel[x]), qBlue(pixel[x]));
        return true;
    }
    case QImage::Format_ARGB32: {
        const auto* pixel = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < width; ++x) {
            const unsigned alpha = unsigned(qAlpha(pixel[x]));
            out[x] = greyOf(overWhite(unsigned(qRed(pixel[x])), alpha), overWhite(unsigned(qGreen(pixel[x])), alpha),
                            overWhite(unsigned(qBlue(pixel[x])), alpha));
        }
        return true;
    }
    case QImage::Format_ARGB32_Premultiplied: {
        // Premultiplied, a colour on white is simply c' + 255 − α.
        const auto* pixel = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < width; ++x) {
            const unsigned white = 255 - unsigned(qAlpha(pixel[x]));
            out[x] = greyOf(std::min(255u, unsigned(qRed(pixel[x])) + white), std::min(255u, unsigned(qGreen(pixel[x])) + white),
                            std::min(255u, unsigned(qBlue(pixel[x])) + white));
        }
        return true;
    }
    default:
        return false;
    }
}

// The view's size for a picture of `width` × `height`: none (0 × 0) up to `viewPixels`,
// else shrunk to at most that many, keeping its shape (as detectorView shrinks).
QSize viewSizeFor(int width, int height, qint64 viewPixels)
{
    const qint64 pixels = qint64(width) * height;
    if (pixels <= viewPixels)
        return {0, 0};
    const double factor = std::sqrt(double(viewPixels) / double(pixels));
    return {std::max(1, int(width * factor)), std::max(1, int(height * factor))};
}

// The picture as Qt's reader shows it (`oriented`: EXIF orientation applied): flips and a
// quarter turn clockwise, in the order QImageReader applies them.
LuminanceImage oriented(LuminanceImage image, QImageIOHandler::Transformations orientation)
{
    using T = QImageIOHandler::Transformation;
    if (orientation == T::TransformationNone || image.pixels.empty())
        return image;
    const int w = image.width;
    const int h = image.height;
    std::uint8_t* p = image.pixels.data();
    if (orientation & T::TransformationMirror) {
        for (int y = 0; y < h; ++y)
            std::reverse(p + std::size_t(y) * w, p + std::size_t(y + 1) * w);
    }
    if (orientation & T::TransformationFlip) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(p + std::size_t(y) * w, p + std::size_t(y + 1) * w, p + std::size_t(h - 1 - y) * w);
    }
    if (!(orientation & T::TransformationRotate90))
        return image;
    // A quarter turn clockwise: the bottom-left corner comes to the top-left.
    LuminanceImage turned;
    turned.width = h;
    turned.height = w;
    turned.pixels.resize(image.pixels.size());
    std::uint8_t* out = turned.pixels.data();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            *out++ = p[std::size_t(h - 1 - x) * w + std::size_t(y)];
    return turned;
}

// ---- JPEG, row by row through libjpeg ----

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly = false;  // the data ran out before the end of the image
};

void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings are not shown; a file that ends before its image does reads on as grey in libjpeg
// (as in Qt's reader), and is then refused as the loader refuses it.
void jpegWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors*>(info->err)->endedEarly = true;
}

// A progressive (or multi-scan) JPEG keeps every coefficient of every component until its last
// scan: 2 bytes a pixel for each full-size component. Grey output reads the luma alone, so the
// chroma components' coefficients go to one small scratch window each, rewritten as the scans
// pass, instead of a whole picture's worth (4 of a 4:4:4 photo's 6 bytes a pixel, 1 of 3 at 4:2:0).
// Their refinement scans then read back scratch values and lose step within their own entropy
// data, which ends at the next marker: the luma and its output are untouched.
struct CoefficientWindows {
    struct Window {
        std::vector<JCOEF> coefficients;
        std::vector<JBLOCKROW> rows;
    };
    decltype(jpeg_memory_mgr::request_virt_barray) request = nullptr;  // libjpeg's own
    decltype(jpeg_memory_mgr::access_virt_barray) access = nullptr;
    int requested = 0;  // the coefficient controller asks for one array per component, in order
    std::array<Window, MAX_COMPONENTS> windows;
};

jvirt_barray_ptr requestCoefficients(j_common_ptr common, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                     JDIMENSION rows, JDIMENSION maxAccess)
{
    auto* windows = static_cast<CoefficientWindows*>(common->client_data);
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    const int component = windows->requested++;
    if (component < info->num_components && component < MAX_COMPONENTS && !info->comp_info[component].component_needed) {
        CoefficientWindows::Window& window = windows->windows[std::size_t(component)];
        try {
            const std::size_t rowCoefficients = std::size_t(blocksPerRow) * DCTSIZE2;
            window.coefficients.assign(rowCoefficients * maxAccess, 0);
            window.rows.resize(maxAccess);
            for (JDIMENSION row = 0; row < maxAccess; ++row)
                window.rows[row] = reinterpret_cast<JBLOCKROW>(window.coefficients.data() + row * rowCoefficients);
            return reinterpret_cast<jvirt_barray_ptr>(&window);
        } catch (const std::bad_alloc&) {
            window = {};  // libjpeg's own array, then
        }
    }
    return windows->request(common, pool, preZero, blocksPerRow, rows, maxAccess);
}

JBLOCKARRAY accessCoefficients(j_common_ptr common, jvirt_barray_ptr array, JDIMENSION firstRow, JDIMENSION rows,
                               boolean writable)
{
    auto* windows = static_cast<CoefficientWindows*>(common->client_data);
    for (CoefficientWindows::Window& window : windows->windows) {
        if (array == reinterpret_cast<jvirt_barray_ptr>(&window))
            return window.rows.data();  // never more rows than were asked for as the window's
    }
    return windows->access(common, array, firstRow, rows, writable);
}

enum class RowRead { Done, Failed, Incomplete, OtherReader, NoMemory };

// The result of a reader for one of the outcomes other than Done.
std::optional<Result<DecodePicture>> rowReadFailure(RowRead read)
{
    switch (read) {
    case RowRead::Done: break;
    case RowRead::OtherReader: return std::nullopt;
    case RowRead::Failed: return fail(loadFailedText());
    case RowRead::Incomplete: return fail(kIncompleteImageText.toString());
    case RowRead::NoMemory: return fail(canvasFailedText());
    }
    return fail(loadFailedText());
}

// Only plain data lives in this frame: libjpeg's errors come back through longjmp.
RowRead readJpegRows(jpeg_decompress_struct& info, JpegErrors& errors, CoefficientWindows& windows,
                     std::optional<DecodePictureBuilder>& builder, qint64 viewPixels)
{
    if (setjmp(errors.jump))
        return RowRead::Failed;
    jpeg_read_header(&info, TRUE);
    // CMYK has no grey channel libjpeg can give: Qt's reader turns it into colour first.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        return RowRead::OtherReader;
    info.out_color_space = JCS_GRAYSCALE;
    windows.request = std::exchange(info.mem->request_virt_barray, requestCoefficients);
    windows.access = std::exchange(info.mem->access_virt_barray, accessCoefficients);
    info.client_data = &windows;
    jpeg_start_decompress(&info);
    if (info.output_components != 1 || info.output_width < 1 || info.output_height < 1)
        return RowRead::OtherReader;
    const int width = int(info.output_width);
    const int height = int(info.output_height);
    if (qint64(width) * height > kMaxImagePixels)
        return RowRead::Failed;
    {
        Result<DecodePictureBuilder> made = DecodePictureBuilder::create(width, height, viewPixels);
        if (!made)
            return RowRead::NoMemory;
        builder.emplace(std::move(*made));
    }
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = builder->row(y);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return RowRead::Failed;
        builder->rowDone(y);
    }
    jpeg_finish_decompress(&info);
    return errors.endedEarly ? RowRead::Incomplete : RowRead::Done;
}

std::optional<Result<DecodePicture>> loadJpeg(const QByteArray& bytes, const ImageHeader& header, qint64 viewPixels)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarning;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    std::optional<DecodePictureBuilder> builder;
    CoefficientWindows windows;
    RowRead read = RowRead::Failed;
    try {
        read = readJpegRows(info, errors, windows, builder, viewPixels);
    } catch (const std::bad_alloc&) {
        read = RowRead::NoMemory;
    }
    jpeg_destroy_decompress(&info);
    if (read != RowRead::Done)
        return rowReadFailure(read);
    return builder->finish(header.orientation);
}

// ---- PNG, row by row through libpng ----

struct PngSource {
    const QByteArray* bytes;
    qsizetype at = 0;
    bool readingEnd = false;     // the chunks after the pixels
    bool endCrcMissing = false;  // the file ends inside the last chunk's CRC
};

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    const qsizetype left = source->bytes->size() - source->at;
    if (source->readingEnd && length == 4 && left < 4) {
        // As Qt's reader does, a file without the last CRC reads to its end (IEND's CRC given).
        static const png_byte iendCrc[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(data, iendCrc, 4);
        source->at = source->bytes->size();
        source->endCrcMissing = true;
        return;
    }
    if (qsizetype(length) > left)
        png_error(png, "truncated");
    std::memcpy(data, source->bytes->constData() + source->at, length);
    source->at += qsizetype(length);
}

void pngIgnoreWarning(png_structp, png_const_charp) {}

// Errors come back through longjmp to readPngRows, without libpng's own message on stderr.
void pngFailed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// A PNG pixel, expanded to 8-bit RGBA, as its grey level on white.
inline std::uint8_t pngGrey(const png_byte* in)
{
    const unsigned alpha = in[3];
    return alpha == 255 ? greyOf(in[0], in[1], in[2])
                        : greyOf(overWhite(in[0], alpha), overWhite(in[1], alpha), overWhite(in[2], alpha));
}

// The chunks after the pixels, up to IEND, read as Qt's reader reads them: a fault there fails
// the picture; a file whose IEND lacks only its CRC has every row, yet the loader refuses it as
// incomplete.
RowRead readPngEnd(png_structp png, PngSource& source)
{
    source.readingEnd = true;
    png_read_end(png, nullptr);
    return source.endCrcMissing ? RowRead::Incomplete : RowRead::Done;
}

RowRead readPngRows(png_structp png, png_infop info, std::optional<DecodePictureBuilder>& builder,
                    std::vector<png_byte>& rgba, PngSource& source, qint64 viewPixels)
{
    if (setjmp(png_jmpbuf(png)))
        return RowRead::Failed;
    png_read_info(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // Every pixel as 8-bit RGBA: palettes, grey, low depths and tRNS expanded, 16 bits rounded.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width < 1 || height < 1 || qint64(width) * height > kMaxImagePixels || png_get_rowbytes(png, info) != width * 4)
        return RowRead::Failed;
    {
        Result<DecodePictureBuilder> made = DecodePictureBuilder::create(int(width), int(height), viewPixels);
        if (!made)
            return RowRead::NoMemory;
        builder.emplace(std::move(*made));
    }
    rgba.resize(std::size_t(width) * 4);
    if (!interlaced) {
        for (int y = 0; y < int(height); ++y) {
            png_read_row(png, rgba.data(), nullptr);
            std::uint8_t* out = builder->row(y);
            for (png_uint_32 x = 0; x < width; ++x)
                out[x] = pngGrey(rgba.data() + 4 * x);
            builder->rowDone(y);
        }
        return readPngEnd(png, source);
    }
    // Interlaced (Adam7): seven reduced pictures, read as they are stored, each pixel of the
    // picture in exactly one of them; the view is gathered once every row is whole.
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass);
        const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0)
            continue;  // libpng skips an empty pass too
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, rgba.data(), nullptr);
            std::uint8_t* out = builder->row(int(PNG_ROW_FROM_PASS_ROW(r, pass)));
            for (png_uint_32 c = 0; c < columns; ++c)
                out[PNG_COL_FROM_PASS_COL(c, pass)] = pngGrey(rgba.data() + 4 * c);
        }
    }
    for (int y = 0; y < int(height); ++y)
        builder->rowDone(y);
    return readPngEnd(png, source);
}

std::optional<Result<DecodePicture>> loadPng(const QByteArray& bytes, const ImageHeader& header, qint64 viewPixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngIgnoreWarning);
    if (!png)
        return fail(canvasFailedText());
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail(canvasFailedText());
    }
    PngSource source{&bytes};
    png_set_read_fn(png, &source, pngRead);
    std::optional<DecodePictureBuilder> builder;
    std::vector<png_byte> rgba;
    RowRead read = RowRead::Failed;
    try {
        read = readPngRows(png, info, builder, rgba, source, viewPixels);
    } catch (const std::bad_alloc&) {
        read = RowRead::NoMemory;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (read != RowRead::Done)
        return rowReadFailure(read);
    return builder->finish(header.orientation);
}

// ---- Anything else through Qt's reader ----

Result<DecodePicture> loadWithQt(const QByteArray& bytes, qint64 viewPixels)
{
    std::optional<DecodePictureBuilder> builder;
    {
        Result<QImage> image = loadImage(bytes);  // oriented by the reader
        if (!image)
            return fail(image.error());
        Result<DecodePictureBuilder> made = DecodePictureBuilder::create(image->width(), image->height(), viewPixels);
        if (!made)
            return fail(made.error());
        builder.emplace(std::move(*made));
        builder->setRows(*image, 0);
    }  // the decoded picture goes before the engines run
    return builder->finish();
}

} // namespace

Result<DecodePictureBuilder> DecodePictureBuilder::create(int width, int height, qint64 viewPixels)
{
    if (width < 1 || height < 1)
        return fail(loadFailedText());
    DecodePictureBuilder builder;
    try {
        builder.m_picture.grey.width = width;
        builder.m_picture.grey.height = height;
        builder.m_picture.grey.pixels.resize(std::size_t(width) * std::size_t(height));
        const QSize view = viewSizeFor(width, height, viewPixels);
        if (!view.isEmpty()) {
            builder.m_picture.shrunk.width = view.width();
            builder.m_picture.shrunk.height = view.height();
            builder.m_picture.shrunk.pixels.resize(std::size_t(view.width()) * std::size_t(view.height()));
            builder.m_sums.assign(std::size_t(view.width()), 0);
            builder.m_columns.assign(std::size_t(view.width()), 0);
            builder.m_viewColumn.resize(std::size_t(width));
            for (int x = 0; x < width; ++x) {
                const int column = int(qint64(x) * view.width() / width);
                builder.m_viewColumn[std::size_t(x)] = column;
                ++builder.m_columns[std::size_t(column)];
            }
        }
    } catch (const std::bad_alloc&) {
        return fail(canvasFailedText());
    }
    return builder;
}

void DecodePictureBuilder::rowDone(int y)
{
    LuminanceImage& view = m_picture.shrunk;
    if (view.pixels.empty())
        return;
    const LuminanceImage& grey = m_picture.grey;
    const std::uint8_t* in = grey.pixels.data() + std::size_t(y) * std::size_t(grey.width);
    std::uint32_t* sums = m_sums.data();
    const int* column = m_viewColumn.data();
    for (int x = 0; x < grey.width; ++x)
        sums[column[x]] += in[x];
    ++m_rowsInViewRow;
    // Each view row is the block of source rows y·h'/h maps to it.
    const bool last = y + 1 == grey.height;
    if (last || int(qint64(y + 1) * view.height / grey.height) != m_viewRow)
        flushViewRow();
}

void DecodePictureBuilder::flushViewRow()
{
    LuminanceImage& view = m_picture.shrunk;
    if (m_viewRow < view.height && m_rowsInViewRow > 0) {
        std::uint8_t* out = view.pixels.data() + std::size_t(m_viewRow) * std::size_t(view.width);
        for (int x = 0; x < view.width; ++x) {
            const std::uint32_t count = m_columns[std::size_t(x)] * std::uint32_t(m_rowsInViewRow);
            out[x] = count ? std::uint8_t((m_sums[std::size_t(x)] + count / 2) / count) : 255;
        }
    }
    std::fill(m_sums.begin(), m_sums.end(), 0);
    m_rowsInViewRow = 0;
    ++m_viewRow;
}

void DecodePictureBuilder::setRows(const QImage& strip, int firstRow)
{
    constexpr int kRowsPerConversion = 64;
    const int rows = std::min(strip.height(), m_picture.grey.height - firstRow);
    for (int y = 0; y < rows;) {
        if (greyRow(strip, y, row(firstRow + y))) {
            rowDone(firstRow + y);
            ++y;
            continue;
        }
        // Other formats (indexed, 16 bits per channel, …) a few rows at a time.
        const int count = std::min(kRowsPerConversion, rows - y);
        const QImage part = strip.copy(0, y, strip.width(), count).convertToFormat(QImage::Format_ARGB32);
        for (int i = 0; i < count; ++i, ++y) {
            if (part.isNull())
                std::memset(row(firstRow + y), 255, std::size_t(m_picture.grey.width));
            else
                greyRow(part, i, row(firstRow + y));
            rowDone(firstRow + y);
        }
    }
}

Result<DecodePicture> DecodePictureBuilder::finish(QImageIOHandler::Transformations orientation)
{
    try {
        m_picture.grey = oriented(std::move(m_picture.grey), orientation);
        m_picture.shrunk = oriented(std::move(m_picture.shrunk), orientation);
    } catch (const std::bad_alloc&) {
        return fail(canvasFailedText());
    }
    return std::move(m_picture);
}

Result<DecodePicture> loadDecodePicture(const QByteArray& bytes)
{
    const Result<ImageHeader> header = readImageHeader(bytes);
    if (!header)
        return fail(header.error());
    const QByteArray& format = header->format;
    rows::PictureRead read;
    if (format == "bmp")
        read = rows::readBmp(bytes, kMaxDetectorPixels);  // a top-down BMP announces no size to Qt
    else if (!header->size.isValid())
        read = std::nullopt;
    else if (format == "jpeg" || format == "jpg")
        read = loadJpeg(bytes, *header, kMaxDetectorPixels);
    else if (format == "png")
        read = loadPng(bytes, *header, kMaxDetectorPixels);
    else if (format == "webp")
        read = rows::readWebp(bytes, *header, kMaxDetectorPixels);
    else if (format == "gif")
        read = rows::readGif(bytes, kMaxDetectorPixels);
    if (read)
        return std::move(*read);
    return loadWithQt(bytes, kMaxDetectorPixels);
}

} // namespace mazhou::decode
