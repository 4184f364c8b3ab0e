#include "render/CodeImage.h"

#include "render/BackgroundComposition.h"
#include "render/LogoComposition.h"
#include "render/PngEncoding.h"
#include "render/QrRenderer.h"

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

Result<QImage> renderQrCodeImage(const batch::BatchRow& row, const config::GeneratorConfig& config)
{
    Result<QrRenderResult> qr = renderQrSymbol(row.content, config);
    if (!qr)
        return fail(qr.error());
    QImage image = std::move(qr->image);

    // Logo first, background second, each only when its picture is set.
    if (!config.qrLogoDataUrl.isEmpty()) {
        Result<QImage> withLogo = composeQrLogo(image, config);
        if (!withLogo)
            return withLogo;
        image = std::move(*withLogo);
    }
    if (!config.qrBackgroundDataUrl.isEmpty())
        return composeQrBackground(image, config, batch::rowKey(row), qr->visualModuleCount);
    return image;
}

} // namespace

Result<QByteArray> renderCodeImage(const batch::BatchRow& row, const SymbologyDef& symbology,
                                   const config::GeneratorConfig& config)
{
    if (symbology.kind != SymbologyKind::QrCode)
        return fail(symbology.label + u"：条码渲染器尚未完成"_s);
    const Result<QImage> image = renderQrCodeImage(row, config);
    if (!image)
        return fail(image.error());
    return encodePng(*image);
}

} // namespace mazhou::render
