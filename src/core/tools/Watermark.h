#pragma once

#include "tools/ImageToolSettings.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

namespace mazhou::tools {

/// The most lines a watermark draws.
inline constexpr int kMaxWatermarkLines = 6;

/// The lines a watermark text draws: split at LF or CR LF, each trimmed of white
/// space, empty ones dropped, at most the first six kept.
QStringList watermarkLines(const QString& text);

/// The watermark font: weight 600, `pixelSize` px, sans-serif with Noto Sans CJK
/// first so that Chinese text shows real glyphs.
QFont watermarkFont(int pixelSize);

/// Top-left corner of a `block` placed at `position` on a `canvas`, `padding` px
/// from the edges. Each coordinate is at least `padding`, so a block larger than
/// the canvas starts at the padding and runs off the far edge.
QPointF watermarkAnchor(WatermarkPosition position, QSizeF canvas, QSizeF block, double padding);

/// Draws the watermark onto `canvas` (any 32-bit ARGB or RGB format): the lines
/// in the colour at its opacity over a soft black shadow. Draws nothing when the
/// watermark is off or has no line.
void drawWatermark(QImage& canvas, const WatermarkSettings& watermark);

} // namespace mazhou::tools
