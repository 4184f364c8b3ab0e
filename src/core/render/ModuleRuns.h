#pragma once

#include "render/QrEncoder.h"

#include <cstdint>
#include <vector>

namespace mazhou::render {

/// Calls visit(row, col, length, isDark) for every module outside the eyes (`covered`, as
/// eyeCoveredModules gives), row by row. With `joinRuns` a run of neighbours of one colour
/// comes as one call; without it every module comes on its own (length 1).
template <typename Visit>
void forEachModuleRun(const QrSymbol& symbol, const std::vector<std::uint8_t>& covered, bool joinRuns, Visit visit)
{
    const int n = symbol.size;
    const auto free = [&](int r, int c) { return !covered[static_cast<size_t>(r * n + c)]; };
    for (int r = 0; r < n; ++r) {
        int c = 0;
        while (c < n) {
            if (!free(r, c)) {
                ++c;
                continue;
            }
            const bool isDark = symbol.isDark(r, c);
            int end = c + 1;
            while (joinRuns && end < n && free(r, end) && symbol.isDark(r, end) == isDark)
                ++end;
            visit(r, c, end - c, isDark);
            c = end;
        }
    }
}

} // namespace mazhou::render
