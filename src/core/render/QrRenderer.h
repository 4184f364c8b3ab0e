#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/QrEncoder.h"

#include <QImage>
#include <QString>

namespace mazhou::render {

/// A rendered QR image before composition.
struct QrRenderResult {
    QImage image;              // size × size, ARGB32 premultiplied
    int visualModuleCount = 0; // modules per side plus 2 × margin
};

/// Draws `symbol` with the QR style of `config` (`size`, `margin`, the colours and
/// opacities, `qrModuleShape`, `qrModuleSizePercent`, `qrFinderStyle`): background,
/// then every module outside the eyes in the dark or light colour and the module
/// shape, then the alignment patterns, then the three finders, each painted source
/// over. `size` is rounded to whole pixels for the surface (the grid keeps the exact
/// value) and `margin` to whole modules, halves up.
/// Fails with "无法创建二维码画布" when no surface of that size can be made.
Result<QrRenderResult> paintQrSymbol(const QrSymbol& symbol, const config::GeneratorConfig& config);

/// Encodes `content` at `qrEcc` and paints it (encodeQrSymbol, paintQrSymbol).
/// Fails with the messages of either.
Result<QrRenderResult> renderQrSymbol(const QString& content, const config::GeneratorConfig& config);

} // namespace mazhou::render
