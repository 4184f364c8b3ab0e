#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"
#include "render/vector/VectorScene.h"

namespace mazhou::render {

/// A barcode of kind `bwip` as a vector scene: zint's shapes (bars, hexagons, dots and
/// rings) as paths in the bar colour, the border, the human-readable text as text in
/// its named font, the EAN guard marks, on the background colour when there is one;
/// padded, turned and (two-dimensional symbols) scaled exactly as renderBarcodeImage.
/// Messages: those of renderBarcodeImage.
Result<VectorScene> renderBarcodeScene(const QString& content, const SymbologyDef& symbology,
                                       const config::GeneratorConfig& config);

} // namespace mazhou::render
