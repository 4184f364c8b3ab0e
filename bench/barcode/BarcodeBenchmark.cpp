// Per-symbol cost of the barcode path: the option set, zint, our drawing, the
// final resize of matrix symbols and the PNG encoding. Run with
//   build/bench/barcode/bench_barcode
// (the offscreen platform is chosen here, so no display is needed).
#include "batch/CodeVerification.h"
#include "config/GeneratorConfig.h"
#include "render/PngEncoding.h"
#include "render/SymbologyCatalog.h"
#include "render/barcode/BarcodeRenderer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace mazhou;
using namespace Qt::StringLiterals;

namespace {

/// Contents like the peer workloads': a numbered text per symbol.
QString numbered(const QString& prefix, int64_t i)
{
    // i = 0 ends the text in 000001 and i = 41 in 000042. The modulo starts the numbers again
    // after a million symbols, so a long run repeats earlier texts instead of growing longer ones.
    return prefix + QString::number(i % 1000000 + 1).rightJustified(6, u'0');
}

// Times drawing up to the QImage, with no PNG step. Subtracting its time from that of renderPng
// for the same symbology gives an estimate of what the encoding adds.
void renderImage(benchmark::State& state, const QString& id, const QString& prefix)
{
    // Looked up once before the loop, so the catalog search stays out of the measured time.
    const render::SymbologyDef& symbology = render::findSymbology(id);
    config::GeneratorConfig config;
    config.selectedSymbologyId = id;
    int64_t i = 0;
    for (auto _ : state) {
        // The postfix increment gives each iteration a new text, so a result kept from the
        // previous symbol could not serve the next one.
        const Result<QImage> image = render::renderBarcodeImage(numbered(prefix, i++), symbology, config);
        if (!image)
            state.SkipWithError(image.error().toStdString().c_str());
        benchmark::DoNotOptimize(image);
    }
}

// Like renderImage, but through renderBarcodeSymbol, which returns finished PNG bytes. It also
// sums their sizes, so a change in speed can be weighed against a change in output size.
void renderPng(benchmark::State& state, const QString& id, const QString& prefix)
{
    const render::SymbologyDef& symbology = render::findSymbology(id);
    config::GeneratorConfig config;
    config.selectedSymbologyId = id;
    int64_t i = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const Result<QByteArray> png = render::renderBarcodeSymbol(numbered(prefix, i++), symbology, config);
        if (!png)
            state.SkipWithError(png.error().toStdString().c_str());
        else
            bytes += png->size();
        benchmark::DoNotOptimize(png);
    }
    // i has advanced once per iteration, so this is the mean size of one PNG: 3000 bytes over 10
    // symbols report 300. The lower bound of 1 keeps the division defined when the loop body never
    // ran.
    state.counters["png_bytes"] = benchmark::Counter(double(bytes) / double(std::max<int64_t>(1, i)));
}

// Draws one image before the loop and encodes that same image each time, which leaves encodePng as
// the only measured step.
void encodeOnly(benchmark::State& state, const QString& id, const QString& content)
{
    config::GeneratorConfig config;
    const QImage image = render::renderBarcodeImage(content, render::findSymbology(id), config).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(render::encodePng(image));
}

// Does in two calls, image and then encodePng, what BM_Code128Png gets from renderBarcodeSymbol.
// The symbology lookup sits inside the loop here, so its cost is part of the figure.
void BM_Code128ImageThenEncode(benchmark::State& state)
{
    config::GeneratorConfig config;
    int64_t i = 0;
    for (auto _ : state) {
        const QImage image = render::renderBarcodeImage(numbered(u"CODE128-"_s, i++), render::findSymbology(u"code128"_s), config).value();
        benchmark::DoNotOptimize(render::encodePng(image));
    }
}
BENCHMARK(BM_Code128ImageThenEncode);

void BM_Code128Image(benchmark::State& state) { renderImage(state, u"code128"_s, u"CODE128-"_s); }
void BM_Code128Png(benchmark::State& state) { renderPng(state, u"code128"_s, u"CODE128-"_s); }
void BM_DataMatrixImage(benchmark::State& state) { renderImage(state, u"datamatrix"_s, u"DATAMATRIX-"_s); }
void BM_DataMatrixPng(benchmark::State& state) { renderPng(state, u"datamatrix"_s, u"DATAMATRIX-"_s); }
// The six-digit prefix and the six-digit number make twelve digits, such as 590123000001: an
// EAN-13 number without its thirteenth, the check digit.
void BM_Ean13Png(benchmark::State& state) { renderPng(state, u"ean13"_s, u"590123"_s); }

void BM_Code128PngEncodeOnly(benchmark::State& state) { encodeOnly(state, u"code128"_s, u"CODE128-000001"_s); }
void BM_DataMatrixPngEncodeOnly(benchmark::State& state) { encodeOnly(state, u"datamatrix"_s, u"DATAMATRIX-000001"_s); }

/// The read-back of one written PNG, as the batch run verifies it.
void verifyOnly(benchmark::State& state, const QString& id, const QString& content)
{
    config::GeneratorConfig config;
    const render::SymbologyDef& symbology = render::findSymbology(id);
    // The PNG is made once from the same content that the loop expects to read back. Changing only
    // one of the two texts would turn each check into a mismatch.
    const QByteArray png = render::renderBarcodeSymbol(content, symbology, config).value();
    for (auto _ : state) {
        if (batch::verifyCodeImage(png, content, symbology).status != batch::VerifyStatus::Verified)
            state.SkipWithError("not verified");
    }
}
void BM_Code128Verify(benchmark::State& state) { verifyOnly(state, u"code128"_s, u"CODE128-000001"_s); }
void BM_DataMatrixVerify(benchmark::State& state) { verifyOnly(state, u"datamatrix"_s, u"DATAMATRIX-000001"_s); }
BENCHMARK(BM_Code128Verify);
BENCHMARK(BM_DataMatrixVerify);

BENCHMARK(BM_Code128Image);
BENCHMARK(BM_Code128PngEncodeOnly);
BENCHMARK(BM_DataMatrixPngEncodeOnly);
BENCHMARK(BM_Code128Png);
BENCHMARK(BM_DataMatrixImage);
BENCHMARK(BM_DataMatrixPng);
BENCHMARK(BM_Ean13Png);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin while it is
    // constructed. A platform already named in the environment is kept; an unset or empty variable
    // gets offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
