#include "render/PngEncoding.h"

#include "render/NearestSampling.h"

#include <QtEndian>
#include <zlib.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace mazhou::render {

namespace {

// How the image data is compressed. Measured on the batch workloads' images (bench/render,
// bench/barcode, and zlib alone on their rows, best of 5):
// - 1-, 2- and 4-bit palette rows (plain QR codes, Data Matrix, bars with and without
//   smoothed text): level 3 takes a quarter of the time of level 6 on a 240 × 240 Data
//   Matrix (10 against 40 µs) and a fifth on a 420 × 420 QR code (23 against 110 µs), for
//   files of a few hundred bytes more (300 against 190, 880 against 570), which still fill
//   one block of the disk; level 1 is barely faster and a tenth larger again;
// - 8-bit palette rows are long and mostly repeats of the row above, written as zeros by the
//   Up filter: run-length matching takes them about four times faster than level 6's
//   search, for files some 10 % larger;
// - full-colour images (photographs under a symbol) are much larger: on a 1920 × 1080
//   picture level 6 doubles the time of level 1 for files a fifth smaller.
struct Deflate {
    int level;
    int strategy;
};
constexpr Deflate kPackedDeflate{3, Z_DEFAULT_STRATEGY};
constexpr Deflate kEightBitPaletteDeflate{6, Z_RLE};
constexpr Deflate kTrueColourDeflate{1, Z_DEFAULT_STRATEGY};

/// The zlib stream of `rows`. One compressor per thread is kept and reset between images:
/// a new one allocates (and faults in) a few hundred kilobytes of tables every time.
QByteArray deflateRows(const QByteArray& rows, Deflate settings)
{
    struct Stream {
        z_stream z{};
        bool ready = false;
        int level = -1;
        int strategy = -1;
        ~Stream()
        {
            if (ready)
                deflateEnd(&z);
        }
    };
    thread_local Stream stream;
    if (!stream.ready) {
        if (deflateInit2(&stream.z, settings.level, Z_DEFLATED, 15, 8, settings.strategy) != Z_OK)
            return {};
        stream.ready = true;
        stream.level = settings.level;
        stream.strategy = settings.strategy;
    } else {
        deflateReset(&stream.z);
        if ((stream.level != settings.level || stream.strategy != settings.strategy)
            && deflateParams(&stream.z, settings.level, settings.strategy) != Z_OK)
            return {};
        stream.level = settings.level;
        stream.strategy = settings.strategy;
    }
    QByteArray out(qsizetype(deflateBound(&stream.z, uLong(rows.size()))), Qt::Uninitialized);
    stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.constData()));
    stream.z.avail_in = uInt(rows.size());
    stream.z.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.z.avail_out = uInt(out.size());
    if (::deflate(&stream.z, Z_FINISH) != Z_STREAM_END)
        return {};
    out.truncate(qsizetype(stream.z.total_out));
    return out;
}

// CRC-32 of PNG chunks (ISO 3309 polynomial).
const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

quint32 crc32(const char* data, qsizetype length)
{
    const auto& table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < length; ++i)
        crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const char* data, qsizetype length)
{
    appendBigEndian(out, static_cast<quint32>(length));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (length > 0)
        out.append(data, length);
    appendBigEndian(out, crc32(out.constData() + start, length + 4));
}

QByteArray pngFile(int width, int height, int bitDepth, int colourType, const QByteArray& palette,
                   const QByteArray& transparency, const QByteArray& rows, Deflate deflate)
{
    char header[13];
    qToBigEndian(static_cast<quint32>(width), header);
    qToBigEndian(static_cast<quint32>(height), header + 4);
    header[8] = static_cast<char>(bitDepth);
    header[9] = static_cast<char>(colourType);
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // no interlace
    const QByteArray compressed = deflateRows(rows, deflate);
    if (compressed.isEmpty())
        return {};

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(compressed.size() + palette.size() + transparency.size() + 100);
    appendChunk(png, "IHDR", header, 13);
    if (!palette.isEmpty())
        appendChunk(png, "PLTE", palette.constData(), palette.size());
    if (!transparency.isEmpty())
        appendChunk(png, "tRNS", transparency.constData(), transparency.size());
    appendChunk(png, "IDAT", compressed.constData(), compressed.size());
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

// Colours in order of first appearance, at most 256; a small open-addressing table
// finds a colour's index. Rows of a symbol repeat one colour for long stretches, so
// the last colour is checked first.
class PaletteBuilder {
public:
    static constexpr int kLimit = 256;

    // The index of `argb`, adding it when new; -1 once a 257th colour shows up.
    int indexOf(quint32 argb)
    {
        if (argb == m_lastColour && m_lastIndex >= 0)
            return m_lastIndex;
        size_t slot = (argb * 2654435761u) >> 22; // 10 bits
        while (m_slots[slot] != 0) {
            const int index = m_slots[slot] - 1;
            if (m_colours[static_cast<size_t>(index)] == argb)
                return remember(argb, index);
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        if (m_colours.size() == kLimit)
            return -1;
        m_colours.push_back(argb);
        m_slots[slot] = static_cast<quint16>(m_colours.size());
        return remember(argb, static_cast<int>(m_colours.size()) - 1);
    }

    const std::vector<quint32>& colours() const { return m_colours; }

private:
    int remember(quint32 argb, int index)
    {
        m_lastColour = argb;
        m_lastIndex = index;
        return index;
    }

    std::array<quint16, 1024> m_slots{};
    std::vector<quint32> m_colours;
    quint32 m_lastColour = 0;
    int m_lastIndex = -1;
};

/// `indices` (one byte each) packed `Depth` bits to a byte, leftmost pixel in the high bits.
template<int Depth>
void packIndicesAt(const quint8* indices, int width, quint8* out)
{
    constexpr int perByte = 8 / Depth;
    const int whole = width / perByte;
    for (int b = 0; b < whole; ++b, indices += perByte) {
        unsigned packed = 0;
        for (int k = 0; k < perByte; ++k)
            packed = packed << Depth | indices[k];
        out[b] = static_cast<quint8>(packed);
    }
    if (const int rest = width % perByte; rest != 0) {
        unsigned packed = 0;
        for (int k = 0; k < rest; ++k)
            packed = packed << Depth | indices[k];
        out[whole] = static_cast<quint8>(packed << (Depth * (perByte - rest)));
    }
}

/// `indices` (one byte each) packed `depth` bits to a byte, leftmost pixel in the high bits.
void packIndices(const quint8* indices, int width, int depth, quint8* out)
{
    switch (depth) {
    case 1: packIndicesAt<1>(indices, width, out); return;
    case 2: packIndicesAt<2>(indices, width, out); return;
    case 4: packIndicesAt<4>(indices, width, out); return;
    default: break;
    }
    std::memcpy(out, indices, static_cast<size_t>(width));
}

/// Which source pixel each pixel of the written picture takes: its own, or for a picture
/// scaled by nearest neighbour the one under its centre (nearestSourcePixel).
class Sampling {
public:
    Sampling(const QImage& source, QSize written)
        : m_size(written)
        , m_scaled(written != source.size())
        , m_sourceHeight(source.height())
        , m_columns(m_scaled ? nearestSampleRuns(written.width(), source.width()) : std::vector<SampleRun>{})
    {
    }

    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    bool scaled() const { return m_scaled; }
    int sourceRow(int y) const { return m_scaled ? nearestSourcePixel(y, m_size.height(), m_sourceHeight) : y; }
    /// For a scaled picture: its columns in runs that take one source column.
    const std::vector<SampleRun>& columns() const { return m_columns; }

    /// `visit(x, source pixel)` for every pixel of a written row, left to right, from its source row.
    template<typename Visit>
    void forEachPixel(const quint32* sourceLine, Visit visit) const
    {
        if (!m_scaled) {
            for (int x = 0; x < m_size.width(); ++x)
                visit(x, sourceLine[x]);
            return;
        }
        int x = 0;
        for (const SampleRun& run : m_columns) {
            const quint32 pixel = sourceLine[run.source];
            for (const int end = x + run.length; x < end; ++x)
                visit(x, pixel);
        }
    }

private:
    QSize m_size;
    bool m_scaled;
    int m_sourceHeight;
    std::vector<SampleRun> m_columns;
};

// Indexed colour (PNG colour type 3) at the smallest bit depth that holds the
// palette, with a tRNS chunk giving every entry its alpha; empty when the image has
// more than 256 colours. `image` is ARGB32, or ARGB32 premultiplied: then only the
// palette entries are unpremultiplied, which gives the same colours as converting
// every pixel.
QByteArray encodeIndexed(const QImage& image, const Sampling& sampling)
{
    const bool premultipliedPixels = image.format() == QImage::Format_ARGB32_Premultiplied;
    const int width = sampling.width();
    const int height = sampling.height();
    const size_t lineBytes = static_cast<size_t>(image.width()) * 4;

    // A module row repeats its pixel rows, so only the rows that differ from the one
    // above are indexed (8 bits a pixel, until the palette, and so the depth, is known).
    // A row of a scaled picture is the one above when it samples the same source row or an
    // equal one; two different source rows may also come out alike, which shows once indexed.
    PaletteBuilder palette;
    std::vector<quint8> distinctRows;
    std::vector<bool> sameAsAbove(static_cast<size_t>(height), false);
    int previousSourceRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = sampling.sourceRow(y);
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(sourceRow));
        const bool repeated = y > 0
            && (sourceRow == previousSourceRow || std::memcmp(line, image.constScanLine(previousSourceRow), lineBytes) == 0);
        previousSourceRow = sourceRow;
        if (repeated) {
            sameAsAbove[static_cast<size_t>(y)] = true;
            continue;
        }
        const size_t start = distinctRows.size();
        distinctRows.resize(start + static_cast<size_t>(width));
        quint8* indices = distinctRows.data() + start;
        if (!sampling.scaled()) {
            for (int x = 0; x < width; ++x) {
                const int index = palette.indexOf(line[x]);
                if (index < 0)
                    return {};
                indices[x] = static_cast<quint8>(index);
            }
        } else {
            // One look-up for each source pixel, its index repeated over the pixels it covers.
            for (const SampleRun& run : sampling.columns()) {
                const int index = palette.indexOf(line[run.source]);
                if (index < 0)
                    return {};
                indices = std::fill_n(indices, run.length, static_cast<quint8>(index));
            }
        }
        if (sampling.scaled() && y > 0
            && std::memcmp(distinctRows.data() + start - width, distinctRows.data() + start, size_t(width)) == 0) {
            distinctRows.resize(start);
            sameAsAbove[static_cast<size_t>(y)] = true;
        }
    }

    // Each row behind its filter byte: none (0), with the indices packed to 1, 2 or 4
    // bits where the palette allows. A row equal to the one above is, at 8 bits, written
    // with the Up filter: all zeros, which deflate takes about three times faster than a
    // repeat of the row (the bars of a linear barcode under antialiased text). Packed
    // rows are short and already cheap; there it is a copy, as the filter only makes the
    // file larger.
    const size_t count = palette.colours().size();
    const int depth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
    const qsizetype stride = (qsizetype(width) * depth + 7) / 8 + 1;
    QByteArray rows(height * stride, '\0');
    auto* data = reinterpret_cast<quint8*>(rows.data());
    const quint8* nextDistinct = distinctRows.data();
    for (int y = 0; y < height; ++y) {
        quint8* row = data + y * stride;
        if (!sameAsAbove[static_cast<size_t>(y)]) {
            packIndices(nextDistinct, width, depth, row + 1);
            nextDistinct += width;
        } else if (depth == 8) {
            row[0] = 2; // Up; the rest stays zero
        } else {
            std::memcpy(row, row - stride, static_cast<size_t>(stride));
        }
    }

    QByteArray plte;
    QByteArray trns;
    bool opaque = true;
    for (const quint32 colour : palette.colours()) {
        const QRgb argb = premultipliedPixels ? qUnpremultiply(colour) : colour;
        plte.append(static_cast<char>(qRed(argb)));
        plte.append(static_cast<char>(qGreen(argb)));
        plte.append(static_cast<char>(qBlue(argb)));
        trns.append(static_cast<char>(qAlpha(argb)));
        opaque = opaque && qAlpha(argb) == 255;
    }
    // An image without any transparency needs no tRNS chunk.
    if (opaque)
        trns.clear();
    const Deflate deflate = depth == 8 ? kEightBitPaletteDeflate : kPackedDeflate;
    return pngFile(width, height, depth, 3, plte, trns, rows, deflate);
}

// 8-bit RGBA (PNG colour type 6). A row equal to the one above uses the Up filter
// (all zeros), any other row the Sub filter (runs of one colour become zeros). Rows are
// converted one at a time, so no full-size copy of the image is made.
QByteArray encodeTrueColour(const QImage& image, const Sampling& sampling)
{
    const int width = sampling.width();
    const int height = sampling.height();
    const bool premultipliedPixels = image.format() == QImage::Format_ARGB32_Premultiplied;
    const qsizetype rowBytes = qsizetype(width) * 4;
    QByteArray rows(height * (rowBytes + 1), Qt::Uninitialized);
    std::vector<uchar> current(static_cast<size_t>(rowBytes));
    std::vector<uchar> above(static_cast<size_t>(rowBytes));
    char* out = rows.data();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(sampling.sourceRow(y)));
        sampling.forEachPixel(line, [&](int x, QRgb pixel) {
            const QRgb argb = premultipliedPixels ? qUnpremultiply(pixel) : pixel;
            uchar* bytes = current.data() + x * 4;
            bytes[0] = static_cast<uchar>(qRed(argb));
            bytes[1] = static_cast<uchar>(qGreen(argb));
            bytes[2] = static_cast<uchar>(qBlue(argb));
            bytes[3] = static_cast<uchar>(qAlpha(argb));
        });
        if (y > 0 && current == above) {
            *out++ = 2; // Up
            std::memset(out, 0, static_cast<size_t>(rowBytes));
        } else {
            *out++ = 1; // Sub
            std::memcpy(out, current.data(), 4);
            for (qsizetype i = 4; i < rowBytes; ++i)
                out[i] = static_cast<char>(current[static_cast<size_t>(i)] - current[static_cast<size_t>(i - 4)]);
        }
        out += rowBytes;
        current.swap(above);
    }
    return pngFile(width, height, 8, 6, {}, {}, rows, kTrueColourDeflate);
}

} // namespace

QByteArray encodePng(const QImage& image)
{
    return encodePng(image, image.size());
}

QByteArray encodePng(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Symbols are painted premultiplied and indexed as they are; anything else as ARGB32, or
    // premultiplied when it is scaled (as the matrix symbols' resizing scales it).
    const bool scaled = size != image.size();
    const QImage::Format wanted = scaled ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == wanted
        ? image
        : image.convertToFormat(wanted);
    const Sampling sampling(pixels, size);
    QByteArray png = encodeIndexed(pixels, sampling);
    return png.isEmpty() ? encodeTrueColour(pixels, sampling) : png;
}

} // namespace mazhou::render
