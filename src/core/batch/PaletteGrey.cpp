#include "batch/PaletteGrey.h"

#include "common/ImageLoading.h"

#include <QtEndian>
#include <zlib.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace mazhou::batch {

namespace {

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int depth = 0;
};

quint32 bigEndianAt(const char* data)
{
    return qFromBigEndian<quint32>(data);
}

/// Undoes the row filter of `row` (its filter byte first) against `above`: none or Up,
/// the two the program's writer uses. Other filters are left to the general loader.
bool unfilter(quint8* row, const quint8* above, size_t length)
{
    if (row[0] == 0)
        return true;
    if (row[0] != 2)
        return false;
    for (size_t i = 1; i <= length; ++i)
        row[i] = quint8(row[i] + above[i]);
    return true;
}

/// Inflates the zlib `stream` into `out`, which must come to exactly `expected` bytes. The
/// inflater is kept per thread and reset between pictures: a new one allocates its state and
/// its 32 KB window every time.
bool inflateRows(const QByteArray& stream, quint8* out, size_t room, size_t expected)
{
    struct Inflater {
        z_stream z{};
        bool ready = false;
        ~Inflater()
        {
            if (ready)
                inflateEnd(&z);
        }
    };
    thread_local Inflater inflater;
    if (!inflater.ready) {
        if (inflateInit(&inflater.z) != Z_OK)
            return false;
        inflater.ready = true;
    } else if (inflateReset(&inflater.z) != Z_OK) {
        return false;
    }
    z_stream& z = inflater.z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = out;
    z.avail_out = uInt(room);
    return ::inflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out == expected;
}

} // namespace

int readerGrey(QRgb rgb)
{
    return (306 * qRed(rgb) + 601 * qGreen(rgb) + 117 * qBlue(rgb) + 0x200) >> 10;
}

std::optional<QImage> paletteGreyLevels(const QByteArray& png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return std::nullopt;

    // The chunks: IHDR first, then PLTE, tRNS and the IDAT stream; others are skipped.
    Header header;
    std::vector<QRgb> palette;
    QByteArray alphas;
    QByteArray stream;
    qsizetype at = signature.size();
    bool ended = false;
    while (!ended && at + 12 <= png.size()) {
        const quint32 length = bigEndianAt(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (length > quint32(png.size() - at - 12))
            return std::nullopt;
        const char* data = png.constData() + at + 8;
        if (at == signature.size()) {
            if (type != "IHDR" || length != 13)
                return std::nullopt;
            header = {bigEndianAt(data), bigEndianAt(data + 4), quint8(data[8])};
            // Indexed colour, deflate, the standard filters, not interlaced.
            if (quint8(data[9]) != 3 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return std::nullopt;
        } else if (type == "PLTE") {
            if (length % 3 != 0 || length > 768)
                return std::nullopt;
            for (quint32 i = 0; i < length; i += 3)
                palette.push_back(qRgb(quint8(data[i]), quint8(data[i + 1]), quint8(data[i + 2])));
        } else if (type == "tRNS") {
            alphas = QByteArray(data, length);
        } else if (type == "IDAT") {
            stream.append(data, length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + qsizetype(length);
    }
    const int depth = header.depth;
    if (!ended || palette.empty() || (depth != 1 && depth != 2 && depth != 4 && depth != 8) || header.width == 0
        || header.height == 0 || qint64(header.width) * header.height > kMaxImagePixels)
        return std::nullopt;

    // The whole image stream in one go: each row is its filter byte and the packed indices.
    const size_t width = header.width;
    const size_t height = header.height;
    const size_t rowBytes = (width * size_t(depth) + 7) / 8 + 1;
    // One buffer per thread, kept from picture to picture (a batch reads thousands of the same
    // size); larger pictures than a few megabytes get their own.
    const size_t needed = rowBytes * height + 1;
    constexpr size_t keptAtMost = size_t(4) << 20;
    thread_local std::vector<quint8> kept;
    std::vector<quint8> own;
    std::vector<quint8>& rows = needed <= keptAtMost ? kept : own;
    if (rows.size() < needed)
        rows.resize(needed);
    if (!inflateRows(stream, rows.data(), needed, rowBytes * height))
        return std::nullopt;

    // Each palette entry's grey, laid on white by its alpha.
    std::array<uchar, 256> levels{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const int alpha = qsizetype(i) < alphas.size() ? quint8(alphas[qsizetype(i)]) : 255;
        levels[i] = uchar((readerGrey(palette[i]) * alpha + 255 * (255 - alpha) + 127) / 255);
    }

    // Per byte of packed indices: the greys of the pixels it holds, and whether all of
    // its indices are in the palette.
    const int perByte = 8 / depth;
    std::array<std::array<uchar, 8>, 256> greysOfByte{};
    std::array<bool, 256> inPalette{};
    for (int byte = 0; byte < 256; ++byte) {
        inPalette[size_t(byte)] = true;
        for (int k = 0; k < perByte; ++k) {
            const size_t index = size_t((byte >> (8 - depth * (k + 1))) & ((1 << depth) - 1));
            inPalette[size_t(byte)] = inPalette[size_t(byte)] && index < palette.size();
            greysOfByte[size_t(byte)][size_t(k)] = levels[index];
        }
    }

    QImage grey(int(width), int(height), QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    const std::vector<quint8> zeros(rowBytes, 0);
    const size_t packedBytes = rowBytes - 1;
    for (size_t y = 0; y < height; ++y) {
        quint8* row = rows.data() + y * rowBytes;
        const quint8* above = y > 0 ? row - rowBytes : zeros.data();
        if (!unfilter(row, above, packedBytes))
            return std::nullopt;
        uchar* out = grey.scanLine(int(y));
        // A module row repeats its pixel rows.
        if (y > 0 && std::memcmp(row + 1, above + 1, packedBytes) == 0) {
            std::memcpy(out, grey.constScanLine(int(y) - 1), width);
            continue;
        }
        for (size_t b = 0; b < packedBytes; ++b) {
            const quint8 byte = row[1 + b];
            if (!inPalette[byte])
                return std::nullopt;
            const size_t x = b * size_t(perByte);
            std::memcpy(out + x, greysOfByte[byte].data(), std::min(size_t(perByte), width - x));
        }
    }
    return grey;
}

} // namespace mazhou::batch
