#pragma once

#include "batch/BatchFailure.h"

#include <QList>
#include <QString>

namespace mazhou::batch {

/// How a batch run ended: the notice to show, the host's count of written images, and the
/// failures to publish (empty when the run was stopped by a save error).
struct BatchOutcome {
    enum class Tone { Success, Warn, Error };
    Tone tone = Tone::Success;
    QString title;
    QString text;
    qsizetype saved = 0;
    QList<BatchFailure> failures;

    bool failed() const { return tone == Tone::Error; }
};

/// The outcome of a run that went through every row:
/// nothing saved and some failures → Error "生成失败" with the first three failures as
/// "id: reason" joined by "；"; failures → Warn "生成完成，存在失败项" /
/// "已生成 n 个 PNG，失败 m 条，可导出失败明细"; otherwise Success "生成完成" / "已生成 n 个 PNG".
/// `kind` names the files written ("PNG", "SVG" or "PDF").
BatchOutcome finishedBatchOutcome(qsizetype saved, const QList<BatchFailure>& failures,
                                  const QString& kind = QStringLiteral("PNG"));

/// The outcome of a run stopped by `message` (a save error): Error "生成失败" with the message.
BatchOutcome stoppedBatchOutcome(qsizetype saved, const QString& message);

} // namespace mazhou::batch
