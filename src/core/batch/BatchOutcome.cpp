#include "batch/BatchOutcome.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

BatchOutcome finishedBatchOutcome(qsizetype saved, const QList<BatchFailure>& failures, const QString& kind)
{
    BatchOutcome outcome;
    outcome.saved = saved;
    outcome.failures = failures;
    if (saved == 0 && !failures.isEmpty()) {
        QStringList firstFailures;
        for (const BatchFailure& failure : failures.first(std::min<qsizetype>(failures.size(), 3)))
            firstFailures.append(failure.id + u": "_s + failure.reason);
        outcome.tone = BatchOutcome::Tone::Error;
        outcome.title = u"生成失败"_s;
        outcome.text = firstFailures.join(u"；"_s);
    } else if (!failures.isEmpty()) {
        outcome.tone = BatchOutcome::Tone::Warn;
        outcome.title = u"生成完成，存在失败项"_s;
        outcome.text = u"已生成 %1 个 %2，失败 %3 条，可导出失败明细"_s.arg(saved).arg(kind).arg(failures.size());
    } else {
        outcome.title = u"生成完成"_s;
        outcome.text = u"已生成 %1 个 %2"_s.arg(saved).arg(kind);
    }
    return outcome;
}

BatchOutcome stoppedBatchOutcome(qsizetype saved, const QString& message)
{
    BatchOutcome outcome;
    outcome.tone = BatchOutcome::Tone::Error;
    outcome.title = u"生成失败"_s;
    outcome.text = message;
    outcome.saved = saved;
    return outcome;
}

} // namespace mazhou::batch
