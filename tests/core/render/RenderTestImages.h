#pragma once
// Pictures and a decoder shared by the render tests.

#include "config/GeneratorConfig.h"

#include <QImage>
#include <QString>
#include <optional>
#include <string>

namespace mazhou::test {

/// A data URL of a made-up logo: a diagonal gradient with a dark ring, `width` × `height`.
QString logoDataUrl(int width = 160, int height = 160);

/// A data URL of a made-up photo: a gradient with stripes, as JPEG (or PNG).
QString backgroundDataUrl(int width, int height, const char* format = "JPEG");

/// The text ZXing reads from `png` as a QR Code (on white, as grey levels), if any.
std::optional<std::string> decodeQr(const QByteArray& png);
std::optional<std::string> decodeQr(const QImage& image);

/// ZXing 1.4 locates finders by their 1:1:3:1:1 profile across and along both
/// diagonals, which the star, pixel and arch eyes do not have. This repaints the three
/// finders of a rendered `content` in the standard style where they lie in `image`
/// (on its background picture too), so that the rest of the symbol can be read back.
void repaintStandardFinders(QImage& image, const config::GeneratorConfig& config, const QString& content);

/// True where ZXing alone cannot locate the finders: the star, pixel, arch and round-ring
/// eyes always, and the circle eye in large versions (20 and up), where its estimated
/// centres drift too far for the sampling grid.
bool zxingCannotLocate(const QString& eyeStyle, int version);

} // namespace mazhou::test
