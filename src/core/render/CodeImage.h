#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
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
/// Code", "无法创建二维码画布", "无法创建图片画布", "无法创建背景画布", "图片加载失败", and for
/// the barcode symbologies, whose renderer is not built yet, "<label>：条码渲染器尚未完成".
Result<QByteArray> renderCodeImage(const batch::BatchRow& row, const SymbologyDef& symbology,
                                   const config::GeneratorConfig& config);

} // namespace mazhou::render
