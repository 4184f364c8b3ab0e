// Uncompressed BMP read row by row into grey levels, from the file's bytes or from the file
// itself a band of rows at a time, giving the levels and the messages Qt's reader gives (its
// rules for masks, alpha and palettes are followed here). Run-length compressed files, OS/2
// headers and anything unusual stay with Qt's reader.
#include "decode/PictureRowReaders.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <functional>
#include <new>

namespace mazhou::decode::rows {

namespace {

constexpr qsizetype kFileHeaderBytes = 14;
constexpr quint32 kInfoHeader = 40;    // BITMAPINFOHEADER
constexpr quint32 kV4Header = 108;     // BITMAPV4HEADER: masks in the header
constexpr quint32 kV5Header = 124;     // BITMAPV5HEADER
constexpr quint32 kRgb = 0;            // BI_RGB
constexpr quint32 kBitfields = 3;      // BI_BITFIELDS
// The headers, masks and the largest colour table (14 + 124 + 12 + 257 · 4 bytes) lie within
// this many bytes from the start of the file.
constexpr qsizetype kHeadBytes = 4096;
// A file read from disk is read this many bytes of rows at a time (at least one row).
constexpr qint64 kBandBytes = 4 * 1024 * 1024;

// Widens `bits` (1–7) significant bits to 8 by repeating them from the top.
unsigned widened(unsigned value, int bits)
{
    unsigned result = value << (8 - bits);
    for (int filled = bits; filled < 8; filled *= 2)
        result |= result >> filled;
    return result & 0xff;
}

// One colour channel packed under a mask: its bits, moved down to at most 8 and widened to 8
// by repeating them (5 bits abcde → abcdeabc), as Qt's reader reads them.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;  // after the shift, 0–8

    static std::optional<Channel> of(quint32 mask)
    {
        Channel channel;
        channel.mask = mask;
        if (mask == 0)
            return channel;
        const int low = std::countr_zero(mask);
        const int width = std::popcount(mask);
        if ((mask >> low) != (width == 32 ? ~0u : (1u << width) - 1))
            return std::nullopt;  // holes in the mask: left to Qt's reader
        if (width == 32)
            return std::nullopt;  // Qt's reader refuses a mask of every bit
        channel.shift = low + std::max(0, width - 8);
        channel.bits = std::min(width, 8);
        return channel;
    }

    unsigned operator()(quint32 pixel) const
    {
        const unsigned value = (pixel & mask) >> shift;
        return bits == 0 || bits == 8 ? value : widened(value, bits);
    }
};

struct BmpLayout {
    int width = 0;
    int height = 0;          // rows, top to bottom
    bool bottomUp = true;    // rows stored from the bottom one up
    int bits = 0;
    qint64 rowBytes = 0;     // padded to 4 bytes
    qint64 pixelsAt = 0;     // the first stored row
    qint64 tablesEnd = 0;    // the end of the colour table or masks
    int colours = 0;         // palette entries (bits ≤ 8)
    std::array<Channel, 4> channels;  // red, green, blue, alpha (16 and 32 bits)
    bool transparent = false;
};

quint32 le32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// The file's layout when it is one this reader takes, else nothing (Qt's reader takes it).
// `bytes` is the file's start: the whole file when it is shorter than kHeadBytes, else at least
// kHeadBytes of it; `fileSize` is the whole file's.
std::optional<BmpLayout> layoutOf(const QByteArray& bytes, qint64 fileSize)
{
    if (fileSize < kFileHeaderBytes + 4 || !bytes.startsWith("BM"))
        return std::nullopt;
    const quint32 headerBytes = le32(bytes, kFileHeaderBytes);
    if (headerBytes != kInfoHeader && headerBytes != kV4Header && headerBytes != kV5Header)
        return std::nullopt;
    // A file that ends inside or right after its headers: Qt's reader stops before any pixel.
    if (fileSize <= kFileHeaderBytes + qsizetype(headerBytes))
        return std::nullopt;

    BmpLayout layout;
    const auto width = qint32(le32(bytes, 18));
    const auto height = qint32(le32(bytes, 22));
    const quint16 planes = le16(bytes, 26);
    layout.bits = le16(bytes, 28);
    const quint32 compression = le32(bytes, 30);
    const quint32 coloursUsed = le32(bytes, 46);
    const bool packed = layout.bits == 16 || layout.bits == 24 || layout.bits == 32;
    if (planes != 1 || width <= 0 || height == 0 || height == INT_MIN
        || (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && !packed))
        return std::nullopt;
    if (!(compression == kRgb || (compression == kBitfields && (layout.bits == 16 || layout.bits == 32))))
        return std::nullopt;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.bottomUp = height > 0;
    layout.rowBytes = (qint64(layout.width) * layout.bits + 31) / 32 * 4;
    layout.tablesEnd = kFileHeaderBytes + headerBytes;

    if (!packed) {
        layout.colours = coloursUsed ? int(std::min<quint32>(coloursUsed, 257)) : 1 << layout.bits;
        if (layout.colours > 256 || (layout.bits == 1 && layout.colours < 2))
            return std::nullopt;
        layout.tablesEnd += qint64(layout.colours) * 4;
    } else {
        quint32 masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
        if (layout.bits == 16 && compression == kRgb) {
            masks[0] = 0x7c00;
            masks[1] = 0x03e0;
            masks[2] = 0x001f;
        }
        const quint32 alphaMask = headerBytes >= kV4Header ? le32(bytes, 66) : 0;
        if (compression == kBitfields) {
            // The masks follow a plain info header, or are part of a V4 or V5 one.
            const qint64 at = headerBytes >= kV4Header ? 54 : layout.tablesEnd;
            if (headerBytes == kInfoHeader) {
                if (fileSize < layout.tablesEnd + 12)
                    return std::nullopt;
                layout.tablesEnd += 12;
            }
            masks[0] = le32(bytes, at);
            masks[1] = le32(bytes, at + 4);
            masks[2] = le32(bytes, at + 8);
            masks[3] = alphaMask;
            layout.transparent = alphaMask != 0;
        } else if (layout.bits == 32 && alphaMask != 0) {
            return std::nullopt;  // BI_RGB with an alpha mask: readers differ on it
        }
        for (int i = 0; i < 4; ++i) {
            const std::optional<Channel> channel = Channel::of(masks[i]);
            if (!channel)
                return std::nullopt;
            layout.channels[std::size_t(i)] = *channel;
        }
    }
    // Rows stored before the end of the tables are read by Qt's reader from that end.
    layout.pixelsAt = le32(bytes, 10);
    if (layout.pixelsAt < layout.tablesEnd)
        return std::nullopt;
    return layout;
}

// One stored row as grey levels.
void greyRow(const BmpLayout& layout, const uchar* in, const std::array<std::uint8_t, 256>& palette, std::uint8_t* out)
{
    const int width = layout.width;
    switch (layout.bits) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
        return;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0f];
        return;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = palette[in[x]];
        return;
    case 24:
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = greyOf(in[2], in[1], in[0]);
        return;
    default:
        break;
    }
    const int step = layout.bits / 8;
    const auto& [red, green, blue, alpha] = layout.channels;
    for (int x = 0; x < width; ++x, in += step) {
        quint32 pixel = quint32(in[0]) | quint32(in[1]) << 8;
        if (step > 2)
            pixel |= quint32(in[2]) << 16;
        if (step > 3)
            pixel |= quint32(in[3]) << 24;
        if (layout.transparent) {
            const unsigned a = alpha(pixel);
            out[x] = greyOf(overWhite(red(pixel), a), overWhite(green(pixel), a), overWhite(blue(pixel), a));
        } else {
            out[x] = greyOf(red(pixel), green(pixel), blue(pixel));
        }
    }
}

// Reads the picture from the file's start `head` (as layoutOf takes it) and its stored rows,
// which `band(offset, length)` gives as `length` bytes at `offset` of the file (nothing when
// they cannot be read).
PictureRead readLaidOut(const QByteArray& head, qint64 fileSize,
                        const std::function<const uchar*(qint64, qint64)>& band, qint64 viewPixels)
{
    const std::optional<BmpLayout> found = layoutOf(head, fileSize);
    if (!found)
        return std::nullopt;
    const BmpLayout& layout = *found;
    // The messages in the order Qt's reader and the loader reach them: too many pixels, a colour
    // table cut short, then rows cut short (Qt's reader reads what is there, the loader then
    // finds the file shorter than its rows).
    if (qint64(layout.width) * layout.height > kMaxImagePixels)
        return fail(loadFailedText());
    if (layout.colours > 0 && fileSize <= layout.tablesEnd)
        return fail(loadFailedText());
    if (fileSize < layout.pixelsAt + layout.rowBytes * layout.height)
        return fail(kIncompleteImageText.toString());

    // Palette entries as grey levels; an index past the table reads as black, as in Qt.
    std::array<std::uint8_t, 256> palette{};
    const qint64 paletteAt = kFileHeaderBytes + le32(head, kFileHeaderBytes);
    for (int i = 0; i < layout.colours; ++i) {
        const auto* entry = reinterpret_cast<const uchar*>(head.constData() + paletteAt + 4 * i);
        palette[std::size_t(i)] = greyOf(entry[2], entry[1], entry[0]);
    }

    Result<DecodePictureBuilder> builder = DecodePictureBuilder::create(layout.width, layout.height, viewPixels);
    if (!builder)
        return fail(builder.error());
    // Bands of rows in picture order; a bottom-up file stores each band's rows in reverse.
    const int bandRows = int(std::clamp<qint64>(kBandBytes / layout.rowBytes, 1, layout.height));
    for (int top = 0; top < layout.height; top += bandRows) {
        const int rows = std::min(bandRows, layout.height - top);
        const qint64 firstStored = layout.bottomUp ? layout.height - top - rows : top;
        const uchar* stored = band(layout.pixelsAt + firstStored * layout.rowBytes, rows * layout.rowBytes);
        if (!stored)
            return fail(loadFailedText());
        for (int y = top; y < top + rows; ++y) {
            const qint64 index = (layout.bottomUp ? layout.height - 1 - y : y) - firstStored;
            greyRow(layout, stored + index * layout.rowBytes, palette, builder->row(y));
            builder->rowDone(y);
        }
    }
    return builder->finish();
}

} // namespace

PictureRead readBmp(const QByteArray& bytes, qint64 viewPixels)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    return readLaidOut(bytes, bytes.size(), [data](qint64 offset, qint64) { return data + offset; }, viewPixels);
}

PictureRead readBmpFile(QIODevice& file, qint64 viewPixels)
{
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        return std::nullopt;
    const QByteArray head = file.read(kHeadBytes);
    if (head.size() != std::min<qint64>(fileSize, kHeadBytes))
        return std::nullopt;
    QByteArray buffer;
    const auto band = [&](qint64 offset, qint64 length) -> const uchar* {
        try {
            buffer.resize(qsizetype(length));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!file.seek(offset) || file.read(buffer.data(), length) != length)
            return nullptr;
        return reinterpret_cast<const uchar*>(buffer.constData());
    };
    return readLaidOut(head, fileSize, band, viewPixels);
}

} // namespace mazhou::decode::rows
