#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"
#include "render/vector/VectorScene.h"

namespace mazhou::render {

/// renderCodeImage as a vector scene: renderQrScene for QR Code, renderBarcodeScene for
/// every other symbology. Same inputs, same picture, same messages.
Result<VectorScene> renderCodeScene(const batch::BatchRow& row, const SymbologyDef& symbology,
                                    const config::GeneratorConfig& config);

} // namespace mazhou::render
