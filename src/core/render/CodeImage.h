#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/BackgroundComposition.h"
#include "render/SymbologyCatalog.h"

#include <QByteArray>

namespace mazhou::render {

/// The one rendering entry of every generator: `row.content` (used exactly as given;
/// callers trim it) drawn as `symbology` with `config`, as PNG bytes.
///
/// QR Code: renderQrSymbol, then composeQrLogo when `qrLogoDataUrl` is set, then
/// composeQrBackground with the row key when `qrBackgroundDataUrl` is set. The same
/// row, symbology and settings always give the same bytes.
///
/// Messages: "No input text", "The amount of data is too big to be stored in a QR
/// Code", "无法创建二维码画布", "无法创建图片画布", "无法创建背景画布", and for the pictures
/// "Logo 读取失败：…" and "背景图读取失败：…" with the loader's message ("图片加载失败",
/// "图片不完整"); every other symbology goes through renderBarcodeSymbol and fails with its
/// messages.
Result<QByteArray> renderCodeImage(const batch::BatchRow& row, const SymbologyDef& symbology,
                                   const config::GeneratorConfig& config);

/// The image renderCodeImage encodes, drawn through `view` (a part of it, a smaller scale)
/// when the code lies on a background picture; every other image is drawn whole at full
/// size, whatever the view. Fails as renderCodeImage.
Result<QImage> renderCodePicture(const batch::BatchRow& row, const SymbologyDef& symbology,
                                 const config::GeneratorConfig& config, const RenderView& view = {});

/// True when a view applies: a QR code on a background picture.
bool drawsThroughView(const SymbologyDef& symbology, const config::GeneratorConfig& config);

/// Where things lie on a QR code's image on a background picture: the image's size and the
/// card block (the symbol with its card; the bare symbol with the card off).
struct BackgroundLayout {
    QSize imageSize;
    QRectF block;
};
/// The layout renderCodeImage draws for `config` (its background picture set). Fails with
/// the picture's messages.
Result<BackgroundLayout> backgroundLayout(const config::GeneratorConfig& config);

} // namespace mazhou::render
