#pragma once

#include "batch/BatchRowSource.h"
#include "common/Result.h"

#include <QString>

namespace mazhou::batch {

/// Serial numbers asked for: `count` values from `from` on, `step` apart, each written into the
/// run of `#` in `pattern`, zero-padded to the run's length ("SN-######", 1 → "SN-000001").
struct SerialRange {
    QString pattern;   // one run of 1..18 '#', any text around it
    qint64 from = 1;   // the first value, 0 or more
    qint64 step = 1;   // 1..1,000,000,000
    qint64 count = 0;  // 1..kMaxSerialCount
};

/// The most serial numbers one source makes.
inline constexpr qint64 kMaxSerialCount = 1'000'000;

/// Rows of serial numbers, made when asked for: row i (0-based) has `sourceRow` i + 1 and the
/// expanded text as both its `id` (the file name) and its `content`.
class SerialRowSource final : public BatchRowSource {
public:
    /// Checks `range` before any row is made, so that a counter that would outgrow its `#` run
    /// is refused up front, never widened. Messages: "序列号模板中需要一段 #，例如 SN-######",
    /// "序列号模板中只能有一段连续的 #", "# 最多 18 位", "起始值不能小于 0",
    /// "步长必须在 1 到 1000000000 之间", "数量必须在 1 到 1000000 之间",
    /// "序列号超出 # 的位数：最后一个值 V 超过 N 位（最大 M）".
    static Result<SerialRowSource> make(const SerialRange& range);

    qsizetype size() const override { return qsizetype(m_range.count); }
    BatchRow row(qsizetype index) const override;

    /// The expanded text of value number `index` (0-based), in the range [0, size()).
    QString valueAt(qsizetype index) const;
    const SerialRange& range() const { return m_range; }

private:
    SerialRowSource(SerialRange range, qsizetype runStart, int runLength)
        : m_range(std::move(range)), m_runStart(runStart), m_runLength(runLength) {}

    SerialRange m_range;
    qsizetype m_runStart;
    int m_runLength;
};

} // namespace mazhou::batch
