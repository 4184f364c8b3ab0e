// The image loader on any bytes (PNG, JPEG, WebP, BMP, GIF and whatever else Qt may recognise):
// an image within the pixel limit, or "图片加载失败"; and the decoder's own readers, which take
// the same files row by row into grey levels: grey levels of the size they say, or a failure.
#include "FuzzSupport.h"

#include "common/ImageLoading.h"
#include "decode/DecodeImageInput.h"

MAZHOU_FUZZ_START_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto image = mazhou::loadImage(mazhou::fuzz::bytesOf(data, size));
    if (image && (image->isNull() || qint64(image->width()) * image->height() > mazhou::kMaxImagePixels))
        std::abort();
    const auto picture = mazhou::decode::loadDecodePicture(mazhou::fuzz::bytesOf(data, size));
    if (picture) {
        const mazhou::decode::LuminanceImage& grey = picture->grey;
        if (grey.width < 1 || grey.height < 1 || qint64(grey.width) * grey.height > mazhou::kMaxImagePixels
            || grey.pixels.size() != std::size_t(grey.width) * std::size_t(grey.height))
            std::abort();
    }
    return 0;
}
