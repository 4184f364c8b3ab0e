// WebP lossless and WebP alpha decoded row by row (decode/Vp8lRows) against libwebp: pictures
// written by libwebp's own encoder with each of its tools (palettes and pixel bundling, the
// colour cache, predictor and colour transforms, prefix-code images, back references past the
// decoder's ring), decoded by libwebp and by us, every pixel compared; cut and damaged streams
// fail as libwebp's do, or give libwebp's pixels.
#include "decode/DecodeImageInput.h"
#include "GreyLevelComparison.h"
#include "decode/Vp8lRows.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

using namespace mazhou::decode;
using mazhou::Result;

namespace {

/// An RGBA picture, 4 bytes a pixel, rows without padding.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

enum class Kind {
    Palette,        ///< `colours` random colours (alpha too when `alpha`), scattered at random
    Smooth,         ///< gradients with a little noise: predictors and colour transforms pay
    RepeatingNoise, ///< noise repeating every 300 rows: back references a long way back
    ClearHoles,     ///< smooth colours, a quarter of them fully transparent with their colours kept
};

Rgba makePicture(Kind kind, int width, int height, int colours, bool alpha, unsigned seed)
{
    std::mt19937 random(seed);
    Rgba picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
    std::vector<std::uint32_t> palette(std::size_t(std::max(colours, 1)));
    for (std::uint32_t& c : palette)
        c = random() | (alpha ? 0u : 0xff000000u);
    std::vector<std::uint32_t> tile(std::size_t(width) * 300);
    for (std::uint32_t& c : tile)
        c = random() | 0xff000000u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            switch (kind) {
            case Kind::Palette:
                argb = palette[random() % palette.size()];
                break;
            case Kind::Smooth:
            case Kind::ClearHoles: {
                const std::uint32_t a = alpha ? std::uint32_t((x * 255) / std::max(1, width - 1)) : 255;
                const std::uint32_t r = std::uint32_t(x * 3 + y) & 0xff;
                const std::uint32_t g = std::uint32_t(y * 2 + int(random() % 5)) & 0xff;
                const std::uint32_t b = std::uint32_t(x + y * 5 + int(random() % 3)) & 0xff;
                argb = a << 24 | r << 16 | g << 8 | b;
                if (kind == Kind::ClearHoles && (x / 4 + y / 4) % 4 == 0)
                    argb &= 0x00ffffffu;
                break;
            }
            case Kind::RepeatingNoise:
                argb = tile[std::size_t(y % 300) * std::size_t(width) + std::size_t(x)];
                break;
            }
            std::uint8_t* out = picture.bytes.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            out[0] = std::uint8_t(argb >> 16);
            out[1] = std::uint8_t(argb >> 8);
            out[2] = std::uint8_t(argb);
            out[3] = std::uint8_t(argb >> 24);
        }
    }
    return picture;
}

struct EncoderSettings {
    bool lossless = true;
    int method = 4;
    float quality = 75;
    int nearLossless = 100;     ///< 100: off
    bool exact = false;         ///< keep the colours of fully transparent pixels
    int alphaCompression = 1;   ///< lossy: 0 raw, 1 lossless
    int alphaFiltering = 1;     ///< lossy: 0 none, 1 fast, 2 best
    int alphaQuality = 100;     ///< lossy: below 100 the levels are reduced first
};

QByteArray encode(const Rgba& picture, const EncoderSettings& s)
{
    WebPConfig config;
    EXPECT_TRUE(WebPConfigInit(&config));
    config.lossless = s.lossless ? 1 : 0;
    config.method = s.method;
    config.quality = s.quality;
    config.near_lossless = s.nearLossless;
    config.exact = s.exact ? 1 : 0;
    config.alpha_compression = s.alphaCompression;
    config.alpha_filtering = s.alphaFiltering;
    config.alpha_quality = s.alphaQuality;
    EXPECT_TRUE(WebPValidateConfig(&config));
    WebPPicture pic;
    EXPECT_TRUE(WebPPictureInit(&pic));
    pic.use_argb = s.lossless ? 1 : 0;
    pic.width = picture.width;
    pic.height = picture.height;
    EXPECT_TRUE(WebPPictureImportRGBA(&pic, picture.bytes.data(), picture.width * 4));
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &writer;
    EXPECT_TRUE(WebPEncode(&config, &pic)) << "libwebp error " << pic.error_code;
    QByteArray bytes(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&pic);
    return bytes;
}

/// libwebp's pixels as 0xAARRGGBB; empty when it refuses the file.
std::vector<std::uint32_t> libwebpArgb(const QByteArray& file)
{
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()),
                                        &width, &height);
    if (!rgba)
        return {};
    std::vector<std::uint32_t> argb(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = rgba + i * 4;
        argb[i] = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    WebPFree(rgba);
    return argb;
}

/// libwebp's alpha plane of a lossy file with alpha; empty when it refuses the file.
std::vector<std::uint8_t> libwebpAlpha(const QByteArray& file)
{
    WebPDecoderConfig config;
    EXPECT_TRUE(WebPInitDecoderConfig(&config));
    config.output.colorspace = MODE_YUVA;
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData());
    if (WebPDecode(data, std::size_t(file.size()), &config) != VP8_STATUS_OK)
        return {};
    const WebPYUVABuffer& planes = config.output.u.YUVA;
    std::vector<std::uint8_t> alpha;
    for (int y = 0; y < config.output.height; ++y)
        alpha.insert(alpha.end(), planes.a + std::size_t(y) * std::size_t(planes.a_stride),
                     planes.a + std::size_t(y) * std::size_t(planes.a_stride) + std::size_t(config.output.width));
    WebPFreeDecBuffer(&config.output);
    return alpha;
}

webp::WebpChunks chunksOf(const QByteArray& file)
{
    const std::optional<webp::WebpChunks> chunks =
        webp::findWebpChunks(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()));
    EXPECT_TRUE(chunks.has_value());
    return chunks.value_or(webp::WebpChunks{});
}

/// Our pixels of a lossless stream, the rows checked to come once each in order; empty on failure.
std::vector<std::uint32_t> ourArgb(const std::uint8_t* stream, std::size_t size)
{
    const std::optional<webp::LosslessHeader> header = webp::readLosslessHeader(stream, size);
    if (!header)
        return {};
    std::vector<std::uint32_t> argb;
    int nextRow = 0;
    const webp::StreamStatus status = webp::decodeLosslessRows(stream, size, [&](int y, const std::uint32_t* row) {
        EXPECT_EQ(y, nextRow);
        nextRow = y + 1;
        argb.insert(argb.end(), row, row + header->width);
    });
    if (status != webp::StreamStatus::Ok)
        return {};
    EXPECT_EQ(nextRow, header->height);
    return argb;
}

std::vector<std::uint8_t> ourAlpha(const webp::WebpChunks& chunks, int width, int height)
{
    std::vector<std::uint8_t> alpha;
    int nextRow = 0;
    const webp::StreamStatus status =
        webp::decodeAlphaRows(chunks.alpha, chunks.alphaSize, width, height, [&](int y, const std::uint8_t* row) {
            EXPECT_EQ(y, nextRow);
            nextRow = y + 1;
            alpha.insert(alpha.end(), row, row + width);
        });
    return status == webp::StreamStatus::Ok ? alpha : std::vector<std::uint8_t>{};
}

/// The first pixel where two pictures differ, as text (empty when they are the same).
std::string firstDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& theirs, int width)
{
    if (ours.size() != theirs.size())
        return "sizes " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != theirs[i])
            return "pixel (" + std::to_string(i % std::size_t(width)) + ", " + std::to_string(i / std::size_t(width)) +
                   "): ours " + std::to_string(ours[i]) + ", libwebp's " + std::to_string(theirs[i]);
    }
    return {};
}

struct LosslessCase {
    const char* name;
    Kind kind;
    int width;
    int height;
    int colours;
    bool alpha;
    EncoderSettings settings;
};

const LosslessCase kLosslessCases[] = {
    /* 0 */ {"2 colours (8 pixels a byte)", Kind::Palette, 1001, 37, 2, false, {}},
    /* 1 */ {"4 colours with alpha (4 a byte)", Kind::Palette, 17, 29, 4, true, {}},
    /* 2 */ {"16 colours (2 a byte), odd width", Kind::Palette, 3, 41, 16, false, {}},
    /* 3 */ {"16 colours, wide", Kind::Palette, 1001, 9, 13, true, {true, 6, 100}},
    /* 4 */ {"256 colours (a byte each)", Kind::Palette, 257, 63, 256, true, {true, 5, 90}},
    /* 5 */ {"one column", Kind::Smooth, 1, 301, 0, true, {}},
    /* 6 */ {"one row", Kind::Smooth, 513, 1, 0, false, {}},
    /* 7 */ {"one pixel", Kind::Palette, 1, 1, 1, true, {}},
    /* 8 */ {"smooth, method 0", Kind::Smooth, 211, 97, 0, false, {true, 0, 0}},
    /* 9 */ {"smooth, method 1", Kind::Smooth, 211, 97, 0, true, {true, 1, 20}},
    /* 10 */ {"smooth, method 2", Kind::Smooth, 211, 97, 0, true, {true, 2, 50}},
    /* 11 */ {"smooth, method 3", Kind::Smooth, 211, 97, 0, false, {true, 3, 60}},
    /* 12 */ {"smooth, method 4", Kind::Smooth, 211, 97, 0, true, {true, 4, 75}},
    /* 13 */ {"smooth, method 5", Kind::Smooth, 211, 97, 0, true, {true, 5, 90}},
    /* 14 */ {"smooth, method 6 (prefix-code image, cache)", Kind::Smooth, 333, 211, 0, true, {true, 6, 100}},
    /* 15 */ {"many colours scattered (colour cache)", Kind::Palette, 199, 151, 600, false, {true, 4, 80}},
    /* 16 */ {"near-lossless 60", Kind::Smooth, 257, 101, 0, false, {true, 4, 75, 60}},
    /* 17 */ {"near-lossless 0", Kind::Smooth, 129, 77, 0, true, {true, 6, 100, 0}},
    /* 18 */ {"exact: colours under clear pixels kept", Kind::ClearHoles, 127, 65, 0, true, {true, 4, 75, 100, true}},
    /* 19 */ {"clear pixels, not exact", Kind::ClearHoles, 127, 65, 0, true, {true, 6, 100}},
    /* 20 */ {"back references across the ring", Kind::RepeatingNoise, 3000, 800, 0, false, {true, 4, 80}},
};

TEST(WebpRows, LosslessPicturesOfEveryToolDecodeAsLibwebpDoes)
{
    for (const LosslessCase& c : kLosslessCases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = encode(makePicture(c.kind, c.width, c.height, c.colours, c.alpha, 7), c.settings);
        const webp::WebpChunks chunks = chunksOf(file);
        ASSERT_TRUE(chunks.lossless);
        // Repeated noise costs nothing only as copies 900,000 pixels back (at quality 80 and
        // above libwebp looks that far), across the ring's end at 2^21 pixels.
        if (c.kind == Kind::RepeatingNoise) {
            EXPECT_LT(file.size(), 300 * c.width * 4);
        }
        const std::vector<std::uint32_t> theirs = libwebpArgb(file);
        ASSERT_EQ(theirs.size(), std::size_t(c.width) * std::size_t(c.height));
        EXPECT_EQ(firstDifference(ourArgb(chunks.image, chunks.imageReadable), theirs, c.width), "");
    }
}

// A lossless stream laid out bit by bit, for what libwebp's encoder never writes: every
// predictor mode (libwebp's picks few of them), modes 14 and 15, random colour multipliers.
class StreamWriter {
public:
    void put(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++m_used) {
            if (m_used % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() = std::uint8_t(m_bytes.back() | ((value >> i) & 1) << (m_used % 8));
        }
    }

    /// A code giving each of the first 256 symbols 8 bits (the rest of `symbols`: none), told as
    /// lengths coded by a code of two lengths, 0 and 8, of one bit each.
    void byteCode(int symbols)
    {
        put(0, 1);        // lengths follow
        put(12 - 4, 4);   // the first 12 code-length symbols in their order: up to length 8
        for (int i = 0; i < 12; ++i)
            put(i == 2 || i == 11 ? 1 : 0, 3);  // lengths 0 and 8 have codes of 1 bit
        put(0, 1);        // every symbol's length is given
        for (int s = 0; s < symbols; ++s)
            put(s < 256 ? 1 : 0, 1);
    }

    /// The five codes of a group: green, red, blue and alpha a byte each, distance unused.
    void byteCodes()
    {
        byteCode(280);
        for (int c = 0; c < 3; ++c)
            byteCode(256);
        put(1, 1);  // simple, one symbol (0) of 1 bit
        put(0, 3);
    }

    /// A literal pixel with the byte codes (a byte's code is the byte, top bit first).
    void pixel(std::uint32_t argb)
    {
        for (int shift : {8, 16, 0, 24}) {
            const std::uint32_t v = (argb >> shift) & 0xff;
            std::uint32_t reversed = 0;
            for (int i = 0; i < 8; ++i)
                reversed |= ((v >> i) & 1) << (7 - i);
            put(reversed, 8);
        }
    }

    /// An entropy-coded image of literal pixels, without colour cache (nor prefix-code image).
    void image(const std::vector<std::uint32_t>& pixels, bool main)
    {
        put(0, 1);  // no colour cache
        if (main)
            put(0, 1);  // one group of codes
        byteCodes();
        for (std::uint32_t p : pixels)
            pixel(p);
    }

    QByteArray riff() const
    {
        QByteArray file("RIFF\0\0\0\0WEBPVP8L\0\0\0\0", 20);
        file.append(reinterpret_cast<const char*>(m_bytes.data()), qsizetype(m_bytes.size()));
        if (m_bytes.size() % 2)
            file.append('\0');
        const auto le32 = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                file[at + i] = char((v >> (8 * i)) & 0xff);
        };
        le32(4, std::uint32_t(file.size() - 8));
        le32(16, std::uint32_t(m_bytes.size()));
        return file;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_used = 0;
};

TEST(WebpRows, EveryPredictorAndColourTransformAsLibwebp)
{
    // Random residuals through each predictor mode (green of the predictor image: 0–15 in
    // turn), random colour multipliers and subtract green; pictures 1 to 67 pixels wide.
    struct Case { int width; int height; int blockBits; };
    const Case cases[] = {
        /* 0 */ {1, 1, 2},
        /* 1 */ {1, 9, 2},
        /* 2 */ {67, 1, 2},
        /* 3 */ {67, 45, 2},
        /* 4 */ {33, 17, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::mt19937 random(std::uint32_t(c.width * 100 + c.height));
        StreamWriter out;
        out.put(0x2f, 8);
        out.put(std::uint32_t(c.width - 1), 14);
        out.put(std::uint32_t(c.height - 1), 14);
        out.put(1, 1);  // alpha used
        out.put(0, 3);
        const int blocks = ((c.width + (1 << c.blockBits) - 1) >> c.blockBits) * ((c.height + (1 << c.blockBits) - 1) >> c.blockBits);
        // Predictor, with a mode per block.
        out.put(1, 1);
        out.put(0, 2);
        out.put(std::uint32_t(c.blockBits - 2), 3);
        std::vector<std::uint32_t> modes(static_cast<std::size_t>(blocks));
        for (std::size_t i = 0; i < modes.size(); ++i)
            modes[i] = (random() & 0xffff00ffu) | std::uint32_t(i % 16) << 8;
        out.image(modes, false);
        // Colour transform, with random multipliers per block.
        out.put(1, 1);
        out.put(1, 2);
        out.put(std::uint32_t(c.blockBits - 2), 3);
        std::vector<std::uint32_t> multipliers(static_cast<std::size_t>(blocks));
        for (std::uint32_t& m : multipliers)
            m = random();
        out.image(multipliers, false);
        // Subtract green, then the residuals.
        out.put(1, 1);
        out.put(2, 2);
        out.put(0, 1);
        std::vector<std::uint32_t> residuals(std::size_t(c.width) * std::size_t(c.height));
        for (std::uint32_t& r : residuals)
            r = random();
        out.image(residuals, true);
        const QByteArray file = out.riff();

        const std::vector<std::uint32_t> theirs = libwebpArgb(file);
        ASSERT_EQ(theirs.size(), residuals.size());
        const webp::WebpChunks chunks = chunksOf(file);
        EXPECT_EQ(firstDifference(ourArgb(chunks.image, chunks.imageReadable), theirs, c.width), "");
    }
}

TEST(WebpRows, AlphaPlanesDecodeAsLibwebpsForEveryFilterAndCompression)
{
    // Lossy pictures with alpha: the ALPH chunk alone, against libwebp's alpha plane of the file.
    struct Case { const char* name; int width; int height; Kind kind; int compression; int filtering; int quality; };
    const Case cases[] = {
        /* 0 */ {"raw, no filter", 61, 37, Kind::Smooth, 0, 0, 100},
        /* 1 */ {"raw, fast filter", 61, 37, Kind::Smooth, 0, 1, 100},
        /* 2 */ {"raw, best filter", 61, 37, Kind::ClearHoles, 0, 2, 100},
        /* 3 */ {"lossless, no filter", 203, 117, Kind::Smooth, 1, 0, 100},
        /* 4 */ {"lossless, fast filter", 203, 117, Kind::ClearHoles, 1, 1, 100},
        /* 5 */ {"lossless, best filter", 203, 117, Kind::Smooth, 1, 2, 100},
        /* 6 */ {"lossless, levels reduced", 203, 117, Kind::Smooth, 1, 2, 40},
        /* 7 */ {"lossless, scattered levels (palette)", 99, 45, Kind::Palette, 1, 1, 100},
        /* 8 */ {"one column", 1, 57, Kind::Smooth, 1, 2, 100},
        /* 9 */ {"odd width, raw", 17, 3, Kind::Palette, 0, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncoderSettings settings;
        settings.lossless = false;
        settings.quality = 80;
        settings.alphaCompression = c.compression;
        settings.alphaFiltering = c.filtering;
        settings.alphaQuality = c.quality;
        const QByteArray file = encode(makePicture(c.kind, c.width, c.height, 40, true, 11), settings);
        const webp::WebpChunks chunks = chunksOf(file);
        ASSERT_FALSE(chunks.lossless);
        ASSERT_NE(chunks.alpha, nullptr);
        EXPECT_EQ(chunks.alpha[0] & 3, c.compression);
        const std::vector<std::uint8_t> theirs = libwebpAlpha(file);
        ASSERT_EQ(theirs.size(), std::size_t(c.width) * std::size_t(c.height));
        EXPECT_EQ(ourAlpha(chunks, c.width, c.height), theirs);
    }
}

TEST(WebpRows, RandomLevelsUnderEachAlphaFilterAsLibwebp)
{
    // libwebp's encoder picks its filter itself: a raw alpha plane of random levels, told to be
    // filtered each way (with the level reduction flag, which changes nothing, or not).
    EncoderSettings settings;
    settings.lossless = false;
    settings.alphaCompression = 0;
    const QByteArray original = encode(makePicture(Kind::Smooth, 29, 13, 0, true, 2), settings);
    std::mt19937 random(4);
    for (int header : {0x00, 0x04, 0x08, 0x0c, 0x14, 0x1c}) {
        SCOPED_TRACE(header);
        QByteArray file = original;
        const webp::WebpChunks chunks = chunksOf(file);
        ASSERT_EQ(chunks.alphaSize, 1u + 29 * 13);
        const qsizetype at = qsizetype(chunks.alpha - reinterpret_cast<const std::uint8_t*>(original.constData()));
        file[at] = char(header);
        for (int i = 1; i <= 29 * 13; ++i)
            file[at + i] = char(random() & 0xff);
        const std::vector<std::uint8_t> theirs = libwebpAlpha(file);
        ASSERT_EQ(theirs.size(), std::size_t(29 * 13));
        EXPECT_EQ(ourAlpha(chunksOf(file), 29, 13), theirs);
    }
}

TEST(WebpRows, LossyWithAlphaReadsAsLibwebpsLumaOnWhite)
{
    // The reader gives libwebp the VP8 data alone and lays its luma on white with our alpha:
    // the same grey as libwebp's luma and alpha planes of the whole file.
    for (int filtering : {0, 2}) {
        SCOPED_TRACE(filtering);
        EncoderSettings settings;
        settings.lossless = false;
        settings.alphaFiltering = filtering;
        const QByteArray file = encode(makePicture(Kind::ClearHoles, 77, 53, 0, true, 3), settings);
        WebPDecoderConfig config;
        ASSERT_TRUE(WebPInitDecoderConfig(&config));
        config.output.colorspace = MODE_YUVA;
        ASSERT_EQ(WebPDecode(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()), &config),
                  VP8_STATUS_OK);
        std::vector<std::uint8_t> expected;
        const WebPYUVABuffer& planes = config.output.u.YUVA;
        for (int y = 0; y < 53; ++y) {
            for (int x = 0; x < 77; ++x) {
                // Studio-range luma as a level, then on white: c·α + 255·(1 − α).
                const int luma = planes.y[y * planes.y_stride + x];
                const int level = luma <= 16 ? 0 : std::min(255, ((luma - 16) * 255 + 109) / 219);
                const int alpha = planes.a[y * planes.a_stride + x];
                expected.push_back(std::uint8_t((level * alpha + 255 * (255 - alpha) + 127) / 255));
            }
        }
        WebPFreeDecBuffer(&config.output);
        const Result<DecodePicture> read = loadDecodePicture(file);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read->grey.pixels, expected);
    }
}

TEST(WebpRows, CutAndDamagedStreamsFailOrGiveLibwebpsPixels)
{
    // Cut anywhere, a stream fails; with a byte changed it fails as libwebp's decoder does, or
    // both give the same pixels. Never a read or a write outside the buffers (the fuzz build
    // checks that too).
    struct Case { const char* name; Rgba picture; EncoderSettings settings; };
    const Case cases[] = {
        /* 0 */ {"palette, bundled", makePicture(Kind::Palette, 45, 23, 3, true, 5), {}},
        /* 1 */ {"transforms and cache", makePicture(Kind::Smooth, 67, 41, 0, true, 5), {true, 6, 100}},
        /* 2 */ {"lossy, lossless alpha", makePicture(Kind::ClearHoles, 39, 27, 0, true, 5), {false, 4, 70}},
    };
    for (const Case& c : cases) {
        const QByteArray file = encode(c.picture, c.settings);
        const webp::WebpChunks chunks = chunksOf(file);
        const auto* start = chunks.lossless ? chunks.image : chunks.alpha;
        const std::size_t size = chunks.lossless ? chunks.imageSize : chunks.alphaSize;
        const qsizetype offset = qsizetype(start - reinterpret_cast<const std::uint8_t*>(file.constData()));
        const int width = c.picture.width;
        const int height = c.picture.height;
        const auto decodeOurs = [&](const std::uint8_t* data, std::size_t length) {
            if (chunks.lossless)
                return ourArgb(data, length);
            webp::WebpChunks cut = chunks;
            cut.alpha = data;
            cut.alphaSize = length;
            const std::vector<std::uint8_t> levels = ourAlpha(cut, width, height);
            return std::vector<std::uint32_t>(levels.begin(), levels.end());
        };
        const auto decodeTheirs = [&](const QByteArray& damaged) {
            if (chunks.lossless)
                return libwebpArgb(damaged);
            const std::vector<std::uint8_t> levels = libwebpAlpha(damaged);
            return std::vector<std::uint32_t>(levels.begin(), levels.end());
        };
        ASSERT_EQ(decodeOurs(start, chunks.lossless ? chunks.imageReadable : size), decodeTheirs(file));

        for (std::size_t cut = 0; cut < size; cut += std::max<std::size_t>(1, size / 97)) {
            SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(cut));
            const std::vector<std::uint8_t> part(start, start + cut);
            EXPECT_TRUE(decodeOurs(part.data(), part.size()).empty());
        }
        std::mt19937 random(1);
        for (std::size_t i = 0; i < size; i += std::max<std::size_t>(1, size / 211)) {
            SCOPED_TRACE(std::string(c.name) + " byte " + std::to_string(i) + " changed");
            QByteArray damaged = file;
            damaged[offset + qsizetype(i)] = char(damaged[offset + qsizetype(i)] ^ char(1 + random() % 255));
            const auto* data = reinterpret_cast<const std::uint8_t*>(damaged.constData()) + offset;
            EXPECT_EQ(decodeOurs(data, chunks.lossless ? chunks.imageReadable : size), decodeTheirs(damaged));
        }
    }
}

TEST(WebpRows, LosslessInEitherLayoutReadsAsQtsReader)
{
    // The grey of lossless colours (on white where transparent) as Qt's reader's pixels give
    // it, level for level: the simple layout and the same stream in the extended one (VP8X,
    // with an unknown chunk before the picture). There the header's alpha flag decides, as for
    // Qt's reader: with it off, the clear pixels show their colours.
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        const QByteArray simple = encode(makePicture(Kind::ClearHoles, 45, 31, 0, alpha, 8), {});
        QByteArray extended("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0", 20);
        extended.append(char(alpha ? 0x10 : 0x00));  // the alpha flag
        extended.append(QByteArray("\0\0\0\x2c\0\0\x1e\0\0", 9));  // 45 × 31, less one each
        extended.append(QByteArray("ABCD\x03\0\0\0xyz\0", 12));  // 3 bytes and a padding byte
        extended.append(simple.mid(12));
        const std::uint32_t riffSize = std::uint32_t(extended.size() - 8);
        for (int i = 0; i < 4; ++i)
            extended[4 + i] = char((riffSize >> (8 * i)) & 0xff);
        for (const QByteArray& file : {simple, extended}) {
            const Result<DecodePicture> read = loadDecodePicture(file);
            ASSERT_TRUE(read) << read.error().toStdString();
            EXPECT_EQ(test::largestDifference(read->grey, test::colourPath(file)), 0);
        }
    }
}

TEST(WebpRows, ChunksAreFoundInBothLayouts)
{
    // Simple layout (VP8L alone), extended layout (VP8X, ALPH, VP8), and what is not WebP.
    const QByteArray lossless = encode(makePicture(Kind::Smooth, 9, 5, 0, false, 1), {});
    const webp::WebpChunks simple = chunksOf(lossless);
    EXPECT_TRUE(simple.lossless);
    EXPECT_EQ(simple.image, reinterpret_cast<const std::uint8_t*>(lossless.constData()) + 20);
    EXPECT_EQ(simple.alpha, nullptr);

    EncoderSettings lossy;
    lossy.lossless = false;
    const QByteArray extended = encode(makePicture(Kind::Smooth, 9, 5, 0, true, 1), lossy);
    const webp::WebpChunks chunks = chunksOf(extended);
    EXPECT_FALSE(chunks.lossless);
    ASSERT_NE(chunks.alpha, nullptr);
    EXPECT_LT(chunks.alpha, chunks.image);
    int width = 0;
    int height = 0;
    // libwebp takes the VP8 data alone, without its container.
    EXPECT_TRUE(WebPGetInfo(chunks.image, chunks.imageSize, &width, &height));
    EXPECT_EQ(width, 9);
    EXPECT_EQ(height, 5);

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(extended.constData());
    EXPECT_FALSE(webp::findWebpChunks(bytes, 11));
    EXPECT_FALSE(webp::findWebpChunks(bytes, std::size_t(chunks.image - bytes) + 3));  // cut inside the VP8 chunk
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    EXPECT_FALSE(webp::findWebpChunks(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size())));
}

} // namespace
