#pragma once

#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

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

/// One filled piece of a drawing: a rectangle (filled as a rectangle) or a path.
struct ShapeOutline {
    QRectF rect;        // used when `path` is empty
    QPainterPath path;

    QPainterPath asPath() const;
};

/// The outline of one module of `shape` in `cell` (the geometry drawModule fills).
ShapeOutline moduleOutline(ModuleShape shape, const QRectF& cell, double percent, int row, int col);

/// One layer of an eye: its outline and whether it takes the dark colour.
struct EyeLayer {
    ShapeOutline outline;
    bool dark = false;
};

/// The n + 1 pixel edges of an eye's module cells across and down, from its left (top)
/// edge to its right (bottom) edge.
struct EyeCells {
    std::vector<double> xs;
    std::vector<double> ys;
};

/// The layers drawEye fills one after the other, bottom first. The pixel eye's pattern
/// is chosen by `patternOrigin` (the block's top-left unless given): the position of
/// the block on the raster's whole-pixel grid, so every drawing of one symbol agrees.
/// The square and pixel eyes use whole cells: `cells` when given, else the block cut
/// into n equal cells rounded to whole pixels.
std::vector<EyeLayer> eyeLayers(EyeStyle style, const QRectF& block, int n,
                                std::optional<QPointF> patternOrigin = std::nullopt,
                                const EyeCells* cells = nullptr);

/// Paints one module of `shape` in `color` into `cell`. The module's side is
/// min(w, h) × shape factor × p / 100 with p = `percent` clamped to 40..100, centred
/// in the cell; a square at exactly 100 % fills the whole cell. The half disc turns by
/// ((row + col) mod 4) quarter turns clockwise, the remainder taken in 0..3.
void drawModule(QPainter& painter, ModuleShape shape, const QRectF& cell, double percent,
                int row, int col, const QColor& color);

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
