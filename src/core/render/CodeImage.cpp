/*
 * Turns one row into its finished code picture, either as PNG bytes or as an image. A QR code is
 * built in layers, symbol, then logo, then background, and the first step that fails ends the
 * chain with its error. Other symbologies go to the barcode renderer, which delivers PNG, so the
 * two entry points convert in opposite directions: one encodes QR images, the other decodes
 * barcode bytes. The layout function works out the card's place without composing anything.
 */
#include "render/CodeImage.h"

#include "render/BackgroundComposition.h"
#include "render/LogoComposition.h"
#include "common/ImageLoading.h"
#include "render/PngEncoding.h"
#include "render/QrRenderer.h"
#include "render/barcode/BarcodeRenderer.h"

using namespace Qt::StringLiterals;

namespace mazhou::render {

namespace {

Result<QImage> renderQrCodeImage(const batch::BatchRow& row, const config::GeneratorConfig& config,
                                 const RenderView& view)
{
    Result<QrRenderResult> qr = renderQrSymbol(row.content, config);
    if (!qr)
        return fail(qr.error());
    // Only the image is moved out; `visualModuleCount` stays in `qr` and is still read for the
    // background step.
    QImage image = std::move(qr->image);

    // Logo first, background second, each only when its picture is set.
    if (!config.qrLogoDataUrl.isEmpty()) {
        Result<QImage> withLogo = composeQrLogo(image, config);
        if (!withLogo)
            return withLogo;
        image = std::move(*withLogo);
    }
    if (!config.qrBackgroundDataUrl.isEmpty())
        return composeQrBackground(image, config, batch::rowKey(row), qr->visualModuleCount, view);
    return image;
}

} // namespace

Result<QByteArray> renderCodeImage(const batch::BatchRow& row, const SymbologyDef& symbology,
                                   const config::GeneratorConfig& config)
{
    if (symbology.kind != SymbologyKind::QrCode)
        return renderBarcodeSymbol(row.content, symbology, config);
    // The default view has scale 1 and an empty area, so the whole picture is encoded at full
    // size.
    const Result<QImage> image = renderQrCodeImage(row, config, {});
    if (!image)
        return fail(image.error());
    return encodePng(*image);
}

Result<QImage> renderCodePicture(const batch::BatchRow& row, const SymbologyDef& symbology,
                                 const config::GeneratorConfig& config, const RenderView& view)
{
    if (symbology.kind == SymbologyKind::QrCode)
        return renderQrCodeImage(row, config, view);
    // `view` plays no part on this path: the barcode is rendered whole and its PNG decoded back
    // into an image.
    const Result<QByteArray> png = renderBarcodeSymbol(row.content, symbology, config);
    if (!png)
        return fail(png.error());
    return loadImage(*png);
}

bool drawsThroughView(const SymbologyDef& symbology, const config::GeneratorConfig& config)
{
    return symbology.kind == SymbologyKind::QrCode && !config.qrBackgroundDataUrl.isEmpty();
}

Result<BackgroundLayout> backgroundLayout(const config::GeneratorConfig& config)
{
    const Result<QSize> size = backgroundPictureSize(config);
    if (!size)
        return fail(size.error());
    // The corner depends on the block's side and padding, so the block has to be computed first.
    const BackgroundBlock block = computeBackgroundBlock(config, size->width(), size->height());
    const QPointF corner = placeBackgroundBlock(config, size->width(), size->height(), block.blockSize,
                                                block.outerPadding);
    return BackgroundLayout{*size, QRectF(corner, QSizeF(block.blockSize, block.blockSize))};
}

} // namespace mazhou::render
