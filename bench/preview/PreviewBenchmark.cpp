// One keystroke of the single generator on a 30-megapixel background photo: the preview
// (drawn at preview scale) and its read-back (the part round the card at full size), the
// pictures already decoded by an earlier keystroke, as when typing. Beside it the full-size
// render a download makes, which every keystroke used to make.
// Run: build/bench/preview/bench_preview
#include "app/CodeReadability.h"
#include "batch/BatchRow.h"
#include "render/CodeImage.h"
#include "render/PngEncoding.h"
#include "render/SymbologyCatalog.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace mazhou;

namespace {

// A 6720 × 4480 photo-like picture (30 megapixels) as a JPEG data URL.
const QString& posterUrl()
{
    static const QString url = [] {
        QImage image(6720, 4480, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor(0x6d, 0xd5, 0xed));
        gradient.setColorAt(1, QColor(0x21, 0x53, 0x90));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 40));
        for (int x = -image.height(); x < image.width(); x += 300)
            painter.drawLine(x, 0, x + image.height(), image.height());
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
    }();
    return url;
}

config::GeneratorConfig posterConfig()
{
    config::GeneratorConfig config;
    config.qrBackgroundDataUrl = posterUrl();
    config.qrBackgroundCardPattern = QStringLiteral("dots");
    return config;
}

// The content grows by one character each iteration, as typed.
batch::BatchRow typed(int keystroke)
{
    return {1, QStringLiteral("预览图片"), QStringLiteral("https://example.com/p/") + QString::number(keystroke)};
}

void BM_KeystrokePreviewAndReadBack(benchmark::State& state)
{
    const config::GeneratorConfig config = posterConfig();
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    (void)app::renderCodePreview(typed(0), qr, config); // the picture decoded once, as on choosing it
    int keystroke = 1;
    for (auto _ : state) {
        const batch::BatchRow row = typed(keystroke++);
        const Result<app::CodePreview> preview = app::renderCodePreview(row, qr, config);
        if (!preview || preview->fullSize) {
            state.SkipWithError("the preview was not drawn smaller");
            return;
        }
        const batch::VerifyResult check = app::checkReadable(row, qr, config);
        if (check.status != batch::VerifyStatus::Verified) {
            state.SkipWithError("the preview did not read back");
            return;
        }
        benchmark::DoNotOptimize(preview->png.constData());
    }
}
BENCHMARK(BM_KeystrokePreviewAndReadBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The preview alone: what the page shows before the read-back's mark arrives.
void BM_KeystrokePreviewOnly(benchmark::State& state)
{
    const config::GeneratorConfig config = posterConfig();
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    (void)app::renderCodePreview(typed(0), qr, config);
    int keystroke = 1;
    for (auto _ : state) {
        const Result<app::CodePreview> preview = app::renderCodePreview(typed(keystroke++), qr, config);
        benchmark::DoNotOptimize(preview->png.constData());
    }
}
BENCHMARK(BM_KeystrokePreviewOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_KeystrokeFullSizeRender(benchmark::State& state)
{
    const config::GeneratorConfig config = posterConfig();
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    (void)render::renderCodeImage(typed(0), qr, config);
    int keystroke = 1;
    for (auto _ : state) {
        const Result<QByteArray> png = render::renderCodeImage(typed(keystroke++), qr, config);
        benchmark::DoNotOptimize(png->constData());
    }
}
BENCHMARK(BM_KeystrokeFullSizeRender)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
