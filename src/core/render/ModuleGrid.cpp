/*
 * Turns module positions into pixel rectangles and works out which modules of a QR symbol belong
 * to its eyes. The pixel side rounds the cell edges once in computeModuleGrid, and gridBlock reads
 * them back. The symbol side builds up from one axis of alignment coordinates to pattern centres
 * and then to a mask of covered modules.
 */
#include "render/ModuleGrid.h"

#include "common/Format.h"

#include <algorithm>
#include <cmath>

namespace mazhou::render {

ModuleGrid computeModuleGrid(double size, int count)
{
    ModuleGrid grid;
    grid.boundaries.reserve(static_cast<size_t>(count) + 1);
    // Each edge is computed from k afresh, so rounding errors don't add up: 100 pixels over 29
    // cells give edges 0, 3, 7, 10.
    for (int k = 0; k <= count; ++k)
        grid.boundaries.push_back(static_cast<int>(roundHalfUp(k * size / count)));
    return grid;
}

QRect gridBlock(const ModuleGrid& grid, int row, int col, int rows, int cols)
{
    // Unchecked: col + cols and row + rows may reach the cell count, whose boundary is the image's
    // far edge, but not pass it.
    const auto at = [&grid](int k) { return grid.boundaries[static_cast<size_t>(k)]; };
    const int x = at(col);
    const int y = at(row);
    return QRect(x, y, std::max(0, at(col + cols) - x), std::max(0, at(row + rows) - y));
}

std::vector<int> alignmentCoordinates(int version)
{
    if (version < 2)
        return {};
    const int perAxis = version / 7 + 2;
    const int size = 17 + 4 * version;
    // Version 32 is the one place where the evenly rounded step differs from the
    // standard's table (26, not 28).
    const int step = size == 145 ? 26 : static_cast<int>(std::ceil((size - 13) / double(2 * perAxis - 2))) * 2;
    // The first coordinate is fixed at 6 and the others count down from the far end, so an uneven
    // gap falls next to the 6. Version 7 (size 45, step 16) gives 38 and 22; version 15 (size 77,
    // step 22) gives 70, 48 and 26.
    std::vector<int> coordinates{6};
    for (int i = 0, position = size - 7; i < perAxis - 1; ++i, position -= step)
        coordinates.push_back(position);
    std::sort(coordinates.begin(), coordinates.end());
    return coordinates;
}

std::vector<GridPoint> alignmentCentres(int version)
{
    const std::vector<int> axis = alignmentCoordinates(version);
    std::vector<GridPoint> centres;
    // Guards against size() - 1 wrapping round on an empty axis.
    const size_t last = axis.empty() ? 0 : axis.size() - 1;
    for (size_t i = 0; i < axis.size(); ++i) {
        for (size_t j = 0; j < axis.size(); ++j) {
            // The bottom-right corner has no finder and keeps its pattern: version 2 has just (18,
            // 18), version 7 has 9 - 3 = 6.
            const bool onFinder = (i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0);
            if (!onFinder)
                centres.push_back({axis[i], axis[j]});
        }
    }
    return centres;
}

std::vector<std::uint8_t> eyeCoveredModules(int size, int version)
{
    // `size` must be 17 + 4 × version, as mark writes without a bounds check.
    std::vector<std::uint8_t> covered(static_cast<size_t>(size * size), 0);
    const auto mark = [&](int top, int left, int side) {
        for (int r = top; r < top + side; ++r) {
            for (int c = left; c < left + side; ++c)
                covered[static_cast<size_t>(r * size + c)] = 1;
        }
    };
    mark(0, 0, 7);
    mark(0, size - 7, 7);
    mark(size - 7, 0, 7);
    for (const GridPoint& centre : alignmentCentres(version))
        mark(centre.row - 2, centre.col - 2, 5);
    return covered;
}

} // namespace mazhou::render
