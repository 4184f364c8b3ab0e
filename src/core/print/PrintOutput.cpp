/*
 * Turns one row into the bytes of a PNG, SVG or PDF together with its printed size, X-dimension
 * and notes. Settings are checked first, and then the work splits: a PNG without a requested size
 * keeps the ordinary rendered image and gains a density, while everything else is drawn from a
 * vector scene according to planPrint. Errors from rendering are passed on to the caller.
 */
#include "print/PrintOutput.h"

#include "print/PdfDocument.h"
#include "print/PhysicalSize.h"
#include "print/PngDensity.h"
#include "render/CodeImage.h"
#include "render/PngEncoding.h"
#include "render/vector/CodeScene.h"
#include "render/vector/ScenePainter.h"
#include "render/vector/SvgWriter.h"

using namespace Qt::StringLiterals;

namespace mazhou::print {

namespace {

constexpr double maxRasterSide = 16384; // dots; larger is refused, not allocated

Result<PrintedCode> naturalPng(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                               const config::GeneratorConfig& config, const PrintSettings& settings)
{
    Result<QByteArray> png = render::renderCodeImage(row, symbology, config);
    if (!png)
        return fail(png.error());
    PrintedCode code;
    // The pixels stay as rendered; the density alone tells a printer how large they are.
    code.bytes = withPngDensity(*png, settings.dpi);
    // The notes need the module grid; only symbologies with GS1 limits pay for it.
    if (gs1XDimensionRange(symbology).max > 0) {
        // A scene that fails here does not fail the code, since the PNG already exists. The size,
        // X-dimension and notes then keep their defaults, as they do for symbologies without
        // limits.
        if (Result<render::VectorScene> scene = render::renderCodeScene(row, symbology, config)) {
            const PrintPlan plan = planPrint(*scene, symbology, settings, true);
            code.sizeMm = plan.sizeMm;
            code.moduleMm = plan.moduleMm;
            code.notes = plan.notes;
        }
    }
    return code;
}

} // namespace

Result<PrintedCode> renderPrintable(const batch::BatchRow& row, const render::SymbologyDef& symbology,
                                    const config::GeneratorConfig& config, const PrintSettings& settings)
{
    if (Result<void> checked = checkPrintSettings(settings); !checked)
        return fail(checked.error());
    const bool raster = settings.format == OutputFormat::Png;
    // Only PNG takes this way out; unsized SVG and PDF go on below, where the plan treats scene
    // units as dots at the DPI.
    if (raster && !settings.sized())
        return naturalPng(row, symbology, config, settings);

    Result<render::VectorScene> scene = render::renderCodeScene(row, symbology, config);
    if (!scene)
        return fail(scene.error());
    const PrintPlan plan = planPrint(*scene, symbology, settings, raster);
    PrintedCode code;
    code.sizeMm = plan.sizeMm;
    code.moduleMm = plan.moduleMm;
    code.notes = plan.notes;

    switch (settings.format) {
    case OutputFormat::Png: {
        // Tested on the planned size before any image is created. At 300 DPI the limit is about
        // 1387 mm a side.
        if (plan.pixels.width() > maxRasterSide || plan.pixels.height() > maxRasterSide)
            return fail(u"无法创建打印画布"_s);
        // Scale and offset come from the same plan as the pixel size, so modules fall on whole
        // dots; changing one alone would break that.
        const QImage image = render::rasterizeScene(*scene, plan.pixels, plan.scale, plan.offset);
        if (image.isNull())
            return fail(u"无法创建打印画布"_s);
        // Uses the DPI the plan was made with, so the declared density and the pixel count agree
        // with sizeMm.
        code.bytes = withPngDensity(render::encodePng(image), settings.dpi);
        return code;
    }
    case OutputFormat::Svg:
        code.bytes = render::writeSvg(*scene, plan.sizeMm);
        return code;
    case OutputFormat::Pdf: {
        // The row's content becomes the document title, cut to 200 characters so that long content
        // does not fill the PDF's information.
        Result<QByteArray> pdf = writeSinglePagePdf(*scene, plan.sizeMm, row.content.left(200));
        if (!pdf)
            return fail(pdf.error());
        code.bytes = std::move(*pdf);
        return code;
    }
    }
    // Each named case returns, so this is reached just for a format value outside them.
    return fail(u"无法创建打印画布"_s);
}

} // namespace mazhou::print
