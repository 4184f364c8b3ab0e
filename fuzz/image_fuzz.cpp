// The image loader on any bytes (PNG, JPEG, WebP, BMP, GIF and whatever else Qt may recognise):
// an image within the pixel limit, or "图片加载失败".
#include "FuzzSupport.h"

#include "common/ImageLoading.h"

MAZHOU_FUZZ_START_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto image = mazhou::loadImage(mazhou::fuzz::bytesOf(data, size));
    if (image && (image->isNull() || qint64(image->width()) * image->height() > mazhou::kMaxImagePixels))
        std::abort();
    return 0;
}
