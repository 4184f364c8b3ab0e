// A GIF's first frame read line by line by giflib into grey levels: the palette is turned grey
// once, each line of indexes becomes a row of levels, interlaced lines go to their place.
// Qt's reader paints the frame on a 4-byte-a-pixel picture of the logical screen instead.
#include "decode/PictureRowReaders.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <new>
#include <vector>

namespace mazhou::decode::rows {

namespace {

struct GifSource {
    const QByteArray* bytes;
    qsizetype at = 0;
};

int gifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const int count = int(std::min<qsizetype>(length, source->bytes->size() - source->at));
    std::memcpy(out, source->bytes->constData() + source->at, std::size_t(count));
    source->at += count;
    return count;
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The interlaced passes (GIF89a Appendix E): first row and step.
constexpr std::array<std::pair<int, int>, 4> kInterlacePasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// The first frame's grey levels by index: its palette (the frame's own, else the file's), the
// transparent index on white. An index past the palette is painted transparent by Qt's reader,
// so it reads as white too.
std::array<std::uint8_t, 256> greyPalette(const ColorMapObject& colours, int transparent)
{
    std::array<std::uint8_t, 256> levels;
    levels.fill(255);
    for (int i = 0; i < std::min(colours.ColorCount, 256); ++i) {
        const GifColorType& c = colours.Colors[i];
        levels[std::size_t(i)] = i == transparent ? 255 : greyOf(c.Red, c.Green, c.Blue);
    }
    return levels;
}

} // namespace

PictureRead readGif(const QByteArray& bytes, qint64 viewPixels)
{
    GifSource source{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, gifRead, &error));
    if (!gif)
        return std::nullopt;

    // 1. Up to the first frame: the last graphic control block before it names its transparent index.
    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return std::nullopt;
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
        if (record != EXTENSION_RECORD_TYPE)
            return std::nullopt;  // the trailer before any frame, or a stray byte
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            return std::nullopt;
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control;
            if (block[0] != 4 || DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR)
                return std::nullopt;
            transparent = control.TransparentColor;
        }
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return std::nullopt;
        }
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return std::nullopt;

    // 2. A frame that covers the logical screen, with a palette; any other layout is Qt's.
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    const int width = frame.Width;
    const int height = frame.Height;
    if (frame.Left != 0 || frame.Top != 0 || width != gif->SWidth || height != gif->SHeight || !colours || width < 1
        || height < 1)
        return std::nullopt;
    if (qint64(width) * height > kMaxImagePixels)
        return fail(loadFailedText());
    const std::array<std::uint8_t, 256> levels = greyPalette(*colours, transparent);

    // 3. Line by line into the grey rows; the view is gathered top to bottom once all are there.
    Result<DecodePictureBuilder> builder = DecodePictureBuilder::create(width, height, viewPixels);
    if (!builder)
        return fail(builder.error());
    std::vector<GifPixelType> line;
    try {
        line.resize(std::size_t(width));
    } catch (const std::bad_alloc&) {
        return fail(canvasFailedText());
    }
    const auto readLine = [&](int y) {
        if (DGifGetLine(gif.get(), line.data(), width) == GIF_ERROR)
            return false;
        std::uint8_t* row = builder->row(y);
        for (int x = 0; x < width; ++x)
            row[x] = levels[line[std::size_t(x)]];
        return true;
    };
    // A file cut short or damaged on the way: Qt's reader tells which of its messages applies.
    if (frame.Interlace) {
        for (const auto& [first, step] : kInterlacePasses) {
            for (int y = first; y < height; y += step) {
                if (!readLine(y))
                    return std::nullopt;
            }
        }
        for (int y = 0; y < height; ++y)
            builder->rowDone(y);
    } else {
        for (int y = 0; y < height; ++y) {
            if (!readLine(y))
                return std::nullopt;
            builder->rowDone(y);
        }
    }
    return builder->finish();
}

} // namespace mazhou::decode::rows
