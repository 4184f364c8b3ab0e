#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace mazhou::render {

/// Nearest-neighbour scaling from `sourceLength` to `targetLength` pixels along one axis: the
/// source pixel under the centre of target pixel `at`, in the range [0, sourceLength - 1].
inline int nearestSourcePixel(int at, int targetLength, int sourceLength)
{
    return int(std::min<qint64>(sourceLength - 1, (2 * qint64(at) + 1) * sourceLength / (2 * qint64(targetLength))));
}

/// A run of neighbouring target pixels that take one source pixel.
struct SampleRun {
    int source;
    int length;
};

/// The target pixels of one axis, `targetLength` of them, in runs that take one source pixel each.
inline std::vector<SampleRun> nearestSampleRuns(int targetLength, int sourceLength)
{
    std::vector<SampleRun> runs;
    for (int at = 0; at < targetLength; ++at) {
        const int source = nearestSourcePixel(at, targetLength, sourceLength);
        if (!runs.empty() && runs.back().source == source)
            ++runs.back().length;
        else
            runs.push_back({source, 1});
    }
    return runs;
}

} // namespace mazhou::render
