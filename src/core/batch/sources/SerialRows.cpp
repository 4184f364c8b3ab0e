/*
 * Expands a numbered template into batch rows, computing each value on demand instead of storing a
 * list. make checks the whole range once and hands the position and length of the # run to the
 * private constructor. row relies on valueAt, which derives a value from its index alone, so rows
 * can be asked for in any order; neither repeats the checks.
 */
#include "batch/sources/SerialRows.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

namespace {

constexpr int kMaxRunLength = 18; // 10^18 - 1 still fits a qint64
constexpr qint64 kMaxStep = 1'000'000'000;

// Gives 999 for 3 digits. 10^19 would overflow limit, so make has to check the run's length before
// calling this.
qint64 largestValue(int digits)
{
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    return limit - 1;
}

} // namespace

Result<SerialRowSource> SerialRowSource::make(const SerialRange& range)
{
    // 1. The one run of '#'.
    const qsizetype start = range.pattern.indexOf(u'#');
    if (start < 0)
        return fail(u"序列号模板中需要一段 #，例如 SN-######"_s);
    qsizetype end = start;
    while (end < range.pattern.size() && range.pattern[end] == u'#')
        ++end;
    if (range.pattern.indexOf(u'#', end) >= 0)
        return fail(u"序列号模板中只能有一段连续的 #"_s);
    const int length = int(end - start);
    if (length > kMaxRunLength)
        return fail(u"# 最多 %1 位"_s.arg(kMaxRunLength));

    // 2. The counter's range, and the last value against the run's width (no overflow on the way:
    //    count and step are bounded, so (count - 1) * step stays far below 2^63).
    if (range.from < 0)
        return fail(u"起始值不能小于 0"_s);
    if (range.step < 1 || range.step > kMaxStep)
        return fail(u"步长必须在 1 到 %1 之间"_s.arg(kMaxStep));
    if (range.count < 1 || range.count > kMaxSerialCount)
        return fail(u"数量必须在 1 到 %1 之间"_s.arg(kMaxSerialCount));
    const qint64 largest = largestValue(length);
    const qint64 span = (range.count - 1) * range.step;
    // Subtracting avoids overflow, and the first half makes sure the difference is not negative.
    // With ##, from 95, step 2 and count 4, span is 6 but only 4 is left below 99, so the range is
    // refused.
    if (range.from > largest || span > largest - range.from) {
        // from has no upper limit of its own, so the sum may not fit a qint64; it is then shown
        // unevaluated.
        const QString last = span > std::numeric_limits<qint64>::max() - range.from
                                 ? u"%1 + %2"_s.arg(range.from).arg(span)
                                 : QString::number(range.from + span);
        return fail(u"序列号超出 # 的位数：最后一个值 %1 超过 %2 位（最大 %3）"_s.arg(last).arg(length).arg(largest));
    }
    return SerialRowSource(range, start, length);
}

QString SerialRowSource::valueAt(qsizetype index) const
{
    const qint64 value = m_range.from + qint64(index) * m_range.step;
    QString text = m_range.pattern;
    text.replace(m_runStart, m_runLength, QString::number(value).rightJustified(m_runLength, u'0'));
    return text;
}

BatchRow SerialRowSource::row(qsizetype index) const
{
    const QString text = valueAt(index);
    return {int(index + 1), text, text};
}

} // namespace mazhou::batch
