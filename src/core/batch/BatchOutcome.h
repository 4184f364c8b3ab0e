#pragma once

#include "batch/BatchFailure.h"

#include <QList>
#include <QString>

namespace mazhou::batch {

/// What reading the images back did in a run.
struct VerifySummary {
    bool enabled = false;   // the run read its images back
    bool supported = true;  // the reader knows the run's symbology
    qsizetype verified = 0; // images read back as their content
};

/// How a batch run ended: the notice to show, the host's count of written images, and the
/// failures to publish (empty when the run was stopped by a save error).
struct BatchOutcome {
    enum class Tone { Success, Warn, Error };
    Tone tone = Tone::Success;
    QString title;
    QString text;
    qsizetype saved = 0;
    qsizetype verified = 0; // images read back as their content (0 when not verified)
    QList<BatchFailure> failures;

    bool failed() const { return tone == Tone::Error; }
};

/// The outcome of a run that went through every row:
/// nothing saved and some failures → Error "生成失败" with the first three failures as
/// "id: reason" joined by "；"; failures → Warn "生成完成，存在失败项" /
/// "已生成 n 个 PNG，失败 m 条，可导出失败明细"; otherwise Success "生成完成" / "已生成 n 个 PNG".
/// When the run read its images back, "已生成 n 个 PNG" says so: "已生成 n 个 PNG（已校验 v 个）",
/// or "已生成 n 个 PNG（此码制无法回读校验）" when the reader does not know the symbology.
/// `kind` names the files written ("PNG", "SVG" or "PDF").
BatchOutcome finishedBatchOutcome(qsizetype saved, const QList<BatchFailure>& failures, const VerifySummary& verify = {},
                                  const QString& kind = QStringLiteral("PNG"));

/// The outcome of a run stopped by `message` (a save error): Error "生成失败" with the message.
BatchOutcome stoppedBatchOutcome(qsizetype saved, const QString& message);

} // namespace mazhou::batch
