#pragma once

#include <QByteArray>

namespace mazhou::print {

/// The PNG `png` with its pixel density set to `dpi` (a pHYs chunk in pixels per metre,
/// round(dpi / 0.0254), right after the header; an earlier pHYs is replaced). Bytes
/// that are not a PNG come back unchanged.
QByteArray withPngDensity(const QByteArray& png, double dpi);

/// The density a PNG declares in dots per metre across, or 0 without a pHYs in metres.
int pngDotsPerMetre(const QByteArray& png);

} // namespace mazhou::print
