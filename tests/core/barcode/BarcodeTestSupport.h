#pragma once

#include "config/GeneratorConfig.h"
#include "render/SymbologyCatalog.h"

#include <QImage>
#include <QString>
#include <optional>
#include <string>

namespace mazhou::test {

/// The image flattened onto white and read by ZXing-C++ (one symbol, try
/// harder and rotations). Empty when nothing is read.
std::optional<std::string> readWithZxing(const QImage& image, bool pure = false);

/// The image read by the outside reader zbar (zbarimg, UPC-A/E and ISBN-13 reported as
/// themselves): "TYPE:text" of the first symbol, or empty when nothing is read.
std::optional<std::string> readWithZbar(const QImage& image);

/// The default settings with `selectedSymbologyId` set to `id`.
config::GeneratorConfig configFor(const QString& id);

/// The catalog entry `id` (never QR Code: the test names a barcode).
const render::SymbologyDef& barcodeEntry(const QString& id);

/// When MAZHOU_BARCODE_SAMPLES names a folder, writes `image` there as `name`.png for eyeballing.
void keepSample(const QImage& image, const QString& name);

/// Darkness of a pixel on white: true when darker than mid grey (alpha taken into account).
bool isDark(const QImage& image, int x, int y);

} // namespace mazhou::test
