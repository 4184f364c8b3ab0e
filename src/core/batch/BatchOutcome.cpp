/*
 * Turns the counts and failures of a batch run into the notice shown at its end. One function
 * covers runs that reached the last row, the other runs cut short by an error.
 */
#include "batch/BatchOutcome.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace mazhou::batch {

BatchOutcome finishedBatchOutcome(qsizetype saved, const QList<BatchFailure>& failures, const VerifySummary& verify,
                                  const QString& kind)
{
    BatchOutcome outcome;
    outcome.saved = saved;
    outcome.verified = verify.enabled && verify.supported ? verify.verified : 0;
    QString generated = u"已生成 %1 个 %2"_s.arg(saved).arg(kind);
    if (verify.enabled)
        generated += verify.supported ? u"（已校验 %1 个）"_s.arg(verify.verified) : u"（此码制无法回读校验）"_s;
    outcome.failures = failures;
    // Needs a failure as well as zero saved: a run without rows falls through to the success
    // branch and reports 0 files.
    if (saved == 0 && !failures.isEmpty()) {
        QStringList firstFailures;
        // first() requires a count within the list, hence the cap: two failures give two entries,
        // five give three.
        for (const BatchFailure& failure : failures.first(std::min<qsizetype>(failures.size(), 3)))
            firstFailures.append(failure.id + u": "_s + failure.reason);
        outcome.tone = BatchOutcome::Tone::Error;
        outcome.title = u"生成失败"_s;
        outcome.text = firstFailures.join(u"；"_s);
    } else if (!failures.isEmpty()) {
        outcome.tone = BatchOutcome::Tone::Warn;
        outcome.title = u"生成完成，存在失败项"_s;
        outcome.text = generated + u"，失败 %1 条，可导出失败明细"_s.arg(failures.size());
    } else {
        outcome.title = u"生成完成"_s;
        outcome.text = generated;
    }
    return outcome;
}

BatchOutcome stoppedBatchOutcome(qsizetype saved, const QString& message)
{
    BatchOutcome outcome;
    outcome.tone = BatchOutcome::Tone::Error;
    outcome.title = u"生成失败"_s;
    // The failure list stays empty here, while `saved` still counts the groups written before the
    // stop.
    outcome.text = message;
    outcome.saved = saved;
    return outcome;
}

} // namespace mazhou::batch
