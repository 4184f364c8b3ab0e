#include "common/ImageLoading.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <optional>

using namespace Qt::StringLiterals;

namespace mazhou {

namespace {

// Deflate turns at most 1032 bytes into one: a 258-byte copy coded in 2 bits.
constexpr qint64 kDeflateMostBytesPerByte = 1032;

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); }
quint32 littleEndian32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 littleEndian16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// PNG: the scanlines (a filter byte and the packed samples each) are deflated, so the file
// holds at least 1/1032 of their bytes. Bits per pixel from IHDR (ISO/IEC 15948 §11.2.2).
std::optional<qint64> leastPngBytes(const QByteArray& bytes, QSize size)
{
    if (bytes.size() < 33 || bigEndian32(bytes, 12) != 0x49484452u)  // "IHDR"
        return std::nullopt;
    const int depth = static_cast<quint8>(bytes[24]);
    int samples = 0;
    switch (static_cast<quint8>(bytes[25])) {
    case 0: samples = 1; break;  // grey
    case 2: samples = 3; break;  // RGB
    case 3: samples = 1; break;  // palette index
    case 4: samples = 2; break;  // grey and alpha
    case 6: samples = 4; break;  // RGBA
    default: return std::nullopt;
    }
    const qint64 rowBytes = 1 + (qint64(size.width()) * samples * depth + 7) / 8;
    return rowBytes * size.height() / kDeflateMostBytesPerByte;
}

// BMP without compression (BI_RGB, BI_BITFIELDS): every row is stored, padded to 4 bytes.
std::optional<qint64> leastBmpBytes(const QByteArray& bytes, QSize size)
{
    if (bytes.size() < 34 || littleEndian32(bytes, 14) < 40)
        return std::nullopt;
    const quint32 compression = littleEndian32(bytes, 30);
    if (compression != 0 && compression != 3)
        return std::nullopt;
    const qint64 rowBytes = (qint64(size.width()) * littleEndian16(bytes, 28) + 31) / 32 * 4;
    return rowBytes * size.height();
}

// The fewest file bytes that can honestly carry an image of `size` in `format`. GIF's LZW
// codes are at most 12 bits for at most 4096 pixels. A JPEG's Huffman coding spends at least
// 1 bit on every 8 × 8 block (progressive; 2 bits baseline): 1 byte per 1024 pixels lies
// twice above that. WebP (lossless files of flat pictures compress without bound: a 6600 ×
// 6600 QR code takes 2.4 KB) and compressed BMP: 1 byte per 256 × 256 pixels.
qint64 leastBytesFor(const QByteArray& bytes, const QByteArray& format, QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    std::optional<qint64> least;
    if (format == "png")
        least = leastPngBytes(bytes, size);
    else if (format == "bmp")
        least = leastBmpBytes(bytes, size);
    else if (format == "gif")
        least = pixels * 12 / (8 * 4096);
    else if (format == "jpeg" || format == "jpg")
        least = pixels / 1024;
    return least.value_or(pixels / (256 * 256));
}

/// The size the file declares. A GIF's logical screen counts too: Qt's reader announces the
/// first frame's size, but paints the frames on an image as large as the screen.
QSize declaredSize(const QByteArray& bytes, const QByteArray& format, QSize announced)
{
    if (format == "gif" && bytes.size() >= 10)
        return announced.expandedTo(QSize(littleEndian16(bytes, 6), littleEndian16(bytes, 8)));
    return announced;
}

// JPEG (ISO/IEC 10918-1 Annex B): the marker segments up to the first scan carry their
// lengths; the scans end with EOI. Inside entropy-coded data a 0xFF byte is always followed
// by 0x00 or a restart marker, so an FF D9 after the first SOS is the end of the image.
bool jpegIsWhole(const QByteArray& bytes)
{
    qsizetype at = 2; // after SOI
    while (at + 4 <= bytes.size()) {
        if (static_cast<quint8>(bytes[at]) != 0xFF)
            return false;
        const quint8 marker = static_cast<quint8>(bytes[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            return false; // ends before any scan
        const qsizetype length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        // Looked for from the end: the scans of a whole file are never read through (a mapped
        // file's pages would all count as the program's memory).
        if (marker == 0xDA)
            return bytes.lastIndexOf(QByteArrayView("\xFF\xD9")) >= at + 2 + length;
        at += 2 + length;
    }
    return false;
}

// PNG (ISO/IEC 15948 §5.3): chunks of length, type, data and CRC up to IEND.
/// `chunkHeader(at)`: the 8 bytes at `at` (length and type), or fewer where the file ends.
template <typename ChunkHeader>
bool pngChunksReachEnd(qint64 fileSize, ChunkHeader chunkHeader)
{
    qint64 at = 8; // after the signature
    while (at + 12 <= fileSize) {
        const QByteArray header = chunkHeader(at);
        if (header.size() < 8)
            return false;
        if (bigEndian32(header, 4) == 0x49454E44u) // "IEND"
            return true;
        at += 12 + qint64(bigEndian32(header, 0));
    }
    return false;
}

bool pngIsWhole(const QByteArray& bytes)
{
    return pngChunksReachEnd(bytes.size(), [&bytes](qint64 at) { return QByteArray::fromRawData(bytes.constData() + at, 8); });
}

// GIF89a: the first frame is whole when its image data's sub-blocks end with a zero-length
// block inside the file. Extensions before it are skipped the same way.
bool gifIsWhole(const QByteArray& bytes)
{
    if (bytes.size() < 13)
        return false;
    const auto byteAt = [&bytes](qsizetype at) { return static_cast<quint8>(bytes[at]); };
    const auto colourTable = [](quint8 flags) -> qsizetype { return (flags & 0x80) ? 3 << ((flags & 0x07) + 1) : 0; };
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        while (at < bytes.size()) {
            const quint8 size = byteAt(at);
            if (size == 0)
                return at + 1;
            at += 1 + size;
        }
        return -1;
    };
    qsizetype at = 13 + colourTable(byteAt(10));
    while (at >= 0 && at < bytes.size()) {
        const quint8 introducer = byteAt(at);
        if (introducer == 0x21) { // extension: label, then sub-blocks
            at = at + 2 < bytes.size() ? skipSubBlocks(at + 2) : -1;
        } else if (introducer == 0x2C) { // image descriptor, colour table, LZW code size, data
            if (at + 10 > bytes.size())
                return false;
            at += 10 + colourTable(byteAt(at + 9)) + 1;
            return skipSubBlocks(at) > 0;
        } else {
            return false; // the trailer or anything else before a frame
        }
    }
    return false;
}

// WebP: the RIFF header names the file's length.
bool webpIsWhole(const QByteArray& bytes)
{
    return bytes.size() >= 12 && qint64(bytes.size()) >= 8 + qint64(littleEndian32(bytes, 4));
}

// BMP: the pixels start at their offset; uncompressed rows must all be there.
bool bmpIsWhole(const QByteArray& bytes, QSize size)
{
    if (bytes.size() < 14)
        return false;
    const std::optional<qint64> rows = leastBmpBytes(bytes, size);
    return !rows || qint64(bytes.size()) >= qint64(littleEndian32(bytes, 10)) + *rows;
}

/// False when the file ends before the picture it announces: the codecs paint what they
/// got and fill the rest (a JPEG's missing rows come out grey) without failing.
bool isWholeImageFile(const QByteArray& bytes, const QByteArray& format, QSize size)
{
    if (format == "jpeg" || format == "jpg")
        return jpegIsWhole(bytes);
    if (format == "png")
        return pngIsWhole(bytes);
    if (format == "gif")
        return gifIsWhole(bytes);
    if (format == "webp")
        return webpIsWhole(bytes);
    if (format == "bmp")
        return bmpIsWhole(bytes, size);
    return true;
}

/// Whether a picture announced as `announced` may be read: the pixels are allocated as the
/// header announces them, before any is read, so the announcement must stay within
/// kMaxImagePixels and, above kPlainImagePixels, come with a file (`fileBytes` long, starting
/// with `head`) that can hold it.
bool announcementFits(const QByteArray& head, const QByteArray& format, QSize announced, qint64 fileBytes)
{
    const QSize declared = declaredSize(head, format, announced);
    const qint64 pixels = qint64(declared.width()) * declared.height();
    return pixels <= kMaxImagePixels && (pixels <= kPlainImagePixels || fileBytes >= leastBytesFor(head, format, declared));
}

} // namespace

Result<QImage> loadImage(const QByteArray& bytes)
{
    const QString failed = u"图片加载失败"_s;
    if (bytes.isEmpty())
        return fail(failed);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A PNG (what the program writes) goes straight to its codec; anything else is
    // recognised by its content, whatever its name says.
    const bool png = bytes.startsWith("\x89PNG\r\n\x1a\n");
    QImageReader reader(&buffer, png ? QByteArrayLiteral("png") : QByteArray());
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(!png);
    // Qt's own limit, in MiB, stops codecs that allocate before announcing a size.
    reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 1);

    const QSize announced = reader.size();
    if (announced.isValid() && !announcementFits(bytes, reader.format(), announced, bytes.size()))
        return fail(failed);

    const QByteArray format = reader.format();
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() < 1 || image.height() < 1
        || qint64(image.width()) * image.height() > kMaxImagePixels)
        return fail(failed);
    if (!isWholeImageFile(bytes, format, announced.isValid() ? announced : image.size()))
        return fail(kIncompleteImageText.toString());
    return image;
}

Result<ImageHeader> readImageHeader(const QByteArray& bytes)
{
    return readImageHeader(bytes, bytes.size());
}

Result<ImageHeader> readImageHeader(const QByteArray& bytes, qint64 fileBytes)
{
    const QString failed = u"图片加载失败"_s;
    if (bytes.isEmpty())
        return fail(failed);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    ImageHeader header;
    header.format = reader.format();
    const QSize announced = reader.size();
    if (header.format.isEmpty())
        return fail(failed);
    if (!announced.isValid())
        return header;  // only a reader that decodes the pixels can tell
    if (!announcementFits(bytes, header.format, announced, fileBytes))
        return fail(failed);
    header.size = announced;
    header.orientation = reader.transformation();
    return header;
}

} // namespace mazhou

namespace mazhou {

namespace {

/// A reader of `bytes` (held by `buffer`) set up as loadImage sets its own.
void prepareReader(QImageReader& reader)
{
    reader.setAutoTransform(true);
    reader.setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 1);
}

bool turnsQuarter(const QImageReader& reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

/// Whether the file behind `device`, from `start` on, holds the whole picture (isWholeImageFile):
/// a file is mapped and a buffer looked at in place, so the file is still not copied whole.
bool deviceHoldsWholeImage(QIODevice& device, qint64 start, const QByteArray& format, QSize size)
{
    const auto whole = [&](const char* data, qint64 length) {
        return isWholeImageFile(QByteArray::fromRawData(data, qsizetype(length)), format, size);
    };
    if (auto* file = qobject_cast<QFile*>(&device)) {
        const qint64 length = file->size() - start;
        if (format == "png") {
            // Chunk headers read one by one: mapped, every page under a header would count.
            return pngChunksReachEnd(length, [&](qint64 at) {
                return file->seek(start + at) ? file->read(8) : QByteArray();
            });
        }
        if (uchar* mapped = length > 0 ? file->map(start, length) : nullptr) {
            const bool held = whole(reinterpret_cast<const char*>(mapped), length);
            file->unmap(mapped);
            return held;
        }
    }
    if (auto* buffer = qobject_cast<QBuffer*>(&device)) {
        const QByteArray& data = buffer->data();
        return start >= 0 && start <= data.size() && whole(data.constData() + start, data.size() - start);
    }
    if (!device.seek(start))
        return false;
    const QByteArray rest = device.readAll();
    return whole(rest.constData(), rest.size());
}

} // namespace

Result<QSize> peekImageSize(QIODevice& device)
{
    const qint64 at = device.pos();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    prepareReader(reader);
    const QSize announced = reader.size();
    const bool turned = turnsQuarter(reader);
    device.seek(at);
    if (!announced.isValid() || announced.isEmpty())
        return fail(u"图片加载失败"_s);
    return turned ? announced.transposed() : announced;
}

Result<QSize> peekImageSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return peekImageSize(buffer);
}

Result<QImage> loadImageCovering(QIODevice& device, QSize target)
{
    // loadImage's rules, with the file read as the codec asks for it rather than held whole.
    const QString failed = u"图片加载失败"_s;
    const qint64 start = device.pos();
    const QByteArray head = device.peek(64);
    const qint64 size = device.size() - start;
    if (head.isEmpty() || size <= 0)
        return fail(failed);
    const bool png = head.startsWith("\x89PNG\r\n\x1a\n");
    const bool jpeg = head.startsWith("\xff\xd8\xff");
    QImageReader reader(&device, png ? QByteArrayLiteral("png") : jpeg ? QByteArrayLiteral("jpeg") : QByteArray());
    reader.setDecideFormatFromContent(!png && !jpeg);
    prepareReader(reader);

    const QSize announced = reader.size();
    if (announced.isValid() && !announcementFits(head, reader.format(), announced, size))
        return fail(failed);

    // A JPEG much larger than needed is scaled by libjpeg while it decodes (1/2, 1/4, 1/8),
    // which the reader does below its "high quality" threshold. The reduction applies to the
    // picture as stored, before its orientation turns it.
    if (jpeg && announced.isValid() && !target.isEmpty()) {
        const QSize stored = turnsQuarter(reader) ? target.transposed() : target;
        int factor = 1;
        while (factor < 8 && announced.width() / (factor * 2) >= stored.width()
               && announced.height() / (factor * 2) >= stored.height())
            factor *= 2;
        if (factor > 1) {
            reader.setQuality(25);
            reader.setScaledSize(QSize(announced.width() / factor, announced.height() / factor));
        }
    }

    const QByteArray format = reader.format();
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() < 1 || image.height() < 1
        || qint64(image.width()) * image.height() > kMaxImagePixels)
        return fail(failed);
    // A file that ends before its picture decodes without an error, the rest filled in.
    if (!deviceHoldsWholeImage(device, start, format, announced.isValid() ? announced : image.size()))
        return fail(kIncompleteImageText.toString());
    return image;
}

Result<QImage> loadImageCovering(const QByteArray& bytes, QSize target)
{
    if (!bytes.startsWith("\xff\xd8\xff") || target.isEmpty())
        return loadImage(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadImageCovering(buffer, target);
}

} // namespace mazhou
