#pragma once

#include "batch/BatchRow.h"
#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/vector/VectorScene.h"

namespace mazhou::render {

/// The styled QR Code of `row` as a vector scene: the picture renderCodeImage paints
/// (background, every module in its shape, the eyes, the logo with its border and
/// cleared square or cutout, the background picture with card, shadow and dots), in
/// the same pixel units. Modules lie on an exact grid of `size` / module count.
/// Messages: those of renderCodeImage for QR Code.
Result<VectorScene> renderQrScene(const batch::BatchRow& row, const config::GeneratorConfig& config);

} // namespace mazhou::render
