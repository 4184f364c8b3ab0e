#pragma once

#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace mazhou::render {

/// Module shapes of the `qrModuleShape` setting.
enum class ModuleShape { Square, Rounded, Circle, Diamond, Half, Other };

/// Eye (finder and alignment pattern) styles of the `qrFinderStyle` setting.
enum class EyeStyle { Square, Rounded, Circle, Pixel, Star, Arch, RoundRing };

/// "square", "rounded", "circle", "diamond", "half"; anything else is Other
/// (drawn as a square of factor 0.9).
ModuleShape moduleShapeFromText(const QString& value);

/// "square", "rounded", "circle", "pixel", "star", "arch", "round-ring"; anything else is Square.
EyeStyle eyeStyleFromText(const QString& value);

/// Paints one module of `shape` in `color` into `cell`. The module's side is
/// min(w, h) × shape factor × p / 100 with p = `percent` clamped to 40..100, centred
/// in the cell; a square at exactly 100 % fills the whole cell. The half disc turns by
/// ((row + col) mod 4) quarter turns clockwise, the remainder taken in 0..3.
void drawModule(QPainter& painter, ModuleShape shape, const QRectF& cell, double percent,
                int row, int col, const QColor& color);

/// The n + 1 pixel edges of an eye's module cells across and down, from its left (top)
/// edge to its right (bottom) edge.
struct EyeCells {
    std::vector<double> xs;
    std::vector<double> ys;
};

/// Paints one eye of n × n modules (7 finder, 5 alignment pattern) into `block`.
/// The square and pixel eyes fill whole cells, whose edges are `cells` when given (the
/// symbol's own module grid, so that the eye's rings meet its modules without a blended
/// pixel), else the block divided into n equal cells rounded to whole pixels.
void drawEye(QPainter& painter, EyeStyle style, const QRectF& block, const QColor& dark,
             const QColor& light, int n, const EyeCells* cells = nullptr);

/// Whether outer-ring cell (i, j) of a pixel eye at (x, y) with n modules per side is
/// dark: a hash on 32-bit unsigned integers of the eye's position, size and the cell.
bool pixelEyeDotOn(double x, double y, int n, int i, int j);

} // namespace mazhou::render
