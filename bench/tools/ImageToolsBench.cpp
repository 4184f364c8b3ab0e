// convertImage on a 4000 × 3000 photo-like PNG: scaled to 1000 px wide with the
// default watermark, written as WebP and JPEG.
#include "tools/ImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace mazhou;
using namespace mazhou::tools;
using namespace Qt::StringLiterals;

namespace {

// Built on first use and kept, so both formats convert the same bytes.
const host::ImageFileItem& cameraPhoto()
{
    static const host::ImageFileItem item = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // At x = 100, y = 50 this gives red 6, green 4 and blue 5 (100 ^ 50 is 86, shifted
            // right by 4). Within 4000 × 3000 the values stay below 256, so the colours never
            // wrap.
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x / 16) % 256, (y / 12) % 256, ((x ^ y) >> 4) % 256);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The bytes are JPEG, in line with the item's .jpg path.
        image.save(&buffer, "jpeg", 90);
        return host::ImageFileItem{u"photo"_s, u"/in/photo.jpg"_s, bytes};
    }();
    return item;
}

void convertPhoto(benchmark::State& state, ImageFormatChoice format)
{
    ImageToolSettings settings;
    settings.format = format;
    settings.maxWidth = 1000;
    settings.watermark.enabled = true;
    // Fetched before the loop so that drawing and encoding the photo are not timed.
    const host::ImageFileItem& item = cameraPhoto();
    for (auto _ : state) {
        auto converted = convertImage(item, settings);
        if (!converted)
            state.SkipWithError(converted.error().toStdString().c_str());
        benchmark::DoNotOptimize(converted);
    }
}

} // namespace

// The second argument only labels the result, as convertPhoto/webp.
BENCHMARK_CAPTURE(convertPhoto, webp, ImageFormatChoice::Webp)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertPhoto, jpeg, ImageFormatChoice::Jpeg)->Unit(benchmark::kMillisecond);
