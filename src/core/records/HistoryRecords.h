#pragma once

#include "decode/DecodeTypes.h"
#include "records/DecodeRecord.h"
#include "records/GenerationRecord.h"

#include <QDateTime>
#include <QList>

namespace mazhou::records {

/// Puts a new generation record in front of `records` and keeps the newest 120.
/// `now` stamps it (id "gen-<ms>-…", createdAt, file name single-YYYYMMDD-HHMMSS
/// in UTC); `content` is trimmed. Returns the new record.
GenerationRecord addGenerationRecord(QList<GenerationRecord>& records, const QDateTime& now, const QString& content,
                                     const QString& symbologyId, const QString& symbologyLabel,
                                     const std::optional<QString>& dataUrl);

/// Turns one finished decoding run into records and puts them in front of
/// `records`, keeping the newest 500. Rows are grouped by `path` (by `filename`
/// when the path is empty) in order of first appearance; each group is one
/// record with its distinct items, or the single item "未识别到内容" when it has
/// none. Every record of the run carries the one timestamp `now`. Returns the
/// number of records added.
qsizetype appendDecodeRun(QList<DecodeRecord>& records, const QList<decode::RawDecodeResult>& rows,
                          DecodeSource source, decode::DecodeTarget target,
                          const QDateTime& now = QDateTime::currentDateTimeUtc());

/// "未识别到内容".
QString nothingRecognisedText();

} // namespace mazhou::records
