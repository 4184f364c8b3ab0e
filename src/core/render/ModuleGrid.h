#pragma once

#include <QRect>
#include <cstdint>
#include <vector>

namespace mazhou::render {

/// Whole-pixel cell edges of a square image of `count` × `count` module cells.
/// boundaries[k] = round(k × size / count), halves up, k = 0..count: neighbouring
/// cells share their edge, so they neither overlap nor leave seams, and the last
/// boundary is always `size`.
struct ModuleGrid {
    std::vector<int> boundaries;
};

/// The grid of a `size`-pixel image with `count` (≥ 1) cells per side.
ModuleGrid computeModuleGrid(double size, int count);

/// The pixel rectangle of the `rows` × `cols` block whose top-left cell is (row, col);
/// its width and height are never below 0. Cells are counted with the quiet zone.
QRect gridBlock(const ModuleGrid& grid, int row, int col, int rows, int cols);

/// Centres (row, col) of the alignment patterns of `version` (1..40), rows outer and
/// columns inner, both ascending, without the three that would fall on finders
/// (ISO/IEC 18004 Annex E). Version 1 has none.
struct GridPoint {
    int row = 0;
    int col = 0;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};
std::vector<GridPoint> alignmentCentres(int version);

/// Row-major flags (1 = covered) over a `size` × `size` symbol of `version`: the modules the
/// eyes cover, the three finders and every alignment pattern.
std::vector<std::uint8_t> eyeCoveredModules(int size, int version);

/// The coordinates of the alignment centres on one axis, ascending (empty for version 1).
std::vector<int> alignmentCoordinates(int version);

} // namespace mazhou::render
