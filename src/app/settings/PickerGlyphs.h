#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;

namespace mazhou::app {

// The small pictures of the "码点形状" and "码眼样式" pickers, drawn in a box of
// 48 × 32 units: dark parts in `dark`, light parts in `light`.

/// Five modules of the shape `value` (square, rounded, circle, diamond, half).
void drawModuleShapeGlyph(QPainter& painter, const QString& value, const QColor& dark);
/// One eye of the style `value` (square, rounded, circle, star, arch, round-ring, pixel).
void drawEyeStyleGlyph(QPainter& painter, const QString& value, const QColor& dark, const QColor& light);

enum class GlyphKind { ModuleShape, EyeStyle };
/// The glyph at `scale` screen pixels per unit, sharp at `devicePixelRatio`.
QPixmap pickerGlyph(GlyphKind kind, const QString& value, const QColor& dark, const QColor& light, double scale = 1.0,
                    qreal devicePixelRatio = 2.0);

} // namespace mazhou::app
