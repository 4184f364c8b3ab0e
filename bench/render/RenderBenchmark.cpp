// Render + PNG encode of the default 420-pixel QR Code for a 30-character URL: plain,
// with a logo, on a 1920 × 1080 background; and the steps on their own.
// Run: build/bench/render/bench_render
#include "batch/BatchRow.h"
#include "render/BackgroundComposition.h"
#include "render/CodeImage.h"
#include "render/DataUrl.h"
#include "render/LogoComposition.h"
#include "render/PngEncoding.h"
#include "render/QrEncoder.h"
#include "render/QrRenderer.h"
#include "render/SymbologyCatalog.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace mazhou;

namespace {

const QString kUrl = QStringLiteral("https://example.com/item/00001"); // 30 characters

// Draws a diagonal gradient with translucent stripes and returns it as a base64 data URL, the form
// the config fields take. format serves twice: as the writer's codec name and, in lower case, as
// the MIME subtype, so "JPEG" gives data:image/jpeg.
QString pictureUrl(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x6d, 0xd5, 0xed));
    gradient.setColorAt(1, QColor(0x21, 0x53, 0x90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 90), width / 40.0));
    // Stripes run at 45 degrees, so starting at -height lets them reach the lower left corner too.
    // For 1920 × 1080 they start at -1080, 160 pixels apart and 48 wide. The width must be at
    // least 12, or the integer step becomes 0 and the loop never ends.
    for (int x = -height; x < width; x += width / 12)
        painter.drawLine(x, 0, x + height, height);
    // Painting must be finished before the image is read for writing.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return QStringLiteral("data:image/%1;base64,").arg(QString::fromLatin1(format).toLower())
        + QString::fromLatin1(bytes.toBase64());
}

// Shared loop of the whole-code benchmarks. They differ only in the config they pass, so a gap to
// BM_PlainQr shows the cost of the option that was set.
void renderCode(benchmark::State& state, const config::GeneratorConfig& config)
{
    const batch::BatchRow row{1, QStringLiteral("预览图片"), kUrl};
    const render::SymbologyDef& qr = render::findSymbology(u"qrcode");
    qint64 bytes = 0;
    for (auto _ : state) {
        const Result<QByteArray> png = render::renderCodeImage(row, qr, config);
        if (!png) {
            state.SkipWithError(png.error().toStdString().c_str());
            // Leaves before the counter is set, so a failed run reports no PNG size.
            return;
        }
        // Row and config stay the same throughout, so the size is overwritten, not summed, and the
        // last one is reported.
        bytes = png->size();
        benchmark::DoNotOptimize(png->constData());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_PlainQr(benchmark::State& state)
{
    renderCode(state, config::GeneratorConfig{});
}

void BM_StyledQr(benchmark::State& state)
{
    config::GeneratorConfig config;
    config.qrModuleShape = QStringLiteral("circle");
    config.qrFinderStyle = QStringLiteral("rounded");
    renderCode(state, config);
}

void BM_QrWithLogo(benchmark::State& state)
{
    config::GeneratorConfig config;
    // The data URL is built here, before renderCode starts its loop, so making the test picture is
    // not timed. Decoding it may be, as the renderer receives only the URL.
    config.qrLogoDataUrl = pictureUrl(256, 256, "PNG");
    renderCode(state, config);
}

void BM_QrOnBackground(benchmark::State& state)
{
    config::GeneratorConfig config;
    config.qrBackgroundDataUrl = pictureUrl(1920, 1080, "JPEG");
    config.qrBackgroundCardPattern = QStringLiteral("dots");
    renderCode(state, config);
}

// Measures the step from text to QR symbol alone, with no drawing and no PNG.
void BM_EncodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(render::encodeQrSymbol(kUrl, render::QrEcc::Medium));
}

void BM_PaintOnly(benchmark::State& state)
{
    // Encoded ahead of the loop so that only the painting is timed. Dereferencing without a check
    // relies on the fixed 30-character URL, which is far below the capacity of a QR Code.
    const render::QrSymbol symbol = *render::encodeQrSymbol(kUrl, render::QrEcc::Medium);
    const config::GeneratorConfig config;
    for (auto _ : state)
        benchmark::DoNotOptimize(render::paintQrSymbol(symbol, config));
}

// The PNG writers compared on the plain image: ours (palette) and Qt's at its default.
void BM_PngOurs(benchmark::State& state)
{
    // Both PNG benchmarks draw the same URL with the same default config, so their times compare
    // the writers on equal input.
    const QImage image = render::renderQrSymbol(kUrl, config::GeneratorConfig{})->image;
    for (auto _ : state)
        benchmark::DoNotOptimize(render::encodePng(image));
}

void BM_PngQtDefault(benchmark::State& state)
{
    const QImage image = render::renderQrSymbol(kUrl, config::GeneratorConfig{})->image;
    for (auto _ : state) {
        // A new array and buffer for each pass, so that each write starts from empty output and
        // pays for its own allocations, as a single export would.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        benchmark::DoNotOptimize(bytes.constData());
    }
}

} // namespace

BENCHMARK(BM_PlainQr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StyledQr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QrWithLogo)->Unit(benchmark::kMicrosecond);
// Reported in milliseconds, unlike the others here; mind the unit when comparing it with
// BM_PlainQr.
BENCHMARK(BM_QrOnBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngQtDefault)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Set before the application object, which reads it during construction. It replaces a
    // platform chosen in the environment, so results do not depend on the desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
