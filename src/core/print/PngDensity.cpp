/*
 * Reads and sets the pixel density of PNG data by walking its chunks, without decoding the image.
 * Both public functions check the signature first and then hand a visitor to forEachChunk; the
 * writer copies chunks into a new array, and the reader stops once it has its answer.
 */
#include "print/PngDensity.h"

#include <array>
#include <cmath>

namespace mazhou::print {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
// Leaves out the literal's terminating zero byte.
constexpr int signatureSize = 8;

quint32 crc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendUint32(QByteArray& out, quint32 value)
{
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

quint32 readUint32(const QByteArray& data, qsizetype at)
{
    // The quint8 casts stop bytes above 0x7f from being sign-extended into the higher bits. The
    // caller must ensure that four bytes are there.
    return (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16)
        | (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
}

bool isPng(const QByteArray& data)
{
    // 25 bytes is a whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    return data.size() >= signatureSize + 25 && data.startsWith(QByteArray(signature, signatureSize));
}

// Calls `visit(type, start, length)` for each chunk (start = its length field) until it returns false.
template <typename Visit>
void forEachChunk(const QByteArray& png, Visit visit)
{
    qsizetype at = signatureSize;
    while (at + 12 <= png.size()) {
        const quint32 length = readUint32(png, at);
        // The loop condition keeps this subtraction from going negative. A length that runs past
        // the end stops the walk, so visitors get complete chunks.
        if (length > quint32(png.size() - at - 12))
            return;
        if (!visit(png.mid(at + 4, 4), at, qsizetype(length)))
            return;
        at += 12 + qsizetype(length);
    }
}

} // namespace

QByteArray withPngDensity(const QByteArray& png, double dpi)
{
    // Written as a negation so that a NaN density is refused as well.
    if (!isPng(png) || !(dpi > 0))
        return png;
    // 300 DPI gives 11811 pixels per metre.
    const auto perMetre = quint32(std::lround(dpi / 0.0254));
    QByteArray chunk = "pHYs";
    appendUint32(chunk, perMetre);
    appendUint32(chunk, perMetre);
    chunk.append(char(1)); // unit: metre
    QByteArray physical;
    appendUint32(physical, 9);
    physical += chunk;
    // A PNG chunk's CRC covers its type and data but not its length field, which is why the two
    // are built separately.
    appendUint32(physical, crc32(chunk));

    QByteArray out = png.left(signatureSize);
    qsizetype end = signatureSize;
    forEachChunk(png, [&](const QByteArray& type, qsizetype start, qsizetype length) {
        if (type != "pHYs")
            out += png.mid(start, 12 + length);
        if (type == "IHDR")
            out += physical;
        end = start + 12 + length;
        return true;
    });
    // If the walk stopped early, at a cut-off chunk or stray trailing bytes, the rebuilt copy
    // would lack data, so the input is returned instead.
    return end == png.size() ? out : png;
}

int pngDotsPerMetre(const QByteArray& png)
{
    int result = 0;
    if (!isPng(png))
        return 0;
    forEachChunk(png, [&](const QByteArray& type, qsizetype start, qsizetype length) {
        // Counted from the chunk's start, the data begins at 8: density across at 8, down at 12,
        // unit at 16. Testing the length first keeps that last read in range.
        if (type == "pHYs" && length == 9 && png[start + 16] == 1) {
            result = int(readUint32(png, start + 8));
            return false;
        }
        // pHYs has to precede the image data, so there is no need to look past the first IDAT.
        return type != "IDAT";
    });
    return result;
}

} // namespace mazhou::print
