#pragma once

#include "common/Result.h"
#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"
#include "render/barcode/EncoderOptions.h"

#include <QByteArray>
#include <QImage>

namespace mazhou::render {

/// The encoder layer: draws the symbol that BWIPP `options` describe (`bcid` and
/// `text` included) with zint, on a surface sized by the options (scales,
/// paddings, text, border, rotation).
///
/// Messages: "Unknown encoder identifier \"…\""; zint's own in the program's words
/// (translateZintError, e.g. "bwipp.ean13badCharacter: EAN-13 只能输入数字 0-9…");
/// the input messages of encoderInputFor (wide character with
/// `binarytext`, EAN lengths, ISBN/ISSN); the symbology options of buildZintRequest;
/// the colour and rotation messages of resolveDrawSettings; "Image size over limit",
/// "Image size over default limit", "无法创建条码画布".
Result<QImage> encodeBwippSymbol(const EncoderOptions& options);

/// The human-readable text encodeBwippSymbol draws for `options`, as one line: the
/// text line of a linear symbol, or zint's EAN/UPC digits (an add-on after a space);
/// empty when no text is drawn (matrix symbols, `includetext` off). Same messages.
Result<QString> humanReadableText(const EncoderOptions& options);

/// One barcode of kind `bwip` as an image: the option set of buildEncoderOptions,
/// the encoder, and for two-dimensional symbologies resizeMatrixImage to
/// `bwipMatrixPixelSize`. Messages: those of buildEncoderOptions, encodeBwippSymbol
/// and resizeMatrixImage.
Result<QImage> renderBarcodeImage(const QString& content, const SymbologyDef& symbology,
                                  const config::GeneratorConfig& config);

/// renderBarcodeImage as PNG bytes: the barcode path of renderCodeImage.
Result<QByteArray> renderBarcodeSymbol(const QString& content, const SymbologyDef& symbology,
                                       const config::GeneratorConfig& config);

} // namespace mazhou::render
