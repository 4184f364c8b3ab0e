#pragma once

#include "common/Result.h"
#include "render/barcode/DrawSettings.h"
#include "render/barcode/EncodedSymbol.h"
#include "render/barcode/EncoderOptions.h"
#include "render/barcode/SymbolPainter.h"

#include <memory>

namespace mazhou::render {

/// Everything the painter needs, with the encoded symbol it points into.
struct PreparedSymbol {
    EncodedSymbol encoded;
    SymbolDrawing drawing;
    DrawSettings settings;
};

/// Encodes the symbol `options` describe (`bcid`, `text` and the drawing options) with
/// zint and resolves what is drawn around it. Messages: those of encodeBwippSymbol
/// other than the surface's.
Result<std::unique_ptr<PreparedSymbol>> prepareSymbol(const EncoderOptions& options);

/// True when the symbol is drawn as round dots: DotCode always, the other matrix
/// symbologies with `dotty` (PDF417 and MaxiCode have no dotted form).
bool drawnAsDots(const EncoderOptions& options);

} // namespace mazhou::render
